#pragma once

// Private to engine/physics (includes Bullet).

#include "engine/physics/Collider.h"

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

namespace fc {

// A Bullet shape made from a collider's description and its object's scale,
// with what the body needs for mass and continuous collision.
struct BuiltShape {
    std::unique_ptr<btCollisionShape> shape;
    // A mesh shape points into these; they live as long as the shape.
    std::vector<btScalar> meshVertices;
    std::vector<int> meshIndices;
    std::unique_ptr<btTriangleIndexVertexArray> meshArrays;
    btVector3 offset{0, 0, 0};  // shape centre in the object's rotated, unscaled frame
    float volume = 0.0f;
    float innerRadius = 0.0f;  // largest sphere inside, around the centre
    bool isMesh = false;
};

class ShapeBuilder {
public:
    // False (nothing built) for a mesh without triangles.
    static bool Build(const ColliderShape& description, const Vector3& scale, BuiltShape& out);
};

}  // namespace fc
