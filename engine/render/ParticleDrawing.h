#pragma once

#include "engine/render/DrawList.h"
#include "engine/render/RenderView.h"

namespace fc {

class Camera;

// Turns the live particles of every ParticleSystem into camera-facing
// billboards of a draw list (far to near within each system).
class ParticleDrawing {
public:
    static void Gather(const Camera& camera, const RenderView& view, DrawList& list);
};

}  // namespace fc
