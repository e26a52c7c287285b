/*
 * Clears the active-backend pointer when that backend dies and adds up per-view statistics for the
 * frame.
 */
#include "engine/render/RenderBackend.h"

namespace fc {

RenderBackend::~RenderBackend() {
    if (active == this) active = nullptr;
}

// An unshadowed view clears shadowSize only if no view counted since the stats were reset had
// shadows: 2048 followed by an unshadowed view stays 2048.
void RenderBackend::CountView(const fc::RenderView& view, const DrawList& list) {
    ++frameStats.cameras;
    frameStats.consideredRenderers += list.consideredRenderers;
    frameStats.visibleRenderers += list.visibleRenderers;
    frameStats.culledRenderers += list.culledRenderers;
    frameStats.billboards += static_cast<int>(list.billboards.size());
    if (view.shadowsEnabled) {
        frameStats.shadowCasters += static_cast<int>(list.shadowCasters.size());
        frameStats.shadowResolution = view.shadowResolution;
        shadowSize = view.shadowResolution;
    } else if (frameStats.shadowResolution == 0) {
        shadowSize = 0;
    }
}

}  // namespace fc
