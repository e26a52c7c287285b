#pragma once

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"
#include "engine/render/Material.h"

#include <cstdint>
#include <vector>

namespace fc {

class Mesh;
class Texture2D;

// One submesh of one renderer, as seen by one camera.
struct DrawItem {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    const Matrix4x4* localToWorld = nullptr;  // the transform's cache; valid for this frame
    int subMesh = 0;
    float distance = 0.0f;  // from the camera, for transparent sorting
    bool receiveShadows = true;
    // Orders the opaque list: the render queue and shader in the high bits,
    // a hash of the rest of the batch state below, so items that can share
    // an instanced run sort side by side (DrawListBuilder).
    std::uint64_t batchKey = 0;
};

struct ShadowCaster {
    const Mesh* mesh = nullptr;
    const Matrix4x4* localToWorld = nullptr;
    int subMesh = 0;
};

// A camera-facing square of `size` metres, turned by `rotation` degrees.
struct Billboard {
    Vector3 position;
    float size = 1.0f;
    Color color;
    float rotation = 0.0f;
};

// Consecutive billboards drawn with one material (one particle system).
struct BillboardRun {
    const Texture2D* texture = nullptr;  // null: a soft round spot
    bool additive = false;
    int first = 0;
    int count = 0;
};

// Consecutive items that the GL backend draws as one instanced call: the
// same mesh and a material of the same batch state (colours go per instance).
inline bool SameInstanceRun(const DrawItem& a, const DrawItem& b) {
    return a.mesh == b.mesh && a.subMesh == b.subMesh && a.receiveShadows == b.receiveShadows &&
           (a.material == b.material || a.material->SharesBatchState(*b.material));
}
inline bool SameInstanceRun(const ShadowCaster& a, const ShadowCaster& b) {
    return a.mesh == b.mesh && a.subMesh == b.subMesh;
}
template <typename T>
int InstanceRunCount(const std::vector<T>& items) {
    int runs = 0;
    for (std::size_t i = 0; i < items.size(); ++i) runs += i == 0 || !SameInstanceRun(items[i - 1], items[i]);
    return runs;
}

// What one camera draws this frame. Reused frame after frame: Clear() keeps
// the capacity, so the steady state allocates nothing.
struct DrawList {
    std::vector<DrawItem> opaque;       // sorted by queue, shader, material, mesh
    std::vector<DrawItem> transparent;  // sorted by queue, then far to near
    std::vector<ShadowCaster> shadowCasters;
    std::vector<Billboard> billboards;  // sorted far to near within each run
    std::vector<BillboardRun> billboardRuns;

    int consideredRenderers = 0;  // live renderers on layers the camera sees
    int culledRenderers = 0;      // of those, outside the view volume
    int visibleRenderers = 0;

    void Clear() {
        opaque.clear();
        transparent.clear();
        shadowCasters.clear();
        billboards.clear();
        billboardRuns.clear();
        consideredRenderers = culledRenderers = visibleRenderers = 0;
    }
};

}  // namespace fc
