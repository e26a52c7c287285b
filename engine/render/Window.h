#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace fc {

class RenderBackend;
class RenderSystem;
class Texture2D;

// The desktop window: an SDL2 window with an OpenGL 3.3 core context. It owns
// the OS event loop and turns its events into the input feed (mouse = touch,
// keys, typed text, game controllers), Screen size changes and Application::Quit on close.
//
//     Window window;
//     if (!window.Open()) { /* no display: suggest --headless */ }
//     engine.GetOrAddSubsystem<RenderSystem>()->AttachWindow(&window);
//
// Keys of its own: F11 toggles full screen, F12 saves a screenshot PNG in
// "<data folder>/Screenshots". Frame pacing follows
// Application::targetFrameRate (-1: vsync; n > 0: sleep to n frames a second).
class Window {
public:
    struct Options {
        std::string title = "Frontline Convoy";
        int width = 1280;
        int height = 720;
        bool resizable = true;
        bool fullScreen = false;
        bool hidden = false;  // tests and benchmarks
    };

    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // False, with one clear log line, when there is no display or no OpenGL
    // 3.3 context can be made.
    bool Open();
    bool Open(const Options& options);
    void Close();
    bool isOpen() const;

    // Drains the OS event queue into the input feed. RenderSystem calls it at
    // the start of each frame once attached.
    void PumpEvents();
    // Swaps buffers, then waits out the rest of the frame when a target frame
    // rate is set. RenderSystem calls it after drawing.
    void Present();

    // The GL context moves between threads through these: the thread that
    // has it lets go (ReleaseContext), another takes it (AcquireContext),
    // presents (SwapNow: no frame pacing) and lets go again. RenderSystem's
    // loading animation draws this way while the main thread builds a scene.
    void ReleaseContext();
    bool AcquireContext();
    void SwapNow();

    void SetFullScreen(bool fullScreen);
    bool fullScreen() const;
    // Drawable size in pixels.
    int width() const;
    int height() const;

    // What is on screen now (all screen cameras and the UI), as RGB8.
    bool CaptureFrame(Texture2D& out);
    bool SaveScreenshot(const std::filesystem::path& file);
    // "<data folder>/Screenshots/Screenshot_yyyyMMdd_HHmmss.png"; the F12 key.
    std::filesystem::path SaveScreenshotToDataFolder();

    // An OpenGL backend on this window's context, or null (logged).
    std::unique_ptr<RenderBackend> CreateBackend();

    // Whether a window could be opened at all (a display is reachable).
    // Starts and stops SDL's video, which costs tens of milliseconds.
    static bool DisplayAvailable();
    // Whether a display is named at all (on Linux: DISPLAY, WAYLAND_DISPLAY or
    // SDL_VIDEODRIVER is set); costs nothing. A start-up check before Open.
    static bool DisplayConfigured();

private:
    friend class RenderSystem;
    void AttachRenderSystem(RenderSystem* system) { renderSystem = system; }
    void DetachRenderSystem(RenderSystem* system);
    void HandleWindowKey(int sdlKey);
    void ApplyFullScreen(bool value);
    void RefreshScreenSize();

    struct Impl;
    std::unique_ptr<Impl> impl;
    RenderSystem* renderSystem = nullptr;
};

}  // namespace fc
