/*
 * Builds scene objects out of the shared primitive meshes. CreatePrimitive makes the object,
 * CreateColouredPrimitive places and tints it, and BuildCompositeModel calls the latter once per
 * table row to assemble a parented model. Colours pass through a static material cache, so
 * repeated colours reuse one material.
 */
#include "engine/render/Primitives.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/math/Color32.h"
#include "engine/platform/Log.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace fc {

GameObject* CreatePrimitive(Scene& scene, PrimitiveType type, std::string_view name, GameObject* parent) {
    GameObject* go = scene.CreateGameObject(name.empty() ? PrimitiveMesh::Name(type) : name, parent);
    // Mesh and material are shared with other objects, so an edit made through either pointer
    // shows on all of them.
    go->AddComponent<MeshFilter>()->sharedMesh = PrimitiveMesh::Get(type);
    go->AddComponent<MeshRenderer>()->sharedMaterial = Material::Default();
    return go;
}

GameObject* CreateColouredPrimitive(Scene& scene, PrimitiveType type, std::string_view name, GameObject* parent,
                                    const Vector3& localPosition, const Vector3& localScale, const Color& color,
                                    const Vector3& localEulerAngles) {
    GameObject* go = CreatePrimitive(scene, type, name, parent);
    Transform* t = go->transform();
    t->SetLocalPosition(localPosition);
    t->SetLocalEulerAngles(localEulerAngles);
    t->SetLocalScale(localScale);
    // Replaces the default material that CreatePrimitive has just assigned.
    go->GetComponent<MeshRenderer>()->sharedMaterial = SharedColourMaterial(color);
    return go;
}

// Packs the colour into one RGBA key: opaque red (255, 0, 0, 255) gives 0xFF0000FF. The cache
// keeps its own reference, so a material outlives the objects using it.
std::shared_ptr<Material> SharedColourMaterial(const Color& color) {
    // Keyed by the 8-bit colour: colours that look the same share.
    static std::unordered_map<std::uint32_t, std::shared_ptr<Material>> cache;
    const Color32 c(color);
    const std::uint32_t key = (std::uint32_t(c.r) << 24) | (std::uint32_t(c.g) << 16) | (std::uint32_t(c.b) << 8) | c.a;
    auto& slot = cache[key];
    if (!slot) {
        // The first colour to reach a key supplies the exact float values; later colours that
        // round to the same bytes get that material. Any alpha byte below 255 selects the
        // transparent shader.
        slot = std::make_shared<Material>(c.a < 255 ? ShaderKind::Transparent : ShaderKind::Lit, color);
        slot->name = "Colour " + std::to_string(key);
    }
    return slot;
}

GameObject* BuildCompositeModel(Scene& scene, std::string_view name, std::span<const ModelPart> parts,
                                GameObject* parent) {
    GameObject* root = scene.CreateGameObject(name, parent);
    std::vector<GameObject*> made;
    made.reserve(parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const ModelPart& part = parts[i];
        GameObject* holder = root;
        // Only parts already built can be holders: part 2 may name 0 or 1, while 2 or 5 is logged
        // and falls back to the root. A negative parent means the root, without a warning.
        if (part.parent >= 0 && static_cast<std::size_t>(part.parent) < i) {
            holder = made[part.parent];
        } else if (part.parent >= 0) {
            Log::Warning(std::string("BuildCompositeModel '") + std::string(name) + "': part '" +
                         (part.name ? part.name : "?") + "' names parent " + std::to_string(part.parent) +
                         ", which is not an earlier part; hung on the root");
        }
        // Exactly one push per part, fallbacks included, keeps made[i] matched to parts[i] for
        // later parent lookups.
        made.push_back(CreateColouredPrimitive(scene, part.shape, part.name ? part.name : "", holder,
                                               part.localPosition, part.localScale, part.color,
                                               part.localEulerAngles));
    }
    return root;
}

}  // namespace fc
