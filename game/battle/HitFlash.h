#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace fc {

class Image;

// A red flash over the view when the soldier is hit: Flash() raises the
// overlay's alpha, which fades back at `fadePerSecond`.
class HitFlash : public Behaviour {
public:
    Ref<Image> overlay;
    float flashAlpha = 0.45f;
    float fadePerSecond = 1.6f;

    HitFlash();

    void Update() override;
    void Flash();

    float alpha() const { return current; }

private:
    float current = 0.0f;
};

}  // namespace fc
