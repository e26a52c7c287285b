/*
 * Fades an overlay from flash strength to clear, in about 0.28 seconds with the defaults (0.45 /
 * 1.6); another Flash restarts the fade.
 */
#include "game/battle/HitFlash.h"

#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Image.h"

namespace fc {

HitFlash::HitFlash() { RegisterMethod("Flash", &HitFlash::Flash); }

void HitFlash::Flash() { current = flashAlpha; }

void HitFlash::Update() {
    current = Mathf::MoveTowards(current, 0.0f, fadePerSecond * Time::deltaTime);
    if (!overlay) return;
    Color c = overlay->color();
    if (c.a == current) return;
    c.a = current;
    overlay->SetColor(c);
}

}  // namespace fc
