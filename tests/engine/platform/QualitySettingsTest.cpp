/*
 * Checks the quality settings through their static interface: the built-in presets, the level in
 * use and the event that reports a change of that level. The level comes from three inputs, namely
 * the game's choice, an optional ceiling and an optional player's choice, and the tests set these
 * in different orders and compare the outcome. All of this is state shared by the whole process,
 * so the fixture resets it before and after each test. Listeners are added after any setup that
 * should not be recorded.
 */
#include "engine/platform/LogCapture.h"
#include "engine/platform/QualitySettings.h"
#include "tests/support/TestExpectations.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace fc {
namespace {

class QualitySettingsTest : public ::testing::Test {
protected:
    void SetUp() override { QualitySettings::Reset(); }
    void TearDown() override { QualitySettings::Reset(); }
};

TEST_F(QualitySettingsTest, PresetsRiseFromLowToHigh) {
    EXPECT_EQ(QualitySettings::names(), (std::vector<std::string>{"Low", "Medium", "High"}));
    EXPECT_EQ(QualitySettings::Preset(0).shadowResolution, 0);  // Low has no shadows
    // Starts at 1 because each preset is compared with the one just below it.
    for (int i = 1; i < QualitySettings::count(); ++i) {
        const QualityPreset& lower = QualitySettings::Preset(i - 1);
        const QualityPreset& higher = QualitySettings::Preset(i);
        EXPECT_GT(higher.shadowResolution, lower.shadowResolution);
        EXPECT_GT(higher.shadowDistance, lower.shadowDistance);
        EXPECT_GT(higher.drawDistance, lower.drawDistance);
        // Neighbouring presets may share a sample count, so only a drop fails here, while the
        // values above must rise strictly.
        EXPECT_GE(higher.msaaSamples, lower.msaaSamples);
        // This number runs the other way: a better preset has an equal or smaller value.
        EXPECT_LE(higher.textureQuality, lower.textureQuality);
        EXPECT_GT(higher.particleBudget, lower.particleBudget);
    }
}

TEST_F(QualitySettingsTest, ChangingTheLevelRaisesTheEventOnlyOnAChange) {
    std::vector<int> seen;
    QualitySettings::qualityLevelChanged().AddListener([&](int level) { seen.push_back(level); });
    // The starting level is read, not assumed, so setting it again is a true repeat and must raise
    // nothing. The expected {2, 0} does rely on the start not being 2.
    const int start = QualitySettings::GetQualityLevel();
    QualitySettings::SetQualityLevel(start);
    QualitySettings::SetQualityLevel(2);
    QualitySettings::SetQualityLevel(0);
    EXPECT_EQ(seen, (std::vector<int>{2, 0}));
    EXPECT_EQ(QualitySettings::current().name, "Low");
}

TEST_F(QualitySettingsTest, OutOfRangeLevelsAreClampedAndLogged) {
    struct Case {
        int asked, got;
    };
    // With three presets the valid levels are 0 to 2, so 3 and 99 both end at 2 and negatives at
    // 0. The smallest int is written as a subtraction because 2147483648 does not fit in an int
    // literal.
    for (const Case c : {Case{-1, 0}, Case{3, 2}, Case{99, 2}, Case{-2147483647 - 1, 0}}) {
        LogCapture capture;
        QualitySettings::SetQualityLevel(c.asked);
        EXPECT_EQ(QualitySettings::GetQualityLevel(), c.got) << c.asked;
        EXPECT_EQ(capture.Count(LogLevel::Warning, "outside"), 1u) << c.asked;
        // Preset clamps its index by the same rule, so Preset(99) is the same entry as Preset(2).
        EXPECT_EQ(QualitySettings::Preset(c.asked).name, QualitySettings::Preset(c.got).name);
    }
}

TEST_F(QualitySettingsTest, ReplacedPresetsKeepTheLevelValid) {
    test::ExpectErrorLog("an empty preset list was refused");
    QualitySettings::SetQualityLevel(2);
    std::vector<int> seen;
    QualitySettings::qualityLevelChanged().AddListener([&](int level) { seen.push_back(level); });
    LogCapture capture;
    // An empty list would leave no valid level at all, so it is refused and the three old presets
    // stay.
    QualitySettings::SetPresets({});
    EXPECT_EQ(capture.Count(LogLevel::Error, "empty"), 1u);
    EXPECT_EQ(QualitySettings::count(), 3);
    // With one preset left, level 2 is no longer an index into the list, so it falls to 0 and the
    // event is raised once. The single entry in `seen` also shows that the refused list raised
    // nothing.
    QualitySettings::SetPresets({{"Only", 512, 20.0f, 200.0f, 0, 1, 100}});
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    EXPECT_EQ(QualitySettings::current().name, "Only");
    EXPECT_EQ(seen, std::vector<int>{0});
}

TEST_F(QualitySettingsTest, TheCeilingLowersTheGamesChoiceAndThePlayersChoiceWinsOverBoth) {
    std::vector<int> seen;
    QualitySettings::qualityLevelChanged().AddListener([&](int level) { seen.push_back(level); });
    struct Step {
        const char* what;
        std::function<void()> act;
        int level;
    };
    // The steps build on each other, so their order matters. The player's choice is used as it is;
    // without one, the level is the lower of the game's choice and the ceiling. The game's Medium
    // is remembered under a ceiling of 0, which is why lifting the ceiling gives 1 with no new
    // request.
    const Step steps[] = {
        {"the game picks High", [] { QualitySettings::SetQualityLevel(2); }, 2},
        {"a software rasteriser caps at Low", [] { QualitySettings::SetQualityCeiling(0); }, 0},
        {"the game asks for Medium again", [] { QualitySettings::SetQualityLevel(1); }, 0},
        {"the player picks High", [] { QualitySettings::SetPlayerQualityLevel(2); }, 2},
        {"the game's later choice does not move it", [] { QualitySettings::SetQualityLevel(0); }, 2},
        {"the player lets go", [] { QualitySettings::SetPlayerQualityLevel(std::nullopt); }, 0},
        {"the game asks for Medium", [] { QualitySettings::SetQualityLevel(1); }, 0},
        {"the ceiling is lifted", [] { QualitySettings::SetQualityCeiling(std::nullopt); }, 1},
        {"a ceiling above the choice changes nothing", [] { QualitySettings::SetQualityCeiling(2); }, 1},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(QualitySettings::GetQualityLevel(), step.level) << step.what;
        EXPECT_EQ(QualitySettings::current().name, QualitySettings::Preset(step.level).name) << step.what;
    }
    // Nine steps give five events: the levels run 2, 0, 0, 2, 2, 0, 0, 1, 1, and the repeats are
    // silent.
    EXPECT_EQ(seen, (std::vector<int>{2, 0, 2, 0, 1})) << "raised only on a change of the level in use";
    QualitySettings::Reset();
    EXPECT_FALSE(QualitySettings::playerQualityLevel().has_value());
    EXPECT_FALSE(QualitySettings::qualityCeiling().has_value());
}

TEST_F(QualitySettingsTest, APlayersLevelOutsideThePresetsIsClampedAndLogged) {
    LogCapture capture;
    QualitySettings::SetPlayerQualityLevel(7);
    // The clamped level is what gets stored, so the player's choice reads back as 2 and not as the
    // 7 asked for.
    EXPECT_EQ(QualitySettings::playerQualityLevel(), 2);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
    EXPECT_EQ(capture.Count(LogLevel::Warning, "outside"), 1u);
}

}  // namespace
}  // namespace fc
