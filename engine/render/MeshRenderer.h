#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Bounds.h"
#include "engine/render/Material.h"

#include <memory>
#include <vector>

namespace fc {

class Mesh;
class MeshFilter;

// Draws the mesh of the MeshFilter on the same object with its material(s).
// Disable it (SetEnabled(false)) to hide the object without deactivating it.
class MeshRenderer : public Behaviour {
public:
    bool receivesContactCallbacks() const override { return false; }
    MeshRenderer();
    ~MeshRenderer() override;

    // Shared with every renderer pointing at it; null draws the default material.
    std::shared_ptr<Material> sharedMaterial;
    // Materials for submeshes 1, 2, ... (submesh 0 uses sharedMaterial; a
    // missing entry falls back to it too).
    std::vector<std::shared_ptr<Material>> extraMaterials;

    bool castShadows = true;
    bool receiveShadows = true;

    // This renderer's own instance, copied from sharedMaterial on first call
    // (and again after sharedMaterial is replaced). Editing it changes this
    // renderer only; sharedMaterial then points at the instance.
    Material* material();
    const Material& MaterialFor(int subMesh) const;

    // World-space box of the mesh (its bounds through the transform); empty
    // at the object's position when there is no mesh.
    Bounds bounds() const;
    // Drawn by at least one camera in the last rendered frame.
    bool isVisible() const { return visibleFrame == lastRenderedFrame; }

    // The sibling MeshFilter's mesh, or null.
    const Mesh* mesh() const;

    void OnEnable() override;
    void OnDisable() override;

    // For the renderer's culling pass.
    void MarkVisible(int frame) { visibleFrame = frame; }
    static void SetRenderedFrame(int frame) { lastRenderedFrame = frame; }

private:
    friend class RenderRegistry;

    mutable Ref<MeshFilter> filter;
    std::weak_ptr<Material> instance;  // weak: a freed instance's address may come back
    int registrySlot = -1;
    int visibleFrame = -1;
    static inline int lastRenderedFrame = -2;
};

}  // namespace fc
