#pragma once

#include "engine/core/EngineSubsystem.h"
#include "engine/render/DrawList.h"
#include "engine/render/LoadingAnimation.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderView.h"
#include "engine/render/SpriteBatch.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace fc {

class Camera;
class RenderTexture;
class Texture2D;
class Window;

// The render step of the frame. In OnRender it draws every enabled camera in
// depth order (lower first) into its target, then the UI's SpriteBatch over
// the screen, then has the window (if any) present the frame.
//
// Headless by default (NullRenderer); AttachWindow switches to the window's
// OpenGL backend, or stays null (logged) when OpenGL cannot start.
class RenderSystem : public EngineSubsystem {
public:
    RenderSystem();
    explicit RenderSystem(std::unique_ptr<RenderBackend> backend);
    ~RenderSystem() override;

    // Late in each hook: after the UI and game subsystems.
    int order() const override { return 1000; }
    FramePhase profilePhase() const override { return FramePhase::Render; }
    void OnPollEvents() override;
    void OnRender() override;
    void OnSceneUnloading(Scene& scene) override;
    void OnSceneLoaded(Scene& scene) override;
    void OnShutdown() override;

    // A scene load that takes longer than this (seconds) with a window shows
    // the last frame with a turning spinner over it until the new scene is
    // built, so the screen (the loading panel) never freezes.
    float loadingAnimationDelay = 0.1f;
    // Frames the loading animation has presented so far.
    int loadingFramesShown() const { return loadingFrames; }

    // The RenderSystem of the running engine (created on first use), or null.
    static RenderSystem* Current();

    RenderBackend& backend() { return *activeBackend; }
    std::string description() const { return activeBackend->description(); }
    void SetBackend(std::unique_ptr<RenderBackend> backend);

    // The window pumps its events at OnPollEvents (before the input snapshot of
    // the same frame) and presents after OnRender.
    void AttachWindow(Window* window);
    Window* window() const { return attachedWindow; }

    // Screen-space UI drawn after all cameras (see SpriteBatch).
    SpriteBatch& spriteBatch() { return sprites; }
    // Called inside OnRender, after SpriteBatch::Begin(), to fill the batch.
    using Overlay = std::function<void(SpriteBatch&)>;
    int AddOverlay(Overlay overlay);
    void RemoveOverlay(int id);

    // Draws one camera now, into its targetTexture or the screen.
    void RenderCamera(Camera& camera);
    // Every screen camera plus the UI, rendered now into an RGB8 texture of
    // the screen's size. Works headless (the null backend's picture).
    bool CaptureFrame(Texture2D& out);
    // CaptureFrame written as a PNG (parent folders created).
    bool SaveScreenshot(const std::filesystem::path& file);

    const RenderStats& lastFrameStats() const { return activeBackend->stats(); }
    int frameCount() const { return renderedFrames; }

private:
    void RenderCameras(RenderTexture* overrideTarget);
    void StartLoadingAnimation();
    void StopLoadingAnimation();
    void RenderOne(Camera& camera, RenderTexture* target);
    void CollectOverlays();

    std::unique_ptr<RenderBackend> activeBackend;
    Window* attachedWindow = nullptr;
    SpriteBatch sprites;
    std::vector<std::pair<int, Overlay>> overlays;
    int lastOverlayId = 0;
    std::vector<Camera*> sortedCameras;
    fc::RenderView view;
    DrawList drawList;
    int renderedFrames = 0;
    LoadingAnimation loadingAnimation;
    std::unique_ptr<RenderTexture> loadingPicture;
    bool contextLent = false;  // the loading animation's thread has the GL context
    int loadingFrames = 0;
};

}  // namespace fc
