/*
 * Measures the reveal by squared distance from where the bullet started; once the tracer is shown,
 * Update returns at once until the next Hide.
 */
#include "game/battle/TracerReveal.h"

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"

namespace fc {

void TracerReveal::Hide() {
    start = transform()->position();
    shown = false;
    if (tracer) tracer->SetEnabled(false);
}

void TracerReveal::Update() {
    if (shown || !tracer) return;
    if ((transform()->position() - start).sqrMagnitude() < revealDistance * revealDistance) return;
    shown = true;
    tracer->SetEnabled(true);
}

}  // namespace fc
