#pragma once

#include "engine/render/DrawList.h"
#include "engine/render/RenderView.h"

namespace fc {

class Camera;

// Turns the live particles of every enabled ParticleSystem on a layer the
// camera sees into camera-facing billboards of its draw list: one run per
// system, particles outside the view dropped, the rest sorted far to near.
class BillboardCollector {
public:
    static void Gather(const Camera& camera, const RenderView& view, DrawList& list);
};

}  // namespace fc
