/*
 * Poses the shutter animation from the time since its panel was enabled. OnEnable restarts the
 * clock and plays the sound; Update advances the clock. Both hand the time to Apply, which works
 * out blades, flash and picture from it alone.
 */
#include "game/photo/ShutterAnimation.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace fc {

void ShutterAnimation::OnEnable() {
    time = 0.0f;
    if (AudioSource* s = shutterSound.get(); s && s->isActiveAndEnabled() && s->clip) s->PlayOneShot(s->clip);
    // Sets the opening pose at once, so the end pose of the last showing does not linger.
    Apply(0.0f);
}

void ShutterAnimation::Update() {
    time += Time::deltaTime;
    Apply(time);
}

void ShutterAnimation::Apply(float t) {
    // How far the blades cover the screen: closing, then opening.
    float closed = 0.0f;
    if (t < closeSeconds) {
        closed = t / closeSeconds;
    } else if (t < closeSeconds + openSeconds) {
        closed = 1.0f - (t - closeSeconds) / openSeconds;
    }
    // Each blade covers at most half the height, so at closed = 1 they meet at 0.5.
    if (RectTransform* top = topBlade.get()) top->SetAnchors({0.0f, 1.0f - 0.5f * closed}, {1.0f, 1.0f});
    if (RectTransform* bottom = bottomBlade.get()) bottom->SetAnchors({0.0f, 0.0f}, {1.0f, 0.5f * closed});
    if (Image* white = flash.get()) {
        const float a = t < closeSeconds ? 0.0f : 0.85f * std::max(0.0f, 1.0f - (t - closeSeconds) / flashSeconds);
        Color c = white->color();
        c.a = a;
        white->SetColor(c);
    }
    if (RectTransform* p = picture.get()) {
        const float u = Mathf::Clamp01((t - shrinkStart) / shrinkSeconds);
        // Smoothstep: halfway, at t = 0.95, eased is 0.5, giving scale 0.82 and tilt -2.
        const float eased = u * u * (3.0f - 2.0f * u);
        const float scale = Mathf::Lerp(1.0f, endScale, eased);
        p->SetLocalScale({scale, scale, 1.0f});
        p->SetLocalRotation(Quaternion::Euler(0.0f, 0.0f, endTilt * eased));
    }
}

}  // namespace fc
