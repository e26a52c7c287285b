#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace fc {

class AudioSource;
class Image;
class RectTransform;

// The capture animation, played each time its panel is shown: the shutter's
// blades close and open over the screen with the shutter's sound, a white
// flash fades, then the picture shrinks and tilts down to the preview's size
// as if dropped on the table.
class ShutterAnimation : public Behaviour {
public:
    // ---- scene-configured ----
    Ref<RectTransform> topBlade;
    Ref<RectTransform> bottomBlade;
    Ref<Image> flash;
    Ref<RectTransform> picture;
    Ref<AudioSource> shutterSound;
    float closeSeconds = 0.07f;
    float openSeconds = 0.12f;
    float flashSeconds = 0.45f;
    float shrinkStart = 0.45f;
    float shrinkSeconds = 1.0f;
    float endScale = 0.64f;
    float endTilt = -4.0f;  // degrees about the screen's normal

    void OnEnable() override;
    void Update() override;

    // The pose at `t` seconds since the panel was shown.
    void Apply(float t);
    float elapsed() const { return time; }

private:
    float time = 0.0f;
};

}  // namespace fc
