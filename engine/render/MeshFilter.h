#pragma once

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

#include <memory>

namespace fc {

// Which mesh the MeshRenderer on the same object draws.
class MeshFilter : public Component {
public:
    // Shared with other filters (the primitives are shared by every box).
    std::shared_ptr<Mesh> sharedMesh;

    // This filter's own copy, made from sharedMesh on first call (and again
    // after sharedMesh is replaced); edits to it touch no other object.
    // Null when there is no mesh at all.
    Mesh* mesh();

private:
    std::weak_ptr<Mesh> instance;  // the copy mesh() made; weak, as a freed address may come back
};

}  // namespace fc
