#pragma once

#include "engine/render/DrawList.h"
#include "engine/render/RenderView.h"

#include <cstdint>

namespace fc {

class Camera;
class RenderTexture;

// Turns the live renderers, lights and particles into one camera's view and
// draw list: layer mask, frustum culling (far plane = the draw distance),
// shadow casters for the sun, the nearest point lights, sorting. Shared by
// every backend, so headless runs cull exactly like windowed ones.
class DrawListBuilder {
public:
    // `target` overrides the camera's own targetTexture (screen captures);
    // `frame` stamps MeshRenderer::isVisible.
    static void Build(const Camera& camera, RenderTexture* target, int frame, RenderView& view, DrawList& list);
    // The opaque sort key of an item (see DrawItem::batchKey).
    static std::uint64_t BatchKey(const DrawItem& item);

private:
    static void FillView(const Camera& camera, RenderTexture* target, RenderView& view);
    static void SetUpShadows(const Camera& camera, RenderView& view);
    static void GatherRenderers(const Camera& camera, const RenderView& view, int frame, DrawList& list);
    static void GatherPointLights(const Camera& camera, RenderView& view);
    static void GatherParticles(const Camera& camera, const RenderView& view, DrawList& list);
    static void Sort(DrawList& list);
};

}  // namespace fc
