#pragma once

#include "engine/render/RenderBackend.h"
#include "engine/render/RenderTier.h"

#include <memory>
#include <optional>

namespace fc {

// The OpenGL 3.3 core backend (through libepoxy). Needs a current context
// (Window::CreateBackend makes one). Draws: lit meshes (sun + up to 8 point
// lights, a shadow map from the sun, fog, textures, emission) in instanced
// runs per mesh and batch state (material colours go per instance), the sky
// gradient where nothing opaque covers it, transparent and additive surfaces
// back to front, particle billboards and the UI sprites. Surfaces use
// program variants with only the features in use. On a software rasteriser
// (RenderTier) surfaces are lit per vertex and the preset is capped at Low.
// Multisampling (the quality preset's MSAA samples) renders the screen into
// its own framebuffer, resolved at EndFrame.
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
    bool PrepareLoadingAnimation(const RenderTexture& picture) override;
    void DrawLoadingFrame(float seconds, int width, int height) override;

    int msaaSamplesInUse() const;
    // "vendor / renderer / version" of the context.
    std::string contextDescription() const;
    std::string description() const override;

    // What the driver is (a software rasteriser gets its own tier) and how
    // surfaces are lit; SetLightingMode overrides the tier's choice
    // (benchmarks, tests; nullopt gives it back).
    const RenderTier& tier() const;
    LightingMode lightingMode() const;
    void SetLightingMode(std::optional<LightingMode> mode);
    // Surface program variants compiled so far, and those still to be warmed
    // up (one per frame from the second frame on).
    int surfaceVariantsBuilt() const;
    int warmUpsPending() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace fc
