#pragma once

#include "engine/render/DrawList.h"
#include "engine/render/RenderStats.h"
#include "engine/render/RenderView.h"

#include <string>

namespace fc {

class RenderTexture;
class SpriteBatch;

// What a renderer does with a frame, behind which sit the OpenGL backend and
// the headless null backend. The RenderSystem drives it:
//     BeginFrame -> RenderView per camera (depth order) -> DrawSprites -> EndFrame
// Culling and sorting happen before (DrawListBuilder), the same for both.
class RenderBackend {
public:
    virtual ~RenderBackend();

    virtual const char* name() const = 0;
    virtual bool isNull() const { return false; }
    // One line for diagnostics: the backend, and for GL the driver and the tier chosen for it.
    virtual std::string description() const { return name(); }

    // Screen size in pixels; resets the stats.
    virtual void BeginFrame(int screenWidth, int screenHeight) = 0;
    virtual void RenderView(const fc::RenderView& view, const DrawList& list) = 0;
    // Screen-space sprites over what is there; target null = the screen.
    virtual void DrawSprites(const SpriteBatch& batch, RenderTexture* target, int width, int height) = 0;
    // Makes target.texture()'s CPU pixels hold what was rendered into it.
    virtual bool ReadBack(const RenderTexture& target) = 0;
    // Puts the frame on the screen's back buffer (MSAA resolve); the window swaps.
    virtual void EndFrame() = 0;

    // The loading animation (RenderSystem): Prepare, on the main thread, gets
    // ready to show `picture` (false: this backend has no screen to keep
    // alive); DrawLoadingFrame then runs on the animation's thread, with the
    // context current there, and draws the picture with a spinner over it.
    virtual bool PrepareLoadingAnimation(const RenderTexture& /*picture*/) { return false; }
    virtual void DrawLoadingFrame(float /*seconds*/, int /*width*/, int /*height*/) {}

    // The shadow map size the last shadowed view was drawn with (0 = none).
    int shadowResolutionInUse() const { return shadowSize; }
    const RenderStats& stats() const { return frameStats; }

    // The backend of the live RenderSystem (read-backs reach it through here).
    static RenderBackend* Active() { return active; }
    static void SetActive(RenderBackend* backend) { active = backend; }

protected:
    void CountView(const fc::RenderView& view, const DrawList& list);

    RenderStats frameStats;
    int shadowSize = 0;

private:
    static inline RenderBackend* active = nullptr;
};

}  // namespace fc
