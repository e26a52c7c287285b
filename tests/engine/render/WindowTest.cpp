/*
 * Runs the OpenGL renderer, the window and its input against a real but hidden SDL window. The
 * fixture opens the window and attaches it to the render system, which swaps the null backend for
 * a GL one; without a display or a suitable context the tests are skipped. Tests then build a
 * scene, run frames or render a camera directly, and judge pixels read back, with loose limits
 * because drivers differ. Others push SDL events and follow them through PumpEvents to the input
 * state.
 */
#include "RenderTestSupport.h"

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputSubsystem.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Application.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Window.h"

#include <SDL.h>

#include <chrono>

namespace fc::test {
namespace {

// Runs only where a display is reachable (a desktop, or xvfb-run).
class WindowTest : public RenderTest {
protected:
    // A skip or a failed ASSERT here keeps the test body from running, so the tests can rely on an
    // open window and a GL backend. TearDown still runs.
    void SetUp() override {
        if (!Window::DisplayAvailable()) GTEST_SKIP() << "no display; run under xvfb-run to include these";
        Window::Options options;
        options.hidden = true;
        options.width = 320;
        options.height = 180;
        ASSERT_TRUE(window.Open(options));
        system->AttachWindow(&window);
        // Attaching can leave the null backend in place, so this can only be asked after
        // AttachWindow.
        if (system->backend().isNull()) GTEST_SKIP() << "the display offers no OpenGL 3.3 core context";
        // Input and the quit flag are global; clearing them last also discards whatever opening
        // the window caused.
        InputSystem::Reset();
        Application::ResetQuit();
    }

    void TearDown() override {
        InputSystem::Reset();
        Application::ResetQuit();
    }

    // Ground, a red crate, a few other shapes and a sun, seen from above and behind.
    void BuildScene() {
        GameObject* ground = CreatePrimitive(scene(), PrimitiveType::Plane, "Ground");
        ground->transform()->SetLocalScale({4, 1, 4});
        ground->GetComponent<MeshRenderer>()->sharedMaterial = SharedColourMaterial(Color(0.35f, 0.45f, 0.3f, 1));
        // The centre height is half of the 1.5 scale, so a unit cube stands on the ground.
        crate = MakeBox("Crate", {0, 0.75f, 0}, Color::red);
        crate->transform()->SetLocalScale({1.5f, 1.5f, 1.5f});
        const PrimitiveType others[] = {PrimitiveType::Sphere, PrimitiveType::Cylinder, PrimitiveType::Capsule,
                                        PrimitiveType::Cone};
        for (int i = 0; i < 4; ++i) {
            GameObject* go = CreatePrimitive(scene(), others[i]);
            // The four shapes stand at x = -4.5, -1.5, 1.5 and 4.5, in a row behind the crate as
            // the camera sees it.
            go->transform()->SetPosition({-4.5f + 3.0f * i, 1.0f, 4.0f});
            go->GetComponent<MeshRenderer>()->sharedMaterial = SharedColourMaterial(Color::HSVToRGB(0.15f * i, 0.7f, 0.9f));
        }
        sun = MakeSun({50, -30, 0});
        camera = MakeCamera("Main Camera", {0, 6, -9}, {30, 0, 0});
        camera->gameObject()->SetTag("MainCamera");
    }

    // A member of the derived class, so it is destroyed before the base fixture's engine, while
    // the render system it is attached to still exists.
    Window window;
    GameObject* crate = nullptr;
    Light* sun = nullptr;
    Camera* camera = nullptr;
};

// Estimates how varied an image is, to tell a drawn frame from a blank one. It expects three bytes
// per pixel and samples every 17th pixel, about 3400 of a 320 x 180 image.
int DistinctColours(const Texture2D& t) {
    std::vector<std::uint32_t> seen;
    const auto px = t.rawData();
    for (std::size_t i = 0; i + 2 < px.size(); i += 3 * 17) {
        // Keeps five bits per channel, so slight shading differences mostly count as one colour:
        // 200 and 206 both become 25.
        const std::uint32_t key = (px[i] >> 3) << 10 | (px[i + 1] >> 3) << 5 | (px[i + 2] >> 3);
        if (std::find(seen.begin(), seen.end(), key) == seen.end()) seen.push_back(key);
    }
    return static_cast<int>(seen.size());
}

TEST_F(WindowTest, TheSceneRendersIntoTheFramebuffer) {
    BuildScene();
    for (int i = 0; i < 3; ++i) engine.Frame(1.0f / 60.0f);
    EXPECT_STREQ(system->backend().name(), "opengl");
    EXPECT_EQ(Screen::width(), window.width());
    Texture2D shot;
    ASSERT_TRUE(window.CaptureFrame(shot));
    ASSERT_EQ(shot.width(), window.width());
    EXPECT_GT(DistinctColours(shot), 20) << "the frame looks blank";
    // The crate projects to the centre of the view.
    const Vector3 s = camera->WorldToScreenPoint(crate->transform()->position());
    // WorldToScreenPoint and GetPixel both count from the bottom left, so y needs no flip.
    const Color c = shot.GetPixel(int(s.x), int(s.y));
    // Shading darkens the red, so only a clear lead of red over green is asked for.
    EXPECT_GT(c.r, 0.35f);
    EXPECT_LT(c.g, 0.15f);
    // The top rows are sky.
    const Color sky = shot.GetPixel(shot.width() / 2, shot.height() - 2);
    EXPECT_GT(sky.b, sky.r);
}

TEST_F(WindowTest, ACameraRendersIntoARenderTextureAndReadsBack) {
    BuildScene();
    RenderTexture rt(128, 96, 16);
    camera->targetTexture = &rt;
    // Draws this one camera at once, without an engine frame.
    camera->Render();
    Texture2D photo;
    ASSERT_TRUE(rt.ReadPixels(photo));
    EXPECT_GT(DistinctColours(photo), 20);
    const Vector3 s = camera->WorldToScreenPoint(crate->transform()->position());
    // With a target texture set, the projected point must be in the target's 128 x 96 pixels, not
    // the window's, to land on the crate here.
    const Color c = photo.GetPixel(int(s.x), int(s.y));
    EXPECT_GT(c.r, 0.35f);
    EXPECT_LT(c.g, 0.15f);
}

TEST_F(WindowTest, TheSunsShadowMapDarkensTheGroundBehindTheCrate) {
    BuildScene();
    sun->transform()->SetEulerAngles({55, 90, 0});  // light travels towards +x
    RenderTexture rt(160, 160, 24);
    camera->targetTexture = &rt;
    camera->transform()->SetPosition({0, 20, 0});
    camera->transform()->SetEulerAngles({90, 0, 0});
    // With the light 55 degrees below the horizontal, a crate 1.5 high throws a shadow 1.5 / tan
    // 55 = 1.05 long. It runs from the crate's edge at x = 0.75 to about 1.8, so 1.6 lies inside
    // it.
    const Vector3 shade = camera->WorldToScreenPoint({1.6f, 0, 0});
    // Renders the same view at a given level and returns the ground colour at that spot. Both
    // calls set the player's level, so the lighting mode is the same for the two colours compared.
    auto groundAt = [&](int level) {
        QualitySettings::SetPlayerQualityLevel(level);  // wins over a software rasteriser's cap
        camera->Render();
        Texture2D out;
        EXPECT_TRUE(rt.ReadPixels(out));
        return out.GetPixel(int(shade.x), int(shade.y));
    };
    const Color lit = groundAt(0);  // "Low": no shadow map
    EXPECT_EQ(system->backend().shadowResolutionInUse(), 0);
    const Color shaded = groundAt(2);
    EXPECT_EQ(system->backend().shadowResolutionInUse(), QualitySettings::Preset(2).shadowResolution);
    // Ambient light still reaches the shadow, so it is compared with the lit ground instead of
    // with black.
    EXPECT_LT(shaded.grayscale(), lit.grayscale() * 0.8f);
}

TEST_F(WindowTest, MultisamplingFollowsTheQualityPreset) {
    BuildScene();
    // The sample count is known only to the GL class, not to the general backend interface.
    auto* gl = dynamic_cast<GlRenderer*>(&system->backend());
    ASSERT_NE(gl, nullptr);
    QualitySettings::SetPlayerQualityLevel(0);  // 0 samples
    // The frame is what makes the renderer pick up the new preset.
    engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(gl->msaaSamplesInUse(), 0);
    QualitySettings::SetPlayerQualityLevel(2);
    engine.Frame(1.0f / 60.0f);
    // A driver may grant fewer samples than requested, so anything from 2 up is accepted.
    EXPECT_GE(gl->msaaSamplesInUse(), 2) << "4x requested";
    Texture2D shot;
    // Reading back must also work when the frame was drawn with several samples per pixel.
    EXPECT_TRUE(window.CaptureFrame(shot));
    EXPECT_GT(DistinctColours(shot), 20);
}

TEST_F(WindowTest, TheDriversTierDecidesTheLightingAndCapsTheGamesPresetButNotThePlayers) {
    auto* gl = dynamic_cast<GlRenderer*>(&system->backend());
    ASSERT_NE(gl, nullptr);
    // The test runs on either kind of driver, so the expected values below branch on this.
    const bool software = gl->tier().softwareRasteriser;
    EXPECT_EQ(software, RenderTier::IsSoftwareRasteriser(gl->contextDescription()));
    EXPECT_EQ(gl->lightingMode(), software ? LightingMode::PerVertex : LightingMode::PerPixel);
    QualitySettings::SetQualityLevel(2);  // the game's choice (the splash's device tier)
    // Level 2 is requested, but on a software rasteriser the ceiling brings the level in force
    // down to 0.
    EXPECT_EQ(QualitySettings::GetQualityLevel(), software ? 0 : 2);
    EXPECT_NE(gl->description().find(software ? "software-rasteriser tier" : "lit per pixel"), std::string::npos);
    QualitySettings::SetPlayerQualityLevel(1);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
    EXPECT_EQ(gl->lightingMode(), LightingMode::PerPixel) << "the player's preset is drawn as on a GPU";
    // Closing replaces the GL backend, so gl must not be used after this line.
    window.Close();
    EXPECT_FALSE(QualitySettings::qualityCeiling().has_value()) << "the cap goes with the renderer";
}

// Shapes in four colours of one material kind: one instanced call per mesh,
// each drawn in its own colour, lit alike per pixel and per vertex.
TEST_F(WindowTest, MaterialsThatDifferOnlyInColourShareOneCallAndKeepTheirColours) {
    RenderSettings::ambientLight = Color(0.3f, 0.3f, 0.3f);
    MakeSun({50, -30, 0});
    // With no rotation the camera looks along +z, straight at the boxes at z = 0.
    camera = MakeCamera("Main Camera", {0, 0, -10});
    const Color colours[] = {Color::red, Color::green, Color::blue, Color(1.0f, 1.0f, 0.0f)};
    std::vector<GameObject*> boxes;
    for (int i = 0; i < 4; ++i) boxes.push_back(MakeBox("Box" + std::to_string(i), {-4.5f + 3.0f * i, 0, 0}, colours[i]));
    auto* gl = dynamic_cast<GlRenderer*>(&system->backend());
    ASSERT_NE(gl, nullptr);
    // A player's level lifts any software cap, so both passes run under the same preset on every
    // driver.
    QualitySettings::SetPlayerQualityLevel(0);
    for (LightingMode mode : {LightingMode::PerPixel, LightingMode::PerVertex}) {
        SCOPED_TRACE(mode == LightingMode::PerPixel ? "per pixel" : "per vertex");
        // Overrides the tier's choice, so both shader paths are tested whatever the driver.
        gl->SetLightingMode(mode);
        engine.Frame(1.0f / 60.0f);
        EXPECT_EQ(system->lastFrameStats().drawCalls, 1 + 1) << "one run of boxes, then the sky";
        Texture2D shot;
        ASSERT_TRUE(window.CaptureFrame(shot));
        for (int i = 0; i < 4; ++i) {
            const Vector3 p = camera->WorldToScreenPoint(boxes[i]->transform()->position());
            const Color c = shot.GetPixel(int(p.x), int(p.y));
            // Lit from the front-left: bright in its own colour, never black.
            EXPECT_GT(c.maxColorComponent(), 0.45f) << i;
            // Each comparison gives 0 or 1, and a tolerance of 0 demands that they agree: the
            // yellow box must show red and green but no blue.
            EXPECT_NEAR(c.r > 0.3f, colours[i].r > 0.5f, 0) << i;
            EXPECT_NEAR(c.g > 0.3f, colours[i].g > 0.5f, 0) << i;
            EXPECT_NEAR(c.b > 0.3f, colours[i].b > 0.5f, 0) << i;
        }
    }
}

TEST_F(WindowTest, TheFirstFramesWarmUpTheVariantsOfThePresetInUse) {
    auto* gl = dynamic_cast<GlRenderer*>(&system->backend());
    ASSERT_NE(gl, nullptr);
    // Read before any frame has run, as the later checks are measured against it.
    const int pending = gl->warmUpsPending();
    EXPECT_GT(pending, 0);
    const int built = gl->surfaceVariantsBuilt();
    engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(gl->warmUpsPending(), pending) << "the first frame is presented without waiting";
    // One frame per pending item must be enough, so each of these frames has to finish at least
    // one.
    for (int i = 0; i < pending; ++i) engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(gl->warmUpsPending(), 0);
    EXPECT_GT(gl->surfaceVariantsBuilt(), built);
}

// A scene whose builder takes `seconds` (a large level).
void RegisterSlowScene(const char* name, double seconds) {
    // The builder runs later, inside a frame, so seconds is captured by value.
    SceneManager::RegisterScene(name, [seconds](Scene& scene) {
        const auto until = std::chrono::steady_clock::now() +
                           std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
        // Spins instead of sleeping, so the thread stays as busy as in a real build. With 0
        // seconds the loop ends at once.
        while (std::chrono::steady_clock::now() < until) {
        }
        CreatePrimitive(scene, PrimitiveType::Box, "BuiltLate");
    });
}

TEST_F(WindowTest, ALongSceneBuildKeepsTheScreenAnimatedAndDrawingGoesOnAfterIt) {
    BuildScene();
    engine.Frame(1.0f / 60.0f);
    // Far shorter than the 0.4 s build, which leaves ample time for at least one loading frame.
    system->loadingAnimationDelay = 0.05f;
    RegisterSlowScene("SlowLevel", 0.4);
    // Only requests the load; the next engine frame carries it out. That unloads the old scene, so
    // crate, sun and camera must not be used after it.
    SceneManager::LoadScene("SlowLevel");
    engine.Frame(1.0f / 60.0f);  // unloads, builds for 0.4 s, loads
    EXPECT_NE(GameObject::Find("BuiltLate"), nullptr);
    EXPECT_GE(system->loadingFramesShown(), 1) << "frames presented while the scene was built";
    // The main thread has the context back: the new scene draws.
    camera = MakeCamera("After", {0, 1, -5});
    engine.Frame(1.0f / 60.0f);
    Texture2D shot;
    ASSERT_TRUE(window.CaptureFrame(shot));
    // The new scene holds a single box, so far fewer colours are expected than in the full scene.
    EXPECT_GT(DistinctColours(shot), 5);
}

TEST_F(WindowTest, AQuickSceneLoadShowsNoLoadingAnimation) {
    BuildScene();
    engine.Frame(1.0f / 60.0f);
    system->loadingAnimationDelay = 5.0f;  // far longer than this load takes
    RegisterSlowScene("QuickLevel", 0.0);
    SceneManager::LoadScene("QuickLevel");
    engine.Frame(1.0f / 60.0f);
    EXPECT_NE(GameObject::Find("BuiltLate"), nullptr);
    EXPECT_EQ(system->loadingFramesShown(), 0);
    engine.Frame(1.0f / 60.0f);
    Texture2D shot;
    // This scene has no camera, so the test asks only that a frame can still be captured.
    EXPECT_TRUE(window.CaptureFrame(shot));
}

TEST_F(WindowTest, MouseEventsReachTheInputFeedWithTheOriginAtTheBottomLeft) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    e.button.x = 30;
    e.button.y = 40;
    e.button.windowID = 0;
    SDL_PushEvent(&e);
    window.PumpEvents();
    // Takes the input snapshot, so it must follow PumpEvents or the click would be missing from
    // it.
    InputSystem::BeginFrame(1.0f / 60.0f);
    ASSERT_EQ(Input::touchCount(), 1);
    // The event is in window units of a 180-high window, while input is in pixels; the ratio
    // covers high-density displays.
    const float scale = static_cast<float>(window.height()) / 180.0f;
    EXPECT_NEAR(Input::GetTouch(0).position.x, 30.0f * scale, 1.0f);
    // SDL counts y from the top. At scale 1 the click at y = 40 becomes 180 - 40 = 140.
    EXPECT_NEAR(Input::GetTouch(0).position.y, window.height() - 40.0f * scale, 1.0f);
}

// The renderer pumps the window before the input snapshot, so a click is seen
// by the frame that follows it, not one frame later.
TEST_F(WindowTest, AClickReachesTheNextFramesUpdate) {
    struct Watcher : Behaviour {
        std::vector<int> pressedFrames;
        void Update() override {
            if (Input::GetMouseButtonDown(0)) pressedFrames.push_back(Time::frameCount);
        }
    };
    // The fixture adds only the render system, and without this subsystem no frame would read the
    // input.
    engine.GetOrAddSubsystem<InputSubsystem>();
    Watcher* watcher = GameObject::Create("Watcher")->AddComponent<Watcher>();
    engine.Frame(1.0f / 60.0f);  // Start
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    e.button.x = 30;
    e.button.y = 40;
    SDL_PushEvent(&e);
    // Predicts the number of the frame that should see the click, as the count rises by one per
    // frame.
    const int next = Time::frameCount + 1;
    engine.Frame(1.0f / 60.0f);
    // A second frame shows that the press is reported once: the list must hold exactly one entry.
    engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(watcher->pressedFrames, std::vector<int>{next});
}

TEST_F(WindowTest, ClosingTheWindowAsksTheApplicationToQuit) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    // Pushing only queues the event; the quit request appears when the window pumps it.
    EXPECT_FALSE(Application::isQuitting());
    window.PumpEvents();
    EXPECT_TRUE(Application::isQuitting());
}

TEST_F(WindowTest, ClosingTheWindowFallsBackToTheNullRenderer) {
    window.Close();
    EXPECT_TRUE(system->backend().isNull());
    // The render system must also let go of the window, or the next frame would still try to
    // present to it.
    EXPECT_EQ(system->window(), nullptr);
    engine.Frame(1.0f / 60.0f);  // still renders, headless
}

}  // namespace
}  // namespace fc::test
