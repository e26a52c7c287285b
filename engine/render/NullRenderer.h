#pragma once

#include "engine/render/RenderBackend.h"
#include "engine/render/SoftwareRasterizer.h"

namespace fc {

// The headless backend. It keeps the same bookkeeping as the GL backend
// (culling counts, draw calls it would issue, shadow map size) and draws a
// deterministic picture (see SoftwareRasterizer) into render textures only:
// the screen has no pixels, so a screen capture renders the cameras into a
// render texture instead (RenderSystem::CaptureFrame).
class NullRenderer : public RenderBackend {
public:
    const char* name() const override { return "null"; }
    bool isNull() const override { return true; }

    void BeginFrame(int screenWidth, int screenHeight) override;
    void RenderView(const fc::RenderView& view, const DrawList& list) override;
    void DrawSprites(const SpriteBatch& batch, RenderTexture* target, int width, int height) override;
    bool ReadBack(const RenderTexture& target) override;
    void EndFrame() override {}

private:
    SoftwareRasterizer raster;
};

}  // namespace fc
