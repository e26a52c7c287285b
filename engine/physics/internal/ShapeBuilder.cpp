/*
 * Turns a collider description and a scale into a Bullet collision shape, bundled with its offset
 * and the data it depends on. Build resets the result, works out the offset, then hands over to
 * one helper per shape type. Scale is baked into the dimensions or vertices, so a changed scale
 * needs a new build. The convex helpers clamp tiny sizes and always succeed; a mesh can be
 * refused.
 */
#include "engine/physics/internal/ShapeBuilder.h"

#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <algorithm>
#include <cmath>

namespace fc {

namespace {

// Below this a dimension is clamped: Bullet's solvers misbehave on zero-size convex shapes.
constexpr float minimumDimension = 1e-4f;
// Bullet's default collision margin; smaller shapes get a proportionally smaller one.
constexpr float defaultMargin = 0.04f;

Vector3 AbsScale(const Vector3& scale) { return {Mathf::Abs(scale.x), Mathf::Abs(scale.y), Mathf::Abs(scale.z)}; }

void BuildBox(const ColliderShape& d, const Vector3& scale, BuiltShape& out) {
    const Vector3 half = Vector3::Scale(d.size, scale) * 0.5f;
    const btVector3 extents(std::max(half.x, minimumDimension), std::max(half.y, minimumDimension),
                            std::max(half.z, minimumDimension));
    auto box = std::make_unique<btBoxShape>(extents);
    // The margin sits inside the box; it must not exceed the thinnest half size.
    const float thinnest = extents[extents.minAxis()];
    // A half size of 0.05 gives a margin of 0.025; from 0.08 upwards the default 0.04 applies.
    box->setMargin(std::min(defaultMargin, thinnest * 0.5f));
    out.volume = 8.0f * extents.x() * extents.y() * extents.z();
    out.innerRadius = thinnest;
    out.shape = std::move(box);
}

void BuildSphere(const ColliderShape& d, const Vector3& scale, BuiltShape& out) {
    // A sphere cannot stretch, so the largest axis wins: radius 0.5 at scale (1, 2, 3) becomes
    // 1.5.
    const float r = std::max(d.radius * std::max({scale.x, scale.y, scale.z}), minimumDimension);
    out.shape = std::make_unique<btSphereShape>(r);
    out.volume = 4.0f / 3.0f * Mathf::PI * r * r * r;
    out.innerRadius = r;
}

void BuildCapsule(const ColliderShape& d, const Vector3& scale, BuiltShape& out) {
    const int axis = std::clamp(d.direction, 0, 2);
    float across = 0.0f;
    for (int i = 0; i < 3; ++i) {
        if (i != axis) across = std::max(across, scale[i]);
    }
    const float r = std::max(d.radius * across, minimumDimension);
    // Height includes both caps, while Bullet wants only the part between them. Height 2 with
    // radius 0.5 leaves a cylinder of 1; height 0.5 is raised to 1, leaving 0, a plain sphere.
    const float total = std::max(d.height * scale[axis], 2.0f * r);
    const float cylinder = total - 2.0f * r;
    if (axis == 0) out.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
    else if (axis == 2) out.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
    else out.shape = std::make_unique<btCapsuleShape>(r, cylinder);
    out.volume = Mathf::PI * r * r * cylinder + 4.0f / 3.0f * Mathf::PI * r * r * r;
    out.innerRadius = r;
}

bool BuildMesh(const ColliderShape& d, const Vector3& scale, BuiltShape& out) {
    if (d.triangles.size() < 3 || d.vertices.empty()) return false;
    out.meshVertices.reserve(d.vertices.size() * 3);
    for (const Vector3& v : d.vertices) {
        const Vector3 s = Vector3::Scale(v, scale);
        out.meshVertices.insert(out.meshVertices.end(), {s.x, s.y, s.z});
    }
    out.meshIndices.assign(d.triangles.begin(), d.triangles.end());
    // Bullet keeps pointers into these two vectors instead of copying them, so both must be full
    // before this point and must not reallocate while the shape lives.
    out.meshArrays = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(out.meshIndices.size() / 3), out.meshIndices.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(d.vertices.size()), out.meshVertices.data(), static_cast<int>(3 * sizeof(btScalar)));
    out.shape = std::make_unique<btBvhTriangleMeshShape>(out.meshArrays.get(), true);
    out.isMesh = true;
    return true;
}

}  // namespace

bool ShapeBuilder::Build(const ColliderShape& description, const Vector3& rawScale, BuiltShape& out) {
    // BuildMesh appends vertices and sets no volume or inner radius, so leftovers from an earlier
    // build would survive without this.
    out = BuiltShape{};
    const Vector3 scale = AbsScale(rawScale);
    // The signed scale mirrors the centre: x of 1 at scale -2 lands at -2, while sizes use 2.
    const Vector3 offset = Vector3::Scale(description.center, rawScale);
    out.offset = btVector3(offset.x, offset.y, offset.z);
    switch (description.type) {
        case ColliderShapeType::Box: BuildBox(description, scale, out); return true;
        case ColliderShapeType::Sphere: BuildSphere(description, scale, out); return true;
        case ColliderShapeType::Capsule: BuildCapsule(description, scale, out); return true;
        case ColliderShapeType::Mesh: return BuildMesh(description, rawScale, out);
    }
    return false;
}

}  // namespace fc
