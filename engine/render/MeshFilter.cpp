/*
 * Gives a filter its own editable mesh, copying the shared one whenever it is not this filter's
 * last copy.
 */
#include "engine/render/MeshFilter.h"

namespace fc {

Mesh* MeshFilter::mesh() {
    if (!sharedMesh) return nullptr;
    if (sharedMesh != instance.lock()) {
        sharedMesh = std::make_shared<Mesh>(*sharedMesh);
        sharedMesh->name += " (Instance)";
        instance = sharedMesh;
    }
    return sharedMesh.get();
}

}  // namespace fc
