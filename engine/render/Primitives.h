#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/Material.h"
#include "engine/render/PrimitiveMesh.h"

#include <memory>
#include <span>
#include <string_view>

namespace fc {

class GameObject;
class Scene;

// A new object in `scene` with a MeshFilter (the shared primitive mesh) and a
// MeshRenderer (the shared default material). No collider: add one from the
// physics module when the object should collide. An empty name uses the
// primitive's name ("Box", "Sphere", ...).
GameObject* CreatePrimitive(Scene& scene, PrimitiveType type, std::string_view name = {},
                            GameObject* parent = nullptr);

// A primitive of one colour (the shared material of SharedColourMaterial),
// placed in `parent`'s space: the building block of scenery and models.
GameObject* CreateColouredPrimitive(Scene& scene, PrimitiveType type, std::string_view name, GameObject* parent,
                                    const Vector3& localPosition, const Vector3& localScale, const Color& color,
                                    const Vector3& localEulerAngles = {});

// One coloured primitive of a composite model (a soldier, a truck...).
struct ModelPart {
    const char* name;
    PrimitiveType shape;
    int parent;  // index of an earlier part, or -1 for the model's root
    Vector3 localPosition;
    Vector3 localEulerAngles;
    Vector3 localScale;
    Color color;
};

// A parented group: an empty root named `name` with one child object per
// part. Parts of the same colour share one material across every model built,
// so a platoon of soldiers draws with a handful of material switches. A part
// naming a parent that is not earlier in the table is logged and hung on the
// root.
GameObject* BuildCompositeModel(Scene& scene, std::string_view name, std::span<const ModelPart> parts,
                                GameObject* parent = nullptr);

// The shared lit material of one colour that composite models use.
std::shared_ptr<Material> SharedColourMaterial(const Color& color);

}  // namespace fc
