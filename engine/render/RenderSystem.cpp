/*
 * Runs the render step: overlays fill the sprite batch, cameras are drawn in depth order through
 * the active backend, sprites go on top and the window presents. The same camera and sprite path
 * also serves screen captures and the picture behind the loading animation. While that animation
 * runs, its thread holds the GL context and contextLent is true, so rendering on request is
 * refused until StopLoadingAnimation takes the context back.
 */
#include "engine/render/RenderSystem.h"

#include "engine/core/Engine.h"
#include "engine/platform/Log.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawListBuilder.h"
#include "engine/render/GpuResources.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Window.h"

#include <algorithm>

namespace fc {

RenderSystem::RenderSystem() : RenderSystem(std::make_unique<NullRenderer>()) {}

RenderSystem::RenderSystem(std::unique_ptr<RenderBackend> backend) {
    SetBackend(std::move(backend));
}

RenderSystem::~RenderSystem() {
    // Comes first because the animation's thread draws through the window and backend let go of
    // below.
    StopLoadingAnimation();
    if (attachedWindow) attachedWindow->DetachRenderSystem(this);
    if (RenderBackend::Active() == activeBackend.get()) RenderBackend::SetActive(nullptr);
}

RenderSystem* RenderSystem::Current() {
    Engine* engine = Engine::Current();
    return engine ? engine->GetOrAddSubsystem<RenderSystem>() : nullptr;
}

// Null selects the NullRenderer, so activeBackend is never left empty. The active pointer is
// cleared before the assignment destroys the old backend, then set to the new one.
void RenderSystem::SetBackend(std::unique_ptr<RenderBackend> backend) {
    if (RenderBackend::Active() == activeBackend.get()) RenderBackend::SetActive(nullptr);
    activeBackend = backend ? std::move(backend) : std::make_unique<NullRenderer>();
    RenderBackend::SetActive(activeBackend.get());
}

void RenderSystem::AttachWindow(Window* window) {
    if (attachedWindow == window) return;
    // Takes the context back before the old window and its backend are replaced.
    StopLoadingAnimation();
    if (attachedWindow) attachedWindow->DetachRenderSystem(this);
    attachedWindow = window;
    if (!window) {
        SetBackend(nullptr);
        return;
    }
    window->AttachRenderSystem(this);
    std::unique_ptr<RenderBackend> gl = window->CreateBackend();
    if (!gl) Log::Warning("RenderSystem: the window has no working OpenGL; drawing with the null renderer");
    // A null result from CreateBackend also lands here and becomes the null renderer, with the
    // window still attached.
    SetBackend(std::move(gl));
}

int RenderSystem::AddOverlay(Overlay overlay) {
    // Ids start at 1, so 0 tells the caller that an empty function was not added.
    if (!overlay) return 0;
    overlays.emplace_back(++lastOverlayId, std::move(overlay));
    return lastOverlayId;
}

void RenderSystem::RemoveOverlay(int id) {
    std::erase_if(overlays, [id](const auto& entry) { return entry.first == id; });
}

void RenderSystem::OnPollEvents() {
    if (attachedWindow) attachedWindow->PumpEvents();
}

void RenderSystem::CollectOverlays() {
    // With no overlays the batch is neither begun nor cleared, so what was put in through
    // spriteBatch() is still drawn.
    if (overlays.empty()) return;
    sprites.Begin();
    for (auto& entry : overlays) entry.second(sprites);
    sprites.End();
}

void RenderSystem::OnRender() {
    ++renderedFrames;
    // Passes on the new frame number before any camera of this frame is drawn.
    MeshRenderer::SetRenderedFrame(renderedFrames);
    CollectOverlays();
    activeBackend->BeginFrame(Screen::width(), Screen::height());
    RenderCameras(nullptr);
    activeBackend->DrawSprites(sprites, nullptr, Screen::width(), Screen::height());
    activeBackend->EndFrame();
    if (attachedWindow) {
        Engine* engine = Engine::Current();
        ProfileScope phase(engine ? engine->frameProfileInUse() : nullptr, FramePhase::Present);
        attachedWindow->Present();
    }
}

void RenderSystem::OnSceneUnloading(Scene&) {
    // The first scene a load lets go of: its objects are still there to be drawn.
    if (contextLent || !attachedWindow || activeBackend->isNull() || renderedFrames == 0) return;
    const Engine* engine = Engine::Current();
    if (!engine || engine->isShuttingDown()) return;
    StartLoadingAnimation();
}

void RenderSystem::OnSceneLoaded(Scene&) { StopLoadingAnimation(); }

// The picture must be drawn and prepared while this thread still has the context. Each early
// return comes before deletes are held and the context released, so contextLent stays false and
// StopLoadingAnimation has nothing to undo.
void RenderSystem::StartLoadingAnimation() {
    const int w = Screen::width(), h = Screen::height();
    if (w <= 0 || h <= 0) return;
    // The picture is kept between loads and rebuilt only when the screen size changes.
    if (!loadingPicture || loadingPicture->width() != w || loadingPicture->height() != h) {
        loadingPicture = std::make_unique<RenderTexture>(w, h, 24);
        loadingPicture->name = "LoadingPicture";
    }
    // This moment's screen (the loading panel), drawn again into a picture.
    RenderCameras(loadingPicture.get());
    activeBackend->DrawSprites(sprites, loadingPicture.get(), w, h);
    if (!activeBackend->PrepareLoadingAnimation(*loadingPicture)) return;
    // From here until StopLoadingAnimation, GPU deletes wait, because this thread is about to give
    // up the context they need.
    GpuResources::HoldDeletes();
    attachedWindow->ReleaseContext();
    contextLent = true;
    // The animation gets a plain pointer, so the backend must stay alive until the animation
    // stops; AttachWindow and OnShutdown stop it before swapping backends.
    RenderBackend* backend = activeBackend.get();
    loadingAnimation.Start(*attachedWindow, loadingAnimationDelay,
                           [backend, w, h](float seconds) { backend->DrawLoadingFrame(seconds, w, h); });
}

// Undoes the start in reverse: the thread stops, the context returns, and only then do the held
// deletes run. Calling it with no animation running does nothing.
void RenderSystem::StopLoadingAnimation() {
    if (!contextLent) return;
    loadingFrames += loadingAnimation.Stop();
    contextLent = false;
    if (attachedWindow) attachedWindow->AcquireContext();
    GpuResources::EndHoldAndDelete();
}

void RenderSystem::OnShutdown() {
    StopLoadingAnimation();
    if (attachedWindow) attachedWindow->DetachRenderSystem(this);
    attachedWindow = nullptr;
    SetBackend(nullptr);
}

void RenderSystem::RenderCameras(RenderTexture* overrideTarget) {
    // Sorts a copy, leaving the registry in enable order; the member vector keeps its capacity
    // between frames.
    sortedCameras.assign(RenderRegistry::cameras().begin(), RenderRegistry::cameras().end());
    // Insertion sort: stable (equal depths keep their enable order) and, unlike
    // std::stable_sort, it takes no temporary buffer. There are few cameras.
    for (std::size_t i = 1; i < sortedCameras.size(); ++i) {
        Camera* c = sortedCameras[i];
        std::size_t j = i;
        // Strictly greater keeps ties in place: depths 0, -1, 0 become -1, then the first 0, then
        // the second.
        for (; j > 0 && sortedCameras[j - 1]->depth > c->depth; --j) sortedCameras[j] = sortedCameras[j - 1];
        sortedCameras[j] = c;
    }
    for (Camera* camera : sortedCameras) {
        // A capture covers the screen only: cameras with their own target are skipped.
        if (overrideTarget && camera->targetTexture) continue;
        RenderOne(*camera, overrideTarget);
    }
}

// The view and draw list are members refilled for each camera, so their contents hold only until
// the next call. An empty viewport is skipped before it reaches the backend.
void RenderSystem::RenderOne(Camera& camera, RenderTexture* target) {
    DrawListBuilder::Build(camera, target, renderedFrames, view, drawList);
    if (view.viewportWidth <= 0 || view.viewportHeight <= 0) return;
    activeBackend->RenderView(view, drawList);
}

void RenderSystem::RenderCamera(Camera& camera) {
    if (contextLent) {
        Log::Warning("RenderSystem: a camera cannot render while a scene loads; '" + camera.name() + "' skipped");
        return;
    }
    // Outside the frame's render step: a backend may need its frame begun.
    RenderOne(camera, nullptr);
}

// Draws the cameras afresh but reuses the sprites of the last collected batch; overlay functions
// are not called again.
bool RenderSystem::CaptureFrame(Texture2D& out) {
    if (contextLent) {
        Log::Warning("RenderSystem: no capture while a scene loads");
        return false;
    }
    RenderTexture capture(Screen::width(), Screen::height(), 24);
    capture.name = "ScreenCapture";
    RenderCameras(&capture);
    activeBackend->DrawSprites(sprites, &capture, capture.width(), capture.height());
    return capture.ReadPixels(out, TextureFormat::RGB8);
}

bool RenderSystem::SaveScreenshot(const std::filesystem::path& file) {
    Texture2D image;
    if (!CaptureFrame(image)) {
        Log::Error("Screenshot: capture failed; nothing written to " + file.string());
        return false;
    }
    if (!image.SaveToFile(file)) return false;
    Log::Info("Screenshot saved to " + file.string());
    return true;
}

}  // namespace fc
