#include "engine/render/MeshFilter.h"

namespace fc {

Mesh* MeshFilter::mesh() {
    if (!sharedMesh) return nullptr;
    if (sharedMesh.get() != instance) {
        sharedMesh = std::make_shared<Mesh>(*sharedMesh);
        sharedMesh->name += " (Instance)";
        instance = sharedMesh.get();
    }
    return instance;
}

}  // namespace fc
