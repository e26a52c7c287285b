#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"

namespace fc {

class Light;
class Transform;

// The sky and time-of-day kit's controller. `timeline` is the hour of the day
// (0..24); it runs on at `rate` hours per second of game time. From it come
// the sun's angle, colour and strength, the ambient light, the fog and the
// sky gradient (RenderSettings), blended between night, twilight and day.
// `onDusk` fires once each time the running clock passes `duskHour`, `onDawn`
// once each time it passes `dawnHour` (setting the timeline jumps, and fires
// neither). The sky's own objects (`skyDome`) follow `followTarget`.
class SkyTimeController : public Behaviour {
public:
    float timeline = 10.0f;   // hours
    float rate = 0.0f;        // hours per second
    float dawnHour = 6.0f;
    float duskHour = 18.5f;
    Ref<Light> sun;
    Ref<Transform> followTarget;
    Ref<Transform> skyDome;
    float sunYaw = 30.0f;     // compass heading of the sun's path, degrees
    float daySunIntensity = 1.1f;
    float nightSunIntensity = 0.25f;  // the moon

    Color dayAmbient{0.40f, 0.42f, 0.46f, 1.0f};
    Color nightAmbient{0.13f, 0.14f, 0.21f, 1.0f};
    Color duskTint{0.95f, 0.55f, 0.35f, 1.0f};
    Color dayFog{0.68f, 0.72f, 0.76f, 1.0f};
    Color nightFog{0.07f, 0.08f, 0.14f, 1.0f};
    Color daySkyTop{0.22f, 0.42f, 0.72f, 1.0f};
    Color nightSkyTop{0.02f, 0.03f, 0.09f, 1.0f};

    Event<> onDusk;
    Event<> onDawn;

    void SetTimeline(float hours);
    bool isNight() const;
    // 0 at night .. 1 in full day, smooth through dawn and dusk.
    float daylight() const;

    void OnEnable() override;
    void Update() override;
    void LateUpdate() override;

private:
    void Advance(float hours);
    void Apply();

};

}  // namespace fc
