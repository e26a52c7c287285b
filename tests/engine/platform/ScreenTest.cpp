/*
 * Checks the static screen state: its defaults, its setters and the two events for size and full
 * screen. Setters announce only real changes, and refuse bad values with one warning each while
 * keeping the old value. The fixture resets the shared state around each test.
 */
#include "engine/platform/LogCapture.h"
#include "engine/platform/Screen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace fc {
namespace {

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override { Screen::Reset(); }
    void TearDown() override { Screen::Reset(); }
};

TEST_F(ScreenTest, StartsAtTheDefaults) {
    EXPECT_EQ(Screen::width(), 1280);
    EXPECT_EQ(Screen::height(), 720);
    EXPECT_GT(Screen::dpi(), 0.0f);
    EXPECT_FALSE(Screen::fullScreen());
    EXPECT_EQ(Screen::sleepTimeout(), SleepTimeout::SystemSetting);
    EXPECT_EQ(SleepTimeout::NeverSleep, -1);
    EXPECT_EQ(SleepTimeout::SystemSetting, -2);
}

TEST_F(ScreenTest, ResizeIsAnnouncedOnlyOnARealChange) {
    std::vector<std::pair<int, int>> seen;
    Screen::resized().AddListener([&](int w, int h) { seen.emplace_back(w, h); });
    Screen::SetSize(1920, 1080);
    Screen::SetSize(1920, 1080);
    // A change of one dimension is enough, and the event carries both.
    Screen::SetSize(800, 1080);
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{1920, 1080}, {800, 1080}}));
    EXPECT_EQ(Screen::width(), 800);
}

TEST_F(ScreenTest, BadValuesAreLoggedAndIgnored) {
    Screen::SetSize(1024, 768);
    Screen::SetDpi(144.0f);
    Screen::SetSleepTimeout(SleepTimeout::NeverSleep);
    // Opened after the valid calls, so the count covers just the five refused ones.
    LogCapture capture;
    Screen::SetSize(0, 600);
    // A bad pair is refused whole: the width stays 1024 even though 800 alone would be valid.
    Screen::SetSize(800, -1);
    Screen::SetDpi(0.0f);
    // NaN compares false with everything, so a test for `dpi <= 0` alone would let it through.
    Screen::SetDpi(std::nanf(""));
    Screen::SetSleepTimeout(-7);
    EXPECT_EQ(capture.Count(LogLevel::Warning), 5u);
    EXPECT_EQ(Screen::width(), 1024);
    EXPECT_EQ(Screen::height(), 768);
    EXPECT_EQ(Screen::dpi(), 144.0f);
    EXPECT_EQ(Screen::sleepTimeout(), SleepTimeout::NeverSleep);
}

TEST_F(ScreenTest, FullScreenChangeIsAnnouncedForTheWindow) {
    std::vector<bool> seen;
    Screen::fullScreenChanged().AddListener([&](bool on) { seen.push_back(on); });
    Screen::SetFullScreen(true);
    Screen::SetFullScreen(true);
    Screen::SetFullScreen(false);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace fc
