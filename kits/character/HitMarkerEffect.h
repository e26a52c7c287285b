#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace fc {

class CharacterHealth;
class Image;

// The red flash at the screen's edge when the character is hit: `marker`'s
// alpha jumps to `peakAlpha` and fades out over `fadeTime` seconds. It shows
// itself on every hit of `health` while enabled.
class HitMarkerEffect : public Behaviour {
public:
    Ref<Image> marker;
    Ref<CharacterHealth> health;
    float peakAlpha = 0.6f;
    float fadeTime = 0.4f;

    void Show();
    float alpha() const { return currentAlpha; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Apply();

    float currentAlpha = 0.0f;
    Event<float>::ListenerId listener = 0;
    Ref<CharacterHealth> listening;
};

}  // namespace fc
