#include "content/demo/DemoScene.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/input/InputSubsystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture2D.h"
#include "engine/render/Window.h"
#include "engine/ui/ScreenSubsystems.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiQuery.h"
#include "engine/ui/UiRenderSystem.h"

#include <gtest/gtest.h>

#include <cmath>

namespace fc {
namespace {

float Distance(const Color& a, const Color& b) {
    return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
}

// The demo scene in a real window (Xvfb in CI): the frame is not blank, and a
// scripted click on the button changes the button's pixels.
TEST(DemoSceneWindowTest, RendersAndTheClickedButtonChangesColour) {
    if (!Window::DisplayAvailable()) GTEST_SKIP() << "no display";
    Window window;
    Window::Options options;
    options.hidden = false;
    ASSERT_TRUE(window.Open(options));
    {
        Engine engine;
        RenderSystem* render = InstallScreenSubsystems(engine, &window);
        SceneManager::RegisterScene("Demo", BuildDemoScene);
        SceneManager::LoadScene("Demo");
        for (int i = 0; i < 10; ++i) engine.Frame(1.0f / 60.0f);

        Texture2D before;
        ASSERT_TRUE(render->CaptureFrame(before));
        ASSERT_GT(before.width(), 0);
        // Not blank: the sky at the top differs from the ground at the bottom.
        EXPECT_GT(Distance(before.GetPixel(before.width() / 2, before.height() - 5),
                           before.GetPixel(before.width() / 2, 5)), 0.2f);

        GameObject* button = UiQuery::FindObject("DemoButton");
        ASSERT_NE(button, nullptr);
        auto centre = UiQuery::ScreenCenter(button);
        ASSERT_TRUE(centre.has_value());
        // Sample beside the label text, inside the button.
        const int x = static_cast<int>(centre->x) - 90;
        const int y = static_cast<int>(centre->y);
        const Color idle = before.GetPixel(x, y);

        ASSERT_TRUE(UiQuery::Click(button));
        for (int i = 0; i < 3; ++i) engine.Frame(1.0f / 60.0f);
        Texture2D after;
        ASSERT_TRUE(render->CaptureFrame(after));
        EXPECT_GT(Distance(idle, after.GetPixel(x, y)), 0.3f)
            << "button pixel stayed " << idle.r << "," << idle.g << "," << idle.b;
    }
}

}  // namespace
}  // namespace fc
