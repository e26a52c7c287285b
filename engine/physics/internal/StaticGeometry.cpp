/*
 * Turns a built Bullet shape into world-space triangles, added to the end of vertex and index
 * arrays the caller owns. Append picks a routine by the shape's type: boxes, spheres and capsules
 * are generated around their centre and pass each triangle through AddOutward, while a mesh copies
 * its stored arrays. Nothing is kept between calls. New indices are offset by the vertices already
 * present, so many shapes can share one pair of arrays.
 */
#include "engine/physics/internal/StaticGeometry.h"

#include "engine/physics/internal/BulletConvert.h"

namespace fc {

namespace {

// A sphere comes out as 5 rings of 8 plus two poles, 42 vertices and 80 triangles; a capsule has
// one more ring, giving 50 and 96.
constexpr int roundSlices = 8;
constexpr int roundStacks = 6;  // even, so a capsule can split at the equator

}  // namespace

void StaticGeometry::Append(const BuiltShape& shape, const btTransform& world, std::vector<Vector3>& vertices,
                            std::vector<int>& triangles) {
    const btCollisionShape* s = shape.shape.get();
    if (s == nullptr) return;
    // The type tag is checked before each static_cast, which makes the casts valid. Types not
    // listed add nothing.
    switch (s->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: AppendBox(*static_cast<const btBoxShape*>(s), world, vertices, triangles); break;
        case SPHERE_SHAPE_PROXYTYPE:
            // With half height 0 the equator is not doubled, and the axis makes no difference to
            // the surface.
            AppendRounded(static_cast<const btSphereShape*>(s)->getRadius(), 0, 1, world, vertices, triangles);
            break;
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto* capsule = static_cast<const btCapsuleShape*>(s);
            AppendRounded(capsule->getRadius(), capsule->getHalfHeight(), capsule->getUpAxis(), world, vertices,
                          triangles);
            break;
        }
        case TRIANGLE_MESH_SHAPE_PROXYTYPE: AppendMesh(shape, world, vertices, triangles); break;
        default: break;
    }
}

void StaticGeometry::AddOutward(int a, int b, int c, const Vector3& centre, std::vector<Vector3>& vertices,
                                std::vector<int>& triangles) {
    // The cross product is left unnormalised because only the sign of the dot product matters;
    // swapping b and c reverses it. This works only while `centre` lies inside a convex solid.
    const Vector3 normal = Vector3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
    const Vector3 middle = (vertices[a] + vertices[b] + vertices[c]) / 3.0f;
    if (Vector3::Dot(normal, middle - centre) < 0) std::swap(b, c);
    triangles.insert(triangles.end(), {a, b, c});
}

void StaticGeometry::AppendBox(const btBoxShape& box, const btTransform& world, std::vector<Vector3>& vertices,
                               std::vector<int>& triangles) {
    // Bullet keeps a box's half extents reduced by the collision margin; this getter adds it back,
    // giving the full size.
    const btVector3 h = box.getHalfExtentsWithMargin();
    const int base = static_cast<int>(vertices.size());
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i choose the positive side on x, y and z, so corner 5 is (+x, -y,
        // +z). The face loop relies on this numbering.
        const btVector3 corner((i & 1) ? h.x() : -h.x(), (i & 2) ? h.y() : -h.y(), (i & 4) ? h.z() : -h.z());
        vertices.push_back(FromBt(world * corner));
    }
    const Vector3 centre = FromBt(world.getOrigin());
    // Each face: the four corners sharing one coordinate, as two triangles.
    for (int axis = 0; axis < 3; ++axis) {
        // For axis 0, bit is 1, u is 2 and v is 4, so the positive side uses corners 1, 3, 7 and 5
        // as triangles (1, 3, 7) and (1, 7, 5). The opposite side starts with the reverse winding,
        // which AddOutward corrects.
        const int bit = 1 << axis;
        const int u = 1 << ((axis + 1) % 3);
        const int v = 1 << ((axis + 2) % 3);
        for (int side = 0; side < 2; ++side) {
            const int f = base + (side ? bit : 0);
            AddOutward(f, f + u, f + u + v, centre, vertices, triangles);
            AddOutward(f, f + u + v, f + v, centre, vertices, triangles);
        }
    }
}

void StaticGeometry::AppendRounded(float radius, float halfHeight, int axis, const btTransform& world,
                                   std::vector<Vector3>& vertices, std::vector<int>& triangles) {
    // Built with +Y as the axis, then the axes are turned so Y lands on `axis`.
    auto place = [&](float x, float y, float z) {
        // Both turns are proper rotations, not mirrors: (0, 1, 0) becomes (1, 0, 0) for axis 0 and
        // (0, 0, 1) for axis 2.
        btVector3 p(x, y, z);
        if (axis == 0) p = btVector3(y, -x, z);
        if (axis == 2) p = btVector3(x, -z, y);
        return FromBt(world * p);
    };
    const int top = static_cast<int>(vertices.size());
    vertices.push_back(place(0, radius + halfHeight, 0));
    // Rings from top to bottom; a capsule repeats the equator, shifted down.
    std::vector<int> ringStart;
    // Stacks 1 to 5 put phi at 30 to 150 degrees; the poles are single vertices and get no ring.
    for (int stack = 1; stack < roundStacks; ++stack) {
        const float phi = Mathf::PI * stack / roundStacks;
        const bool upper = stack <= roundStacks / 2;
        // At stack 3 a capsule emits the equator twice, at +halfHeight and then -halfHeight, and
        // the band between the two is its cylinder. A sphere skips the copy, which would only add
        // zero-area triangles.
        for (int copy = 0; copy < ((stack == roundStacks / 2 && halfHeight > 0) ? 2 : 1); ++copy) {
            const float shift = (upper && copy == 0) ? halfHeight : -halfHeight;
            ringStart.push_back(static_cast<int>(vertices.size()));
            for (int slice = 0; slice < roundSlices; ++slice) {
                const float theta = 2.0f * Mathf::PI * slice / roundSlices;
                vertices.push_back(place(radius * std::sin(phi) * std::cos(theta), radius * std::cos(phi) + shift,
                                         radius * std::sin(phi) * std::sin(theta)));
            }
        }
    }
    const int bottom = static_cast<int>(vertices.size());
    vertices.push_back(place(0, -radius - halfHeight, 0));

    const Vector3 centre = FromBt(world.getOrigin());
    for (int slice = 0; slice < roundSlices; ++slice) {
        // Slice 7 wraps to slice 0, closing the seam without duplicate vertices.
        const int next = (slice + 1) % roundSlices;
        AddOutward(top, ringStart.front() + slice, ringStart.front() + next, centre, vertices, triangles);
        AddOutward(bottom, ringStart.back() + slice, ringStart.back() + next, centre, vertices, triangles);
        for (std::size_t ring = 0; ring + 1 < ringStart.size(); ++ring) {
            const int a = ringStart[ring] + slice;
            const int b = ringStart[ring] + next;
            const int c = ringStart[ring + 1] + slice;
            const int d = ringStart[ring + 1] + next;
            AddOutward(a, b, d, centre, vertices, triangles);
            AddOutward(a, d, c, centre, vertices, triangles);
        }
    }
}

void StaticGeometry::AppendMesh(const BuiltShape& shape, const btTransform& world, std::vector<Vector3>& vertices,
                                std::vector<int>& triangles) {
    const int base = static_cast<int>(vertices.size());
    // Vertices are copied in order without merging, so mesh index k becomes base + k.
    for (std::size_t i = 0; i + 2 < shape.meshVertices.size(); i += 3) {
        vertices.push_back(FromBt(world * btVector3(shape.meshVertices[i], shape.meshVertices[i + 1],
                                                    shape.meshVertices[i + 2])));
    }
    // The mesh's own winding is kept: it need not be convex, so no centre could tell outside from
    // inside.
    for (int index : shape.meshIndices) triangles.push_back(base + index);
}

}  // namespace fc
