#include "app/CommandLine.h"
#include "app/GameHost.h"

#include "engine/render/Texture2D.h"
#include "engine/render/Window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fc {
namespace {

float Distance(const Color& a, const Color& b) {
    return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
}

// The whole game host in a real window (Xvfb in CI), driven by a script that
// screenshots the demo scene, clicks its button and screenshots again.
TEST(DemoWindowScriptTest, TheScriptedClickChangesTheButtonOnScreen) {
    if (!Window::DisplayAvailable()) GTEST_SKIP() << "no display";
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "fc-demo-window-script";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string before = (dir / "before.png").string();
    const std::string after = (dir / "after.png").string();
    {
        std::ofstream script(dir / "demo.txt");
        script << "wait 0.5\nscreenshot " << before << "\nclick DemoButton\nexpect-text DemoButton/Label \"Deployed\"\n"
               << "frames 2\nscreenshot " << after << "\n";
    }
    LaunchOptions options;
    options.scene = "Demo";
    options.dataDir = (dir / "data").string();
    options.scriptPath = (dir / "demo.txt").string();
    std::ostringstream out, err;
    GameHost host(options, out, err);
    ASSERT_EQ(host.Run(), 0) << out.str() << err.str();
    EXPECT_NE(out.str().find("1 passed, 0 failed"), std::string::npos) << out.str();

    Texture2D first, second;
    ASSERT_TRUE(first.LoadFromFile(before));
    ASSERT_TRUE(second.LoadFromFile(after));
    ASSERT_EQ(first.width(), 1280);
    // Not blank: sky above, ground below.
    EXPECT_GT(Distance(first.GetPixel(640, 710), first.GetPixel(640, 10)), 0.2f);
    // Inside the button (bottom left), beside its label.
    EXPECT_GT(Distance(first.GetPixel(60, 70), second.GetPixel(60, 70)), 0.3f);
}

}  // namespace
}  // namespace fc
