#include "engine/audio/AudioLibrary.h"

#include "engine/audio/ClipSynth.h"
#include "engine/audio/MusicSynth.h"
#include "engine/platform/Log.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <set>

namespace fc {

namespace {

struct Recipe {
    const char* name;
    AudioClipPtr (*build)();
};

// Fixed seeds: the library's clips are the same on every run and machine.
constexpr std::uint32_t seed = 1944;

constexpr Recipe recipes[] = {
    {"gunshot_rifle", [] { return ClipSynth::Gunshot(GunKind::Rifle, seed); }},
    {"gunshot_pistol", [] { return ClipSynth::Gunshot(GunKind::Pistol, seed + 1); }},
    {"gunshot_heavy", [] { return ClipSynth::Gunshot(GunKind::Heavy, seed + 2); }},
    {"gun_empty", [] { return ClipSynth::GunEmpty(seed); }},
    {"reload_mag_open", [] { return ClipSynth::Reload(ReloadStep::MagOpen, seed); }},
    {"reload_clip_out", [] { return ClipSynth::Reload(ReloadStep::ClipOut, seed); }},
    {"reload_clip_in", [] { return ClipSynth::Reload(ReloadStep::ClipIn, seed); }},
    {"reload_mag_close", [] { return ClipSynth::Reload(ReloadStep::MagClose, seed); }},
    {"explosion", [] { return ClipSynth::Explosion(seed); }},
    {"impact_default", [] { return ClipSynth::Impact(ImpactSurface::Default, seed); }},
    {"impact_sand", [] { return ClipSynth::Impact(ImpactSurface::Sand, seed); }},
    {"impact_metal", [] { return ClipSynth::Impact(ImpactSurface::Metal, seed); }},
    {"impact_wood", [] { return ClipSynth::Impact(ImpactSurface::Wood, seed); }},
    {"impact_concrete", [] { return ClipSynth::Impact(ImpactSurface::Concrete, seed); }},
    {"impact_body", [] { return ClipSynth::Impact(ImpactSurface::Body, seed); }},
    {"impact_glass", [] { return ClipSynth::Impact(ImpactSurface::Glass, seed); }},
    {"impact_water", [] { return ClipSynth::Impact(ImpactSurface::Water, seed); }},
    {"footstep_dirt", [] { return ClipSynth::Footstep(FootstepSurface::Dirt, seed); }},
    {"footstep_concrete", [] { return ClipSynth::Footstep(FootstepSurface::Concrete, seed); }},
    {"engine_tank", [] { return ClipSynth::EngineLoop(EngineKind::Tank, seed); }},
    {"engine_truck", [] { return ClipSynth::EngineLoop(EngineKind::Truck, seed); }},
    {"helicopter_rotor", [] { return ClipSynth::RotorLoop(seed); }},
    {"bomb_tick", [] { return ClipSynth::BombTick(seed); }},
    {"bomb_beep_fast", [] { return ClipSynth::BombBeepFast(seed); }},
    {"crowd_loop", [] { return ClipSynth::CrowdLoop(seed); }},
    {"wheel_tick", [] { return ClipSynth::WheelTick(seed); }},
    {"ui_click", [] { return ClipSynth::UiClick(seed); }},
    {"reward_cash", [] { return ClipSynth::RewardJingle(seed); }},
    {"keypad_clear", [] { return ClipSynth::KeypadClear(seed); }},
    {"keypad_submit", [] { return ClipSynth::KeypadSubmit(seed); }},
    {"camera_shutter", [] { return ClipSynth::CameraShutter(seed); }},
    {"grunt", [] { return ClipSynth::Grunt(seed); }},
    {"music_menu", [] { return MusicSynth::MenuLoop(seed); }},
    {"music_battle", [] { return MusicSynth::BattleLoop(seed); }},
};

constexpr std::size_t recipeCount = std::size(recipes);

struct Cache {
    std::mutex mutex;
    std::array<AudioClipPtr, recipeCount> clips;
    std::set<std::string, std::less<>> reportedUnknown;
};

Cache& cache() {
    static Cache instance;
    return instance;
}

int IndexOf(std::string_view name) {
    for (std::size_t i = 0; i < recipeCount; ++i) {
        if (name == recipes[i].name) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

AudioClipPtr AudioLibrary::Get(std::string_view name) {
    Cache& c = cache();
    std::lock_guard lock(c.mutex);
    const int index = IndexOf(name);
    if (index < 0) {
        if (c.reportedUnknown.emplace(name).second) {
            Log::Warning("AudioLibrary: no clip named '" + std::string(name) + "'");
        }
        return nullptr;
    }
    AudioClipPtr& clip = c.clips[static_cast<std::size_t>(index)];
    if (!clip) clip = recipes[index].build();
    return clip;
}

bool AudioLibrary::Contains(std::string_view name) { return IndexOf(name) >= 0; }

std::vector<std::string> AudioLibrary::Names() {
    std::vector<std::string> names;
    names.reserve(recipeCount);
    for (const Recipe& r : recipes) names.emplace_back(r.name);
    return names;
}

void AudioLibrary::Preload() {
    for (const Recipe& r : recipes) Get(r.name);
}

void AudioLibrary::Clear() {
    Cache& c = cache();
    std::lock_guard lock(c.mutex);
    for (AudioClipPtr& clip : c.clips) clip.reset();
}

}  // namespace fc
