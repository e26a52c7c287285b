#pragma once

#include "engine/render/RenderBackend.h"

#include <memory>

namespace fc {

// The OpenGL 3.3 core backend (through libepoxy). Needs a current context
// (Window::CreateBackend makes one). Draws: sky gradient, lit meshes (sun +
// up to 8 point lights, a shadow map from the sun, fog, textures, emission),
// transparent and additive surfaces back to front, particle billboards and
// the UI sprites. Multisampling (the quality preset's MSAA samples) renders
// the screen into its own framebuffer, resolved at EndFrame.
class GlRenderer : public RenderBackend {
public:
    GlRenderer();
    ~GlRenderer() override;

    // Compiles the shaders and makes the fixed GL objects. False (logged)
    // when the context cannot do it.
    bool Initialise();

    const char* name() const override { return "opengl"; }
    void BeginFrame(int screenWidth, int screenHeight) override;
    void RenderView(const fc::RenderView& view, const DrawList& list) override;
    void DrawSprites(const SpriteBatch& batch, RenderTexture* target, int width, int height) override;
    bool ReadBack(const RenderTexture& target) override;
    void EndFrame() override;

    int msaaSamplesInUse() const;
    // "vendor / renderer / version" of the context.
    std::string contextDescription() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace fc
