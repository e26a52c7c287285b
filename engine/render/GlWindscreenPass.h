#pragma once

#include "engine/render/DrawList.h"

#include <vector>

namespace fc {

struct RenderView;

// The GL backend's rain on a windscreen: a program of its own for the
// transparent items whose material is ShaderKind::Windscreen. From the
// material's "_Blur" (how wet, 0..0.002) and "_Distortion" (how hard the
// drops run; below 0 they stream down, near 0 the wipers have cleared them)
// it draws a haze, beads of water and running streaks over the glass's tint,
// lit by the view's sun and ambient. Needs the backend's context current.
class GlWindscreenPass {
public:
    bool Initialise();
    void Destroy();
    // Draws the windscreen items of `items` (the view's transparent list,
    // far to near); returns the draw calls made.
    int Draw(const RenderView& view, const std::vector<DrawItem>& items, float seconds);

    static bool Handles(const DrawItem& item);

private:
    unsigned program = 0;
    int uViewProjection = -1, uModel = -1, uColour = -1, uBlur = -1, uDistortion = -1, uTime = -1;
    int uAmbient = -1, uToSun = -1, uSunColour = -1;
};

}  // namespace fc
