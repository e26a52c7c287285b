/*
 * Maps clip names to synthesis recipes and caches each result in a slot with the recipe's index.
 * Get builds on the calling thread, while Prepare queues the recipe for a single worker thread
 * that is started on demand. Both raise the slot's building flag under the mutex and synthesize
 * outside it, so other callers can see that a build is pending and wait for it or leave it alone.
 * Lowering a flag has to be followed by a buildEnded notification, or a waiting Get may sleep on.
 */
#include "engine/audio/AudioLibrary.h"

#include "engine/audio/ClipSynth.h"
#include "engine/audio/MusicSynth.h"
#include "engine/platform/Log.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <set>
#include <thread>

namespace fc {

namespace {

// The cancel pointer is null when the build must run to its end, as in Get. The lambdas in the
// table capture nothing, so they convert to this plain function pointer.
struct Recipe {
    const char* name;
    AudioClipPtr (*build)(const std::atomic<bool>* cancel);
};

// Fixed seeds: the library's clips are the same on every run and machine.
constexpr std::uint32_t seed = 1944;

// A row's position identifies its clip in the slots, the flags and the queue. Only the music
// recipes pass the cancel flag on; the others run to completion once started.
constexpr Recipe recipes[] = {
    {"gunshot_rifle", [](const std::atomic<bool>*) { return ClipSynth::Gunshot(GunKind::Rifle, seed); }},
    {"gunshot_pistol", [](const std::atomic<bool>*) { return ClipSynth::Gunshot(GunKind::Pistol, seed + 1); }},
    {"gunshot_heavy", [](const std::atomic<bool>*) { return ClipSynth::Gunshot(GunKind::Heavy, seed + 2); }},
    {"gun_empty", [](const std::atomic<bool>*) { return ClipSynth::GunEmpty(seed); }},
    {"reload_mag_open", [](const std::atomic<bool>*) { return ClipSynth::Reload(ReloadStep::MagOpen, seed); }},
    {"reload_clip_out", [](const std::atomic<bool>*) { return ClipSynth::Reload(ReloadStep::ClipOut, seed); }},
    {"reload_clip_in", [](const std::atomic<bool>*) { return ClipSynth::Reload(ReloadStep::ClipIn, seed); }},
    {"reload_mag_close", [](const std::atomic<bool>*) { return ClipSynth::Reload(ReloadStep::MagClose, seed); }},
    {"explosion", [](const std::atomic<bool>*) { return ClipSynth::Explosion(seed); }},
    {"impact_default", [](const std::atomic<bool>*) { return ClipSynth::Impact(ImpactSurface::Default, seed); }},
    {"impact_sand", [](const std::atomic<bool>*) { return ClipSynth::Impact(ImpactSurface::Sand, seed); }},
    {"impact_metal", [](const std::atomic<bool>*) { return ClipSynth::Impact(ImpactSurface::Metal, seed); }},
    {"impact_wood", [](const std::atomic<bool>*) { return ClipSynth::Impact(ImpactSurface::Wood, seed); }},
    {"impact_concrete", [](const std::atomic<bool>*) { return ClipSynth::Impact(ImpactSurface::Concrete, seed); }},
    {"impact_body", [](const std::atomic<bool>*) { return ClipSynth::Impact(ImpactSurface::Body, seed); }},
    {"impact_glass", [](const std::atomic<bool>*) { return ClipSynth::Impact(ImpactSurface::Glass, seed); }},
    {"impact_water", [](const std::atomic<bool>*) { return ClipSynth::Impact(ImpactSurface::Water, seed); }},
    {"footstep_dirt", [](const std::atomic<bool>*) { return ClipSynth::Footstep(FootstepSurface::Dirt, seed); }},
    {"footstep_concrete", [](const std::atomic<bool>*) { return ClipSynth::Footstep(FootstepSurface::Concrete, seed); }},
    {"engine_tank", [](const std::atomic<bool>*) { return ClipSynth::EngineLoop(EngineKind::Tank, seed); }},
    {"engine_truck", [](const std::atomic<bool>*) { return ClipSynth::EngineLoop(EngineKind::Truck, seed); }},
    {"helicopter_rotor", [](const std::atomic<bool>*) { return ClipSynth::RotorLoop(seed); }},
    {"bomb_tick", [](const std::atomic<bool>*) { return ClipSynth::BombTick(seed); }},
    {"bomb_beep_fast", [](const std::atomic<bool>*) { return ClipSynth::BombBeepFast(seed); }},
    {"crowd_loop", [](const std::atomic<bool>*) { return ClipSynth::CrowdLoop(seed); }},
    {"wheel_tick", [](const std::atomic<bool>*) { return ClipSynth::WheelTick(seed); }},
    {"ui_click", [](const std::atomic<bool>*) { return ClipSynth::UiClick(seed); }},
    {"reward_cash", [](const std::atomic<bool>*) { return ClipSynth::RewardJingle(seed); }},
    {"wipers", [](const std::atomic<bool>*) { return ClipSynth::WiperSwish(seed); }},
    {"rain", [](const std::atomic<bool>*) { return ClipSynth::RainLoop(seed); }},
    {"siren", [](const std::atomic<bool>*) { return ClipSynth::Siren(seed); }},
    {"jets", [](const std::atomic<bool>*) { return ClipSynth::JetsFlyover(seed); }},
    {"gate", [](const std::atomic<bool>*) { return ClipSynth::GateSwing(seed); }},
    {"toll", [](const std::atomic<bool>*) { return ClipSynth::TollTill(seed); }},
    {"air_brake", [](const std::atomic<bool>*) { return ClipSynth::AirBrake(seed); }},
    {"keypad_clear", [](const std::atomic<bool>*) { return ClipSynth::KeypadClear(seed); }},
    {"keypad_submit", [](const std::atomic<bool>*) { return ClipSynth::KeypadSubmit(seed); }},
    {"camera_shutter", [](const std::atomic<bool>*) { return ClipSynth::CameraShutter(seed); }},
    {"grunt", [](const std::atomic<bool>*) { return ClipSynth::Grunt(seed); }},
    {"radio_chatter", [](const std::atomic<bool>*) { return ClipSynth::RadioChatter(seed); }},
    {"music_menu", [](const std::atomic<bool>* cancel) { return MusicSynth::MenuLoop(seed, cancel); }},
    {"music_battle", [](const std::atomic<bool>* cancel) { return MusicSynth::BattleLoop(seed, cancel); }},
    {"music_drive", [](const std::atomic<bool>* cancel) { return MusicSynth::DriveLoop(seed, cancel); }},
    {"music_fight", [](const std::atomic<bool>* cancel) { return MusicSynth::FightLoop(seed, cancel); }},
    {"music_bank", [](const std::atomic<bool>* cancel) { return MusicSynth::BankLoop(seed, cancel); }},
};

constexpr std::size_t recipeCount = std::size(recipes);

// Clips are built outside the lock, so a long build on the worker does not
// hold up the main thread's requests for other clips.
struct Cache {
    // Guards the members below except cancel, which is atomic because a running build reads it
    // without the lock.
    std::mutex mutex;
    std::condition_variable buildEnded;  // a clip's `building` flag went down
    // A null slot means the clip is not built, was cancelled, or was cleared.
    std::array<AudioClipPtr, recipeCount> clips;
    // Raised as soon as a recipe is queued, not when its build starts, so it covers the time spent
    // waiting in the queue too.
    std::array<bool, recipeCount> building{};
    std::set<std::string, std::less<>> reportedUnknown;

    std::deque<int> queue;  // recipes for the worker, in request order
    std::condition_variable workAdded;
    std::thread worker;
    std::atomic<bool> cancel{false};
    bool stopping = false;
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

// Under the lock: the index of `name`, or -1 and one warning per unknown name.
int Lookup(Cache& c, std::string_view name) {
    const int index = IndexOf(name);
    // The insertion succeeds only the first time a name is seen, which limits the warning to one.
    // Known names stop at the index test and are never stored.
    if (index < 0 && c.reportedUnknown.emplace(name).second) {
        Log::Warning("AudioLibrary: no clip named '" + std::string(name) + "'");
    }
    return index;
}

// Takes one recipe at a time, in request order, and holds the lock except while building. It ends
// only through the stopping flag, not when the queue runs empty.
void WorkerLoop() {
    Cache& c = cache();
    std::unique_lock lock(c.mutex);
    while (true) {
        // The predicate is tested before sleeping, so work queued before the thread got here is
        // not missed.
        c.workAdded.wait(lock, [&c] { return c.stopping || !c.queue.empty(); });
        if (c.stopping) return;
        const int index = c.queue.front();
        c.queue.pop_front();
        lock.unlock();
        AudioClipPtr clip = recipes[index].build(&c.cancel);
        lock.lock();
        // The result of a cancelled build may be cut short, so it is dropped. The flag still has
        // to go down below, or a Get waiting for this slot would never wake.
        if (!c.cancel.load()) c.clips[static_cast<std::size_t>(index)] = std::move(clip);
        c.building[static_cast<std::size_t>(index)] = false;
        // One condition variable serves all slots, so every waiter is woken and checks its own
        // flag.
        c.buildEnded.notify_all();
    }
}

// Shuts the worker down when the process ends without an engine having done it.
struct WorkerGuard {
    ~WorkerGuard() { AudioLibrary::StopBackgroundBuilds(); }
};

}  // namespace

AudioClipPtr AudioLibrary::Get(std::string_view name) {
    Cache& c = cache();
    std::unique_lock lock(c.mutex);
    const int index = Lookup(c, name);
    if (index < 0) return nullptr;
    const auto slot = static_cast<std::size_t>(index);
    // A queued clip also waits for the builds ahead of it: third in line means two other builds
    // first. The wait can end with an empty slot after a cancelled build, and then this call
    // builds the clip itself.
    c.buildEnded.wait(lock, [&c, slot] { return !c.building[slot]; });
    if (c.clips[slot]) return c.clips[slot];
    // Raised before unlocking, so a second Get for the same name waits instead of building it
    // again.
    c.building[slot] = true;
    lock.unlock();
    // Passing null keeps StopBackgroundBuilds from cutting this build short, since the caller
    // needs the whole clip.
    AudioClipPtr clip = recipes[index].build(nullptr);
    lock.lock();
    c.clips[slot] = clip;
    c.building[slot] = false;
    c.buildEnded.notify_all();
    return clip;
}

void AudioLibrary::Prepare(std::string_view name) {
    Cache& c = cache();
    static WorkerGuard guard;  // made after the cache, so it goes first at exit
    std::lock_guard lock(c.mutex);
    const int index = Lookup(c, name);
    if (index < 0) return;
    const auto slot = static_cast<std::size_t>(index);
    // Keeps a recipe from entering the queue twice, and from being queued while Get is building
    // it.
    if (c.clips[slot] || c.building[slot]) return;
    c.building[slot] = true;
    c.queue.push_back(index);
    // True on the first request and again after StopBackgroundBuilds has moved the thread out. The
    // flags must be down before the new thread starts, or it would exit at once.
    if (!c.worker.joinable()) {
        c.stopping = false;
        c.cancel = false;
        c.worker = std::thread(WorkerLoop);
    }
    c.workAdded.notify_one();
}

AudioClipPtr AudioLibrary::TryGet(std::string_view name) {
    Cache& c = cache();
    std::lock_guard lock(c.mutex);
    const int index = Lookup(c, name);
    // A clip still queued or being built gives null as well. The lock is not held during
    // synthesis, so this does not wait for a build.
    return index < 0 ? nullptr : c.clips[static_cast<std::size_t>(index)];
}

// Needs no lock, as it reads only the constant table, and it logs nothing for an unknown name.
bool AudioLibrary::Contains(std::string_view name) { return IndexOf(name) >= 0; }

std::vector<std::string> AudioLibrary::Names() {
    std::vector<std::string> names;
    names.reserve(recipeCount);
    for (const Recipe& r : recipes) names.emplace_back(r.name);
    return names;
}

void AudioLibrary::Preload() {
    // Builds one after another on the calling thread; the returned pointers can be dropped because
    // the cache keeps its own.
    for (const Recipe& r : recipes) Get(r.name);
}

void AudioLibrary::StopBackgroundBuilds() {
    Cache& c = cache();
    // The thread is moved here so that it can be joined with the mutex released. The worker has to
    // take the mutex to finish its build, so joining under the lock would deadlock.
    std::thread worker;
    {
        std::lock_guard lock(c.mutex);
        if (!c.worker.joinable()) return;
        c.stopping = true;
        c.cancel = true;
        // Queued recipes will not reach the worker now, so their flags are lowered here. A Get
        // waiting for one of them wakes and builds it on its own thread.
        for (const int index : c.queue) c.building[static_cast<std::size_t>(index)] = false;
        c.queue.clear();
        worker = std::move(c.worker);
        c.workAdded.notify_all();
        c.buildEnded.notify_all();
    }
    worker.join();
    std::lock_guard lock(c.mutex);
    c.stopping = false;
    c.cancel = false;
}

void AudioLibrary::Clear() {
    // Stopping first keeps a background build from filling a slot again after the reset below.
    StopBackgroundBuilds();
    Cache& c = cache();
    std::lock_guard lock(c.mutex);
    for (AudioClipPtr& clip : c.clips) clip.reset();
}

}  // namespace fc
