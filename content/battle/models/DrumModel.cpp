/*
 * Builds a fuel drum as one object with a single three-part mesh, an optional hit box and a hidden
 * blast child. The mesh is assembled from scaled copies of one cylinder and shared by the drums,
 * while colours come from each drum's materials. The submesh numbers in the piece table must match
 * the material order set in MakeDrum.
 */
#include "content/battle/models/DrumModel.h"

#include "content/battle/models/BattleModelNames.h"
#include "content/battle/models/BattleSounds.h"
#include "content/battle/models/EffectModels.h"
#include "content/battle/models/ModelParts.h"
#include "engine/core/ActivationBatch.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"

#include <vector>

namespace fc {
namespace {

// One piece of the drum: the unit cylinder scaled and lifted, in a submesh.
struct Piece {
    // Applied before the offset. No component may be zero, because the normals are divided by it.
    Vector3 scale;
    Vector3 offset;
    int subMesh;
};

// The y scale is a half height: the body's 0.44, lifted by 0.44, runs from 0 to 0.88. The band is
// slightly wider than the body, 0.586 against 0.58, so it covers the surface instead of flickering
// within it.
constexpr Piece pieces[] = {
    {{0.58f, 0.44f, 0.58f}, {0.0f, 0.44f, 0.0f}, 0},     // body
    {{0.586f, 0.05f, 0.586f}, {0.0f, 0.44f, 0.0f}, 1},   // hazard band
    {{0.6f, 0.018f, 0.6f}, {0.0f, 0.29f, 0.0f}, 2},      // lower rib
    {{0.6f, 0.018f, 0.6f}, {0.0f, 0.6f, 0.0f}, 2},       // upper rib
    {{0.59f, 0.02f, 0.59f}, {0.0f, 0.87f, 0.0f}, 2},     // top rim
    {{0.07f, 0.025f, 0.07f}, {0.16f, 0.89f, 0.1f}, 2},   // filler cap
};

std::shared_ptr<Mesh> BuildDrumMesh() {
    const std::unique_ptr<Mesh> unit = PrimitiveMesh::Build(PrimitiveType::Cylinder);
    const auto& v = unit->vertices();
    const auto& n = unit->normals();
    const auto& uv = unit->uv();
    const auto& tris = unit->triangles();
    std::vector<Vector3> positions, normals;
    std::vector<Vector2> uvs;
    std::vector<std::vector<int>> subMeshes(3);
    for (const Piece& piece : pieces) {
        // Each piece appends its own copy of the vertices, so its indices are shifted by the
        // number already stored.
        const int base = static_cast<int>(positions.size());
        for (std::size_t i = 0; i < v.size(); ++i) {
            positions.push_back(Vector3::Scale(v[i], piece.scale) + piece.offset);
            // Normals take the inverse scale, so the flattened rims still light as rims.
            const Vector3 normal = i < n.size() ? n[i] : Vector3::up;
            normals.push_back(Vector3(normal.x / piece.scale.x, normal.y / piece.scale.y, normal.z / piece.scale.z).normalized());
            uvs.push_back(i < uv.size() ? uv[i] : Vector2::zero);
        }
        for (int index : tris) subMeshes[static_cast<std::size_t>(piece.subMesh)].push_back(base + index);
    }
    auto mesh = std::make_shared<Mesh>("Drum");
    mesh->SetVertices(positions);
    mesh->SetNormals(normals);
    mesh->SetUVs(uvs);
    for (int i = 0; i < 3; ++i) mesh->SetTriangles(subMeshes[static_cast<std::size_t>(i)], i);
    mesh->RecalculateBounds();
    return mesh;
}

}  // namespace

std::shared_ptr<Mesh> DrumMesh() {
    // Built on the first call and kept. Drums share this mesh, so a change to it would show on
    // each of them.
    static const std::shared_ptr<Mesh> mesh = BuildDrumMesh();
    return mesh;
}

GameObject* MakeDrum(Scene& scene, const DrumDef& def, GameObject* parent) {
    // Its components wake once it is whole, however it is called.
    ActivationBatch batch;
    GameObject* root = scene.CreateGameObject("Drum", parent);
    root->transform()->SetLocalScale(Vector3::one * def.scale);
    root->AddComponent<MeshFilter>()->sharedMesh = DrumMesh();
    auto* renderer = root->AddComponent<MeshRenderer>();
    renderer->sharedMaterial = SharedColourMaterial(def.bodyColor);
    // Submesh 0 takes sharedMaterial; the extras follow in order, band for 1 and rims for 2.
    renderer->extraMaterials = {SharedColourMaterial(def.bandColor), SharedColourMaterial(def.rimColor)};
    // In unscaled units, as the root's scale applies to it too.
    if (def.collider) AddHitBox(root, {0.0f, 0.44f, 0.0f}, {0.6f, 0.88f, 0.6f});

    ExplosionDef blast;
    blast.size = 0.9f;
    blast.playOnAwake = true;
    blast.clip = BattleSounds::DrumBlast();
    blast.pitch = BattleSounds::drumBlastPitch;
    GameObject* effect = MakeExplosion(scene, blast, root, BattleModelNames::BlastEffect);
    effect->transform()->SetLocalPosition({0.0f, 0.5f, 0.0f});
    // Hidden while the batch still holds back waking, so the blast set to play on awake stays
    // quiet until the child is shown.
    effect->SetActive(false);
    return root;
}

}  // namespace fc
