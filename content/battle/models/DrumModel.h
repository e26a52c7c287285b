#pragma once

#include "engine/math/Color.h"

#include <memory>

namespace fc {

class GameObject;
class Mesh;
class Scene;

// An explosive fuel drum, 0.88 m tall, standing on the root's origin. The
// root itself carries the drum's one renderer (body, hazard band and rims as
// three submeshes of one mesh, so hiding that renderer hides the whole drum)
// and its box collider. Child "BlastEffect" is the blast, inactive: showing
// it plays the flash, fire, smoke, debris and the drum's own blast sound.
struct DrumDef {
    Color bodyColor{0.62f, 0.13f, 0.08f, 1.0f};
    Color bandColor{0.92f, 0.72f, 0.10f, 1.0f};
    Color rimColor{0.26f, 0.08f, 0.05f, 1.0f};
    float scale = 1.0f;
    bool collider = true;
};
GameObject* MakeDrum(Scene& scene, const DrumDef& def = {}, GameObject* parent = nullptr);

// The drum's mesh, built once: submesh 0 the body, 1 the band, 2 the rims.
std::shared_ptr<Mesh> DrumMesh();

}  // namespace fc
