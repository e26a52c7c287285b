/*
 * Runs the desktop window through SDL: it opens the window and its OpenGL context, feeds OS events
 * to input, and paces frames. Open acquires video, window and context in that order, and Close
 * gives them back in reverse after the render system has let go of its backend. Full-screen
 * requests go to Screen, whose change event leads back to ApplyFullScreen, so Screen holds the
 * wanted state and the window follows it. While open, a frame pumps events first and presents
 * last.
 */
#include "engine/render/Window.h"

#include "engine/input/InputSystem.h"
#include "engine/platform/Application.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Log.h"
#include "engine/platform/Screen.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlGamepads.h"
#include "engine/render/SdlInput.h"
#include "engine/render/Texture2D.h"

#include <SDL.h>

#include <cstdlib>

namespace fc {

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool videoStarted = false;
    bool vsync = false;
    int appliedFrameRate = 0;  // what the swap interval was set for
    // In performance counter ticks; 0 means no deadline has been set yet.
    Uint64 nextFrameAt = 0;
    // 0 means no listener is registered, which is how Close knows whether to remove one.
    int fullScreenListener = 0;
    SdlGamepads gamepads;
};

namespace {

// A variable that is set but empty counts as not set.
bool Named(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

bool DisplayNamed() {
#if defined(__linux__)
    return Named("DISPLAY") || Named("WAYLAND_DISPLAY") || Named("SDL_VIDEODRIVER");
#else
    return true;
#endif
}

// SDL counts subsystem starts, so each success here must be matched by one SDL_QuitSubSystem. On
// failure there is nothing to undo.
bool StartVideo(std::string& error) {
    // Without any display server SDL may still find a console driver and
    // grab the terminal; refuse early with a clear reason instead.
    if (!DisplayNamed()) {
        error = "neither DISPLAY nor WAYLAND_DISPLAY is set";
        return false;
    }
    // The game installs its own SIGINT/SIGTERM handlers before anything
    // starts; SDL's would replace them for a moment while the window opens.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return false;
    }
    return true;
}

}  // namespace

Window::Window() : impl(std::make_unique<Impl>()) {}

Window::~Window() { Close(); }

bool Window::DisplayAvailable() {
    std::string error;
    if (!StartVideo(error)) return false;
    // Drops only the start made above. With a window already open, SDL's count stays above zero
    // and video keeps running.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return true;
}

bool Window::DisplayConfigured() { return DisplayNamed(); }

bool Window::Open() { return Open(Options()); }

bool Window::Open(const Options& options) {
    // An open window is kept as it is, and the new options are ignored.
    if (isOpen()) return true;
    std::string error;
    if (!StartVideo(error)) {
        Log::Error("Window: no display available (" + error + "); run with --headless to play without a window");
        return false;
    }
    // Recorded before anything else can fail, so the Close calls below also stop SDL's video.
    impl->videoStarted = true;
    // SDL reads these attributes while creating the window and context, so they have to be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // Multisampling happens in the renderer's own framebuffer, so a quality
    // change applies without re-creating the window.
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    impl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    options.width, options.height, flags);
    if (!impl->window) {
        Log::Error(std::string("Window: cannot create the window (") + SDL_GetError() +
                   "); run with --headless to play without a window");
        Close();
        return false;
    }
    impl->context = SDL_GL_CreateContext(impl->window);
    if (!impl->context) {
        Log::Error(std::string("Window: no OpenGL 3.3 core context (") + SDL_GetError() +
                   "); run with --headless to play without a window");
        Close();
        return false;
    }
    SDL_GL_MakeCurrent(impl->window, impl->context);
    // The swap interval belongs to the context, and this one is new. Clearing the remembered rate
    // makes the next Present choose an interval again for any nonzero target.
    impl->appliedFrameRate = 0;
    RefreshScreenSize();
    // The window was created in this mode already. Screen is told before the listener is added, so
    // this call does not come back to ApplyFullScreen.
    Screen::SetFullScreen(options.fullScreen);
    impl->fullScreenListener = Screen::fullScreenChanged().AddListener([this](bool value) { ApplyFullScreen(value); });
    impl->gamepads.Start();
    Log::Info("Window: " + std::to_string(width()) + "x" + std::to_string(height()) + " opened");
    return true;
}

// Also cleans up after a half-finished Open and may be called repeatedly: handles are tested
// before they are freed and nulled afterwards.
void Window::Close() {
    if (renderSystem) {
        RenderSystem* system = renderSystem;
        // Cleared before the call, so anything that calls back into this window meanwhile finds no
        // render system attached.
        renderSystem = nullptr;
        // Frees the GL backend while its context still exists.
        system->AttachWindow(nullptr);
    }
    // The listener captures this window, so it must be gone before the window is.
    if (impl->fullScreenListener) Screen::fullScreenChanged().RemoveListener(impl->fullScreenListener);
    impl->fullScreenListener = 0;
    impl->gamepads.Stop();
    if (impl->context) SDL_GL_DeleteContext(impl->context);
    if (impl->window) SDL_DestroyWindow(impl->window);
    impl->context = nullptr;
    impl->window = nullptr;
    if (impl->videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    impl->videoStarted = false;
}

bool Window::isOpen() const { return impl->window && impl->context; }

void Window::DetachRenderSystem(RenderSystem* system) {
    // A system that is not the attached one changes nothing, so a late detach cannot disconnect
    // its successor.
    if (renderSystem == system) renderSystem = nullptr;
}

// Counts drawable pixels, which on a high-DPI display can exceed the size the window was opened
// with. Without a window it is 0.
int Window::width() const {
    int w = 0, h = 0;
    if (impl->window) SDL_GL_GetDrawableSize(impl->window, &w, &h);
    return w;
}

int Window::height() const {
    int w = 0, h = 0;
    if (impl->window) SDL_GL_GetDrawableSize(impl->window, &w, &h);
    return h;
}

void Window::RefreshScreenSize() {
    const int w = width(), h = height();
    // A zero size is not passed on, so Screen keeps its last usable one.
    if (w > 0 && h > 0) Screen::SetSize(w, h);
}

void Window::PumpEvents() {
    if (!isOpen()) return;
    int windowW = 0, windowH = 0;
    SDL_GetWindowSize(impl->window, &windowW, &windowH);
    const int drawH = height();
    // SDL reports mouse positions in window units while the engine works in drawable pixels. A
    // window 1280 wide with a 2560 pixel drawable gives sx = 2. A zero window size falls back to 1
    // to avoid dividing by zero.
    const float sx = windowW > 0 ? static_cast<float>(width()) / windowW : 1.0f;
    const float sy = windowH > 0 ? static_cast<float>(drawH) / windowH : 1.0f;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) {
            Application::Quit();
            continue;
        }
        if (e.type == SDL_WINDOWEVENT) {
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) RefreshScreenSize();
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) Application::Quit();
            continue;
        }
        // Repeats are skipped, or holding F11 would keep toggling full screen. The event still
        // goes on to the input translators below.
        if (e.type == SDL_KEYDOWN && !e.key.repeat) HandleWindowKey(e.key.keysym.sym);
        // Gamepads get the first look; what they do not claim goes to keyboard and mouse input.
        if (impl->gamepads.Translate(e)) continue;
        SdlInput::Translate(e, drawH, sx, sy);
    }
}

void Window::HandleWindowKey(int key) {
    if (key == SDLK_F11) Screen::SetFullScreen(!Screen::fullScreen());
    if (key == SDLK_F12) SaveScreenshotToDataFolder();
}

void Window::SetFullScreen(bool value) { Screen::SetFullScreen(value); }

bool Window::fullScreen() const {
    // SDL's desktop full-screen flag includes the plain full-screen bit, so this nonzero test
    // accepts either kind.
    return impl->window && (SDL_GetWindowFlags(impl->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void Window::ApplyFullScreen(bool value) {
    if (!impl->window) return;
    if (SDL_SetWindowFullscreen(impl->window, value ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        Log::Warning(std::string("Window: cannot change full screen: ") + SDL_GetError());
    // Updates Screen at once, without waiting for the size event to be pumped. It also runs after
    // a failure, when it reports the size the window still has.
    RefreshScreenSize();
}

void Window::Present() {
    if (!isOpen()) return;
    const int target = Application::targetFrameRate();
    // The swap interval is touched only when the target changes, not on each frame.
    if (target != impl->appliedFrameRate) {
        impl->appliedFrameRate = target;
        // Vsync paces an unlimited frame rate; an explicit rate paces itself.
        impl->vsync = target <= 0 && SDL_GL_SetSwapInterval(1) == 0;
        // With vsync left on, the swap would block as well and hold the rate to the display's.
        if (target > 0) SDL_GL_SetSwapInterval(0);
        impl->nextFrameAt = 0;
    }
    SDL_GL_SwapWindow(impl->window);
    if (target <= 0) return;
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    // At 60 frames a second and a counter of 10000000 ticks a second, the period is 166666 ticks.
    const Uint64 period = frequency / static_cast<Uint64>(target);
    const Uint64 now = SDL_GetPerformanceCounter();
    if (impl->nextFrameAt == 0 || now > impl->nextFrameAt + period) impl->nextFrameAt = now;  // fell behind: restart
    // Counts on from the previous deadline rather than from now, so a sleep that ends slightly
    // late shortens the next wait instead of adding up.
    impl->nextFrameAt += period;
    while (true) {
        const Uint64 t = SDL_GetPerformanceCounter();
        if (t >= impl->nextFrameAt) break;
        // Multiplied before dividing to keep the milliseconds. The result rounds down: 6.4 ms left
        // gives 6 and sleeps 5, while 1.9 gives 1 and spins.
        const Uint64 remainingMs = (impl->nextFrameAt - t) * 1000 / frequency;
        // Sleep most of the wait, spin the last millisecond for an even pace.
        if (remainingMs > 1) SDL_Delay(static_cast<Uint32>(remainingMs - 1));
    }
}

// A GL context can be current on one thread at a time, so the owning thread must call this before
// another can acquire it.
void Window::ReleaseContext() {
    if (isOpen()) SDL_GL_MakeCurrent(impl->window, nullptr);
}

// False means this thread has no usable context and must not draw or swap.
bool Window::AcquireContext() { return isOpen() && SDL_GL_MakeCurrent(impl->window, impl->context) == 0; }

void Window::SwapNow() {
    if (isOpen()) SDL_GL_SwapWindow(impl->window);
}

bool Window::CaptureFrame(Texture2D& out) {
    // Without an attached system, the current one is used, so capturing does not depend on
    // AttachWindow.
    RenderSystem* system = renderSystem ? renderSystem : RenderSystem::Current();
    if (!system) {
        Log::Error("Window.CaptureFrame: no render system");
        return false;
    }
    return system->CaptureFrame(out);
}

bool Window::SaveScreenshot(const std::filesystem::path& file) {
    RenderSystem* system = renderSystem ? renderSystem : RenderSystem::Current();
    if (!system) {
        Log::Error("Window.SaveScreenshot: no render system");
        return false;
    }
    return system->SaveScreenshot(file);
}

std::filesystem::path Window::SaveScreenshotToDataFolder() {
    const std::filesystem::path file = std::filesystem::path(Application::persistentDataPath()) / "Screenshots" /
                                       ("Screenshot_" + Clock::Now().ToString("yyyyMMdd_HHmmss") + ".png");
    // An empty path tells the caller that nothing was saved.
    return SaveScreenshot(file) ? file : std::filesystem::path();
}

std::unique_ptr<RenderBackend> Window::CreateBackend() {
    if (!isOpen()) return nullptr;
    // GL calls act on the calling thread's current context, so it has to be current before
    // Initialise. The backend must also be destroyed before Close deletes that context.
    SDL_GL_MakeCurrent(impl->window, impl->context);
    auto gl = std::make_unique<GlRenderer>();
    if (!gl->Initialise()) return nullptr;
    return gl;
}

}  // namespace fc
