/*
 * A no-op: Gather leaves the draw list as it was given.
 */
#include "engine/render/ParticleDrawing.h"

namespace fc {

void ParticleDrawing::Gather(const Camera&, const RenderView&, DrawList&) {}

}  // namespace fc
