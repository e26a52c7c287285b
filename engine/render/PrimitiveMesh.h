#pragma once

#include "engine/render/Mesh.h"

#include <memory>

namespace fc {

enum class PrimitiveType { Box, Sphere, Cylinder, Capsule, Plane, Quad, Cone };

// The built-in shapes, each built once and shared (do not edit them; copy
// first, or use MeshFilter::mesh(), which copies). Sizes, centred on the origin:
// - Box: 1 x 1 x 1.
// - Sphere: diameter 1.
// - Cylinder: diameter 1, height 2 (y -1..1).
// - Capsule: diameter 1, height 2 (y -1..1), hemispherical ends.
// - Plane: 10 x 10 in XZ facing +Y, a grid of 11 x 11 vertices row by row
//   (x fastest, from -x/-z), uv 0..1.
// - Quad: 1 x 1 in XY facing -Z (towards a default camera).
// - Cone: base diameter 1 at y -0.5, apex at y 0.5.
class PrimitiveMesh {
public:
    // Full for close up; Low (about a fifth of the triangles) for the renderer
    // to draw instead when a shared round primitive is small on screen.
    enum class Detail { Full, Low };

    static std::shared_ptr<Mesh> Get(PrimitiveType type, Detail detail = Detail::Full);
    static std::shared_ptr<Mesh> Box() { return Get(PrimitiveType::Box); }
    static std::shared_ptr<Mesh> Sphere() { return Get(PrimitiveType::Sphere); }
    static std::shared_ptr<Mesh> Cylinder() { return Get(PrimitiveType::Cylinder); }
    static std::shared_ptr<Mesh> Capsule() { return Get(PrimitiveType::Capsule); }
    static std::shared_ptr<Mesh> Plane() { return Get(PrimitiveType::Plane); }
    static std::shared_ptr<Mesh> Quad() { return Get(PrimitiveType::Quad); }
    static std::shared_ptr<Mesh> Cone() { return Get(PrimitiveType::Cone); }

    static const char* Name(PrimitiveType type);
    // A fresh, unshared instance (for tests and editable copies).
    static std::unique_ptr<Mesh> Build(PrimitiveType type, Detail detail = Detail::Full);
    // The low-detail twin of a shared full-detail round primitive, else null
    // (any other mesh, copies included, is drawn as it is).
    static const Mesh* LowDetailFor(const Mesh* mesh);
};

}  // namespace fc
