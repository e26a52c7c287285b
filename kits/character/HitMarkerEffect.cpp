/*
 * Raises an image's alpha on each hit and lets Update fade it back to zero. currentAlpha holds the
 * state, and Apply copies it to the image.
 */
#include "kits/character/HitMarkerEffect.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Image.h"
#include "kits/character/CharacterHealth.h"

namespace fc {

void HitMarkerEffect::OnEnable() {
    if (CharacterHealth* h = health.get()) {
        // Remembers which health was subscribed to, so OnDisable removes the listener from that
        // one even if `health` has been changed since.
        listening = h;
        listener = h->onDamaged.AddListener([this](float) { Show(); });
    }
    currentAlpha = 0.0f;
    Apply();
}

void HitMarkerEffect::OnDisable() {
    if (CharacterHealth* h = listening.get()) h->onDamaged.RemoveListener(listener);
    listening.Reset();
    listener = 0;
    currentAlpha = 0.0f;
    Apply();
}

void HitMarkerEffect::Show() {
    currentAlpha = peakAlpha;
    Apply();
}

void HitMarkerEffect::Update() {
    if (currentAlpha <= 0.0f) return;
    // The speed is set by the peak: 0.6 over 0.4 s fades 1.5 a second.
    currentAlpha = fadeTime > 0 ? Mathf::MoveTowards(currentAlpha, 0.0f, peakAlpha / fadeTime * Time::deltaTime) : 0.0f;
    Apply();
}

void HitMarkerEffect::Apply() {
    Image* image = marker.get();
    if (image == nullptr) return;
    Color c = image->color();
    if (c.a == currentAlpha) return;
    c.a = currentAlpha;
    image->SetColor(c);
}

}  // namespace fc
