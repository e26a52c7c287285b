#include "kits/sky/SkyTimeController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"

#include <cmath>

namespace fc {

namespace {

constexpr float dayHours = 24.0f;
// The sky takes this long (hours) to go from night to day around dawn and dusk.
constexpr float twilight = 1.0f;

float Wrap(float hours) {
    float h = std::fmod(hours, dayHours);
    return h < 0 ? h + dayHours : h;
}

// True when going forward from `from` by `hours` passes `mark` (on a 24 h clock).
bool Passes(float from, float hours, float mark) {
    if (hours <= 0) return false;
    const float ahead = Wrap(mark - from);
    return ahead > 0.0f && ahead <= hours;
}

}  // namespace

void SkyTimeController::SetTimeline(float hours) {
    if (!std::isfinite(hours)) return;
    timeline = Wrap(hours);
    Apply();
}

bool SkyTimeController::isNight() const { return timeline < dawnHour || timeline >= duskHour; }

float SkyTimeController::daylight() const {
    const float up = Mathf::Clamp01((timeline - dawnHour + twilight * 0.5f) / twilight);
    const float down = Mathf::Clamp01((duskHour + twilight * 0.5f - timeline) / twilight);
    const float t = std::min(up, down);
    return t * t * (3.0f - 2.0f * t);
}

void SkyTimeController::OnEnable() {
    timeline = Wrap(std::isfinite(timeline) ? timeline : 10.0f);
    Apply();
}

void SkyTimeController::Update() {
    if (rate > 0 && std::isfinite(rate)) Advance(rate * Time::deltaTime);
}

void SkyTimeController::Advance(float hours) {
    const float from = timeline;
    // Whole days at once (a huge frame) still fire each event once.
    const float step = std::min(hours, dayHours);
    timeline = Wrap(from + hours);
    if (Passes(from, step, duskHour)) onDusk.Invoke();
    if (Passes(from, step, dawnHour)) onDawn.Invoke();
    Apply();
}

void SkyTimeController::LateUpdate() {
    const Transform* target = followTarget.get();
    Transform* dome = skyDome.get();
    if (target != nullptr && dome != nullptr) dome->SetPosition(target->position());
}

void SkyTimeController::Apply() {
    const float light = daylight();
    // The sun climbs from the east at dawn to its height at noon and sets at dusk;
    // at night the same light stands in for the moon, high and pale.
    const float dayLength = duskHour - dawnHour;
    const float phase = Mathf::Clamp01((timeline - dawnHour) / dayLength);
    const float elevation = isNight() ? 50.0f : 5.0f + 60.0f * std::sin(phase * Mathf::PI);
    const float dusk = 1.0f - std::fabs(light * 2.0f - 1.0f);  // 1 in the middle of twilight
    if (Light* s = sun.get()) {
        s->transform()->SetEulerAngles({elevation, sunYaw + phase * 180.0f - 90.0f, 0.0f});
        s->intensity = Mathf::Lerp(nightSunIntensity, daySunIntensity, light);
        s->color = Color::Lerp(Color(0.55f, 0.62f, 0.85f), Color::Lerp(Color(1.0f, 0.97f, 0.9f), duskTint, dusk), light);
    }
    RenderSettings::ambientLight = Color::Lerp(Color::Lerp(nightAmbient, dayAmbient, light), duskTint * 0.5f, dusk * 0.3f);
    RenderSettings::fogColor = Color::Lerp(Color::Lerp(nightFog, dayFog, light), duskTint, dusk * 0.35f);
    RenderSettings::skyTopColor = Color::Lerp(nightSkyTop, daySkyTop, light);
    RenderSettings::skyHorizonColor = Color::Lerp(Color::Lerp(nightFog, dayFog, light), duskTint, dusk * 0.7f);
    RenderSettings::skyBottomColor = Color::Lerp(nightFog * 0.5f, Color(0.35f, 0.33f, 0.30f), light);
}

}  // namespace fc
