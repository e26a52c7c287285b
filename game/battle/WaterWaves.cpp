/*
 * Animates water by editing mesh vertices in place: Start fetches the mesh and sizes the list of
 * last lifts, and Update stays idle if no mesh was found.
 */
#include "game/battle/WaterWaves.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"

namespace fc {

bool WaterWaves::IsBorderVertex(int a) {
    // With 11 vertices a side, last is 120, so the ring is 0 to 10, 110 to 120 and the indices
    // whose remainder by 11 is 0 or 10.
    const int last = gridSide * gridSide - 1;
    return a % gridSide == 0 || a % gridSide == gridSide - 1 || a <= gridSide - 1 || a >= last - (gridSide - 1);
}

void WaterWaves::Start() {
    iterator = 0.0f;
    meshCounter = 0;
    buf = 0.0f;
    auto* filter = GetComponent<MeshFilter>();
    mesh = filter ? filter->mesh() : nullptr;  // this water's own copy
    if (!mesh) return;
    mesh->MarkDynamic();
    lastDy.assign(static_cast<std::size_t>(mesh->vertexCount()), Vector3::zero);
}

void WaterWaves::Update() {
    if (!mesh) return;
    std::span<Vector3> vertices = mesh->EditVertices();
    const float t = Time::deltaTime;
    const std::size_t count = vertices.size() < lastDy.size() ? vertices.size() : lastDy.size();
    for (std::size_t i = 0; i < count; ++i) {
        const int a = static_cast<int>(i);
        if (IsBorderVertex(a)) {
            lastDy[i] = Vector3::zero;
            continue;
        }
        const float phase = t + static_cast<float>(a) + iterator;
        const Vector3 lift(0.0f, wavesHeight * Mathf::Sin(phase) * Mathf::Cos(phase * wavesMode), 0.0f);
        // Taking the previous lift back off keeps the vertex swinging about its rest height;
        // without it the lifts would pile up frame after frame.
        vertices[i] = vertices[i] + lift - lastDy[i];
        lastDy[i] = lift;
    }
    mesh->RecalculateBounds();
    meshCounter = 0;
    iterator += speed;
}

}  // namespace fc
