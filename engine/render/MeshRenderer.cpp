/*
 * Connects an object's mesh and materials to the renderer: enabling registers it, and disabling or
 * destroying takes it out again. Mesh lookups go through the sibling filter, which is cached once
 * found, and materials fall back to the default one when none is set.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/RenderRegistry.h"

namespace fc {

MeshRenderer::MeshRenderer() = default;

MeshRenderer::~MeshRenderer() { RenderRegistry::Remove(this); }

Material* MeshRenderer::material() {
    // With no shared material the default one is copied, so the result is never null and edits do
    // not reach the default.
    if (!sharedMaterial || sharedMaterial != instance.lock()) {
        const Material& source = sharedMaterial ? *sharedMaterial : *Material::Default();
        auto copy = std::make_shared<Material>(source);
        copy->name = source.name + " (Instance)";
        sharedMaterial = std::move(copy);
        instance = sharedMaterial;
    }
    return sharedMaterial.get();
}

const Material& MeshRenderer::MaterialFor(int subMesh) const {
    // Extra materials start at submesh 1, so submesh 2 reads entry 1. Negative, too large or null
    // entries fall through to the shared material.
    if (subMesh > 0 && subMesh <= static_cast<int>(extraMaterials.size()) && extraMaterials[subMesh - 1])
        return *extraMaterials[subMesh - 1];
    return sharedMaterial ? *sharedMaterial : *Material::Default();
}

const Mesh* MeshRenderer::mesh() const {
    if (!filter) {
        filter = gameObject() ? gameObject()->GetComponent<MeshFilter>() : nullptr;
        if (!filter) return nullptr;
    }
    return filter->sharedMesh.get();
}

Bounds MeshRenderer::bounds() const {
    const Mesh* m = mesh();
    const Matrix4x4& world = transform()->localToWorldMatrix();
    if (!m) return Bounds(world.GetPosition(), Vector3::zero);
    // The box of a transformed box: centre through the matrix, extents through
    // its absolute 3x3 (Arvo's method), exact for any rotation and scale.
    const Bounds& local = m->bounds();
    const Vector3 c = world.MultiplyPoint3x4(local.center);
    const Vector3 e = local.extents;
    Vector3 extents;
    for (int row = 0; row < 3; ++row) {
        // Turned 90 degrees about z, extents (1, 2, 3) become (2, 1, 3).
        extents[row] = Mathf::Abs(world(row, 0)) * e.x + Mathf::Abs(world(row, 1)) * e.y +
                       Mathf::Abs(world(row, 2)) * e.z;
    }
    Bounds b;
    b.center = c;
    b.extents = extents;
    return b;
}

void MeshRenderer::OnEnable() { RenderRegistry::Add(this); }

void MeshRenderer::OnDisable() { RenderRegistry::Remove(this); }

}  // namespace fc
