/*
 * Finds the renderer once at start, then sets the texture offset from the clock rather than adding
 * to it, so uneven frames cause no drift.
 */
#include "game/battle/Scrollwater.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace fc {

void Scrollwater::Start() { rend = GetComponent<MeshRenderer>(); }

void Scrollwater::Update() {
    if (!rend) return;
    if (Material* own = rend->material()) own->SetTextureOffset("_MainTex", {Time::time * scrollSpeed, 0.0f});
}

}  // namespace fc
