#pragma once

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"

#include <vector>

namespace fc {

class Material;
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
