#pragma once

namespace fc {

// Counters of the last rendered frame, the same on every backend except for
// drawCalls (which the null backend counts as the GL backend would issue them).
struct RenderStats {
    int cameras = 0;
    int consideredRenderers = 0;
    int visibleRenderers = 0;
    int culledRenderers = 0;
    int shadowCasters = 0;
    int drawCalls = 0;
    int triangles = 0;
    int shadowTriangles = 0;  // drawn into the shadow map
    int billboards = 0;
    int spriteDrawCalls = 0;
    int shadowResolution = 0;  // of the last shadowed view; 0 = none drawn
};

}  // namespace fc
