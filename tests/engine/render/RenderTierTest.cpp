/*
 * Checks how a driver's renderer name selects a RenderTier, and how that tier limits global
 * quality and picks the lighting mode. Apply sets a ceiling on the game's preset, a player's
 * preset overrides it, and Withdraw lifts it again.
 */
#include "RenderTestSupport.h"

#include "engine/render/RenderTier.h"

namespace fc::test {
namespace {

TEST(RenderTierTest, SoftwareRasterisersAreKnownByTheirNames) {
    // The AMD name contains "LLVM" too, so that word alone must not mark a software rasteriser. An
    // empty name counts as hardware.
    const std::pair<const char*, bool> cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Mesa X11 (swrast)", true},
        {"Software Rasterizer", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", false},
        {"", false},
    };
    for (const auto& [name, software] : cases) {
        EXPECT_EQ(RenderTier::IsSoftwareRasteriser(name), software) << name;
        const RenderTier tier = RenderTier::For(name);
        EXPECT_EQ(tier.Lighting(), software ? LightingMode::PerVertex : LightingMode::PerPixel) << name;
    }
}

// Apply changes global quality settings, so these tests need the resets in RenderTest.
class RenderTierApplyTest : public RenderTest {};

TEST_F(RenderTierApplyTest, TheSoftwareTierCapsTheGamesPresetUntilWithdrawnAndLogsOnce) {
    // Hides the fixture's member of the same name.
    LogCapture logs;
    const RenderTier software = RenderTier::For("llvmpipe (LLVM 15.0.6, 256 bits)");
    QualitySettings::SetQualityLevel(1);
    software.Apply();
    EXPECT_EQ(QualitySettings::current().name, "Low");
    software.Apply();
    EXPECT_LE(logs.Count(LogLevel::Info, "software rasteriser"), 1u);
    EXPECT_NE(software.Describe().find("preset capped at Low"), std::string::npos);
    // The player's preset wins over the whole tier: drawn as on a GPU.
    QualitySettings::SetPlayerQualityLevel(1);
    EXPECT_EQ(QualitySettings::current().name, "Medium");
    // Lighting() is worked out at each call: the same const tier changes its answer with the
    // player's preset.
    EXPECT_EQ(software.Lighting(), LightingMode::PerPixel);
    EXPECT_NE(software.Describe().find("the player's preset kept"), std::string::npos);
    QualitySettings::SetPlayerQualityLevel(std::nullopt);
    EXPECT_EQ(software.Lighting(), LightingMode::PerVertex);
    software.Withdraw();
    // The game's level 1 was only capped, not overwritten, so it returns.
    EXPECT_EQ(QualitySettings::current().name, "Medium");

    const RenderTier gpu = RenderTier::For("Mesa Intel(R) UHD Graphics 620");
    gpu.Apply();
    EXPECT_FALSE(QualitySettings::qualityCeiling().has_value());
    EXPECT_NE(gpu.Describe().find("lit per pixel"), std::string::npos);
}

}  // namespace
}  // namespace fc::test
