#include "RenderTestSupport.h"

namespace fc::test {
namespace {

class QualityTest : public RenderTest {
protected:
    QualityTest() {
        auto presets = QualitySettings::DefaultPresets();
        presets[0].shadowResolution = 0;
        presets[1].shadowResolution = 1024;
        presets[2].shadowResolution = 2048;
        QualitySettings::SetPresets(presets);
        MakeCamera("Cam", {0, 5, -10}, {20, 0, 0});
        MakeBox("Crate", {0, 0.5f, 0});
    }
};

TEST_F(QualityTest, ThePresetSetsTheShadowMapTheRendererUses) {
    MakeSun({50, 30, 0});
    const int expected[] = {0, 1024, 2048, 0};
    const int levels[] = {0, 1, 2, 0};
    for (int i = 0; i < 4; ++i) {
        QualitySettings::SetQualityLevel(levels[i]);
        engine.Frame(0.02f);
        SCOPED_TRACE(QualitySettings::current().name);
        EXPECT_EQ(system->backend().shadowResolutionInUse(), expected[i]);
        EXPECT_EQ(system->lastFrameStats().shadowCasters, expected[i] ? 1 : 0);
    }
}

TEST_F(QualityTest, NoShadowsWithoutAShadowedSun) {
    QualitySettings::SetQualityLevel(2);
    Light* sun = MakeSun({50, 30, 0}, LightShadows::None);
    engine.Frame(0.02f);
    EXPECT_EQ(system->backend().shadowResolutionInUse(), 0);
    sun->shadows = LightShadows::Soft;
    engine.Frame(0.02f);
    EXPECT_EQ(system->backend().shadowResolutionInUse(), 2048);
    sun->SetEnabled(false);
    engine.Frame(0.02f);
    EXPECT_EQ(system->backend().shadowResolutionInUse(), 0);
}

TEST_F(QualityTest, CastersCountOnlyIfTheirShadowCanFallInTheShadowedPartOfTheView) {
    QualitySettings::SetQualityLevel(2);
    MakeSun({50, 0, 0});  // light travels down and ahead (+z)
    // Above the view, towards the sun: not visible, but its shadow lands ahead.
    MakeBox("Tower", {0, 30, 10});
    // Behind the camera: its shadow falls behind the camera too.
    MakeBox("Behind", {0, 4, -14});
    MakeBox("FarAway", {900, 0, 900});
    // Ahead, but beyond the shadow distance: nothing shows its shadow.
    MakeBox("BeyondShadows", {0, 0.5f, QualitySettings::current().shadowDistance + 60.0f});
    engine.Frame(0.02f);
    const RenderStats& s = system->lastFrameStats();
    EXPECT_EQ(s.visibleRenderers, 2);  // the crate and the one beyond the shadows
    EXPECT_EQ(s.shadowCasters, 2);     // the crate and the tower
}

TEST_F(QualityTest, CastersDrawTheirCoarseMeshes) {
    QualitySettings::SetQualityLevel(2);
    MakeSun({50, 30, 0});
    GameObject* ball = CreatePrimitive(scene(), PrimitiveType::Sphere, "Ball");
    ball->transform()->SetPosition({0, 1.0f, 2.0f});
    engine.Frame(0.02f);
    const RenderStats& s = system->lastFrameStats();
    EXPECT_EQ(s.shadowCasters, 2);
    EXPECT_LT(s.shadowTriangles, s.triangles) << "the shadow pass draws fewer triangles than the view";
}

}  // namespace
}  // namespace fc::test
