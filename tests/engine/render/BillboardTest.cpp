/*
 * Counts, sorts and captures the billboards that live particles turn into. The fixture sets up one
 * camera and one quiet particle system, so the particles come from the tests' own Emit calls.
 * Three tests run an engine frame and then read its statistics or a captured picture; the last
 * also builds a draw list directly to look at its order.
 */
#include "RenderTestSupport.h"

#include "engine/core/Layers.h"
#include "engine/render/DrawListBuilder.h"
#include "engine/render/ParticleSystem.h"

namespace fc::test {
namespace {

// Particles that stay where they are born, 5 m in front of the camera.
class BillboardTest : public RenderTest {
protected:
    // With playOnAwake off and a rate of zero nothing is emitted by itself, and a 30 s lifetime
    // outlasts the few short frames the tests run.
    BillboardTest() {
        Screen::SetSize(64, 64);
        camera = MakeCamera("Cam", {0, 1, -5});
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = Color::black;
        GameObject* go = scene().CreateGameObject("Burst");
        go->transform()->SetPosition({0, 1, 0});
        burst = go->AddComponent<ParticleSystem>();
        burst->main.playOnAwake = false;
        burst->main.startSpeed = 0.0f;
        burst->main.startSize = 1.5f;
        burst->main.startLifetime = 30.0f;
        burst->main.startColor = Color(1.0f, 0.6f, 0.1f, 1.0f);
        burst->emission.rateOverTime = 0.0f;
        burst->shape.enabled = false;
        burst->render.additive = true;
    }

    Camera* camera = nullptr;
    ParticleSystem* burst = nullptr;
};

TEST_F(BillboardTest, EveryLiveParticleInViewBecomesABillboard) {
    burst->Emit(25);
    engine.Frame(0.02f);
    EXPECT_EQ(system->lastFrameStats().billboards, 25);
    EXPECT_EQ(system->lastFrameStats().drawCalls, 1);  // one run; a solid clear needs no sky
    // Turned away: all culled.
    camera->transform()->SetEulerAngles({0, 180, 0});
    engine.Frame(0.02f);
    EXPECT_EQ(system->lastFrameStats().billboards, 0);
}

TEST_F(BillboardTest, TheCameraMaskHidesAParticleLayer) {
    burst->Emit(5);
    burst->gameObject()->SetLayer(LayerMask::NameToLayer("TransparentFX"));
    camera->cullingMask = LayerMask(~(1 << LayerMask::NameToLayer("TransparentFX")));
    engine.Frame(0.02f);
    EXPECT_EQ(system->lastFrameStats().billboards, 0);
}

TEST_F(BillboardTest, AdditiveParticlesLightUpTheirPixels) {
    burst->Emit(3);
    engine.Frame(0.02f);
    Texture2D shot;
    ASSERT_TRUE(system->CaptureFrame(shot));
    // The shot is 64 by 64, so (32, 32) is its middle, where the burst sits because camera and
    // particles share x 0 and y 1; (2, 2) is background.
    const Color centre = shot.GetPixel(32, 32);
    EXPECT_GT(centre.r, 0.9f);
    EXPECT_GT(centre.r, centre.b);
    EXPECT_EQ(shot.GetPixel(2, 2), Color::black);
}

TEST_F(BillboardTest, RunsAreSortedFarToNear) {
    // In world space a particle stays behind when the transform moves on, so the three end up at z
    // 0, 6 and 3, an order that is not yet sorted.
    burst->main.simulationSpace = ParticleSystemSimulationSpace::World;
    for (float z : {0.0f, 6.0f, 3.0f}) {
        burst->transform()->SetPosition({0, 1, z});
        burst->Emit(1);
    }
    RenderView view;
    DrawList list;
    engine.Frame(0.0f);
    DrawListBuilder::Build(*camera, nullptr, 1, view, list);
    ASSERT_EQ(list.billboards.size(), 3u);
    EXPECT_FLOAT_EQ(list.billboards[0].position.z, 6.0f);
    EXPECT_FLOAT_EQ(list.billboards[2].position.z, 0.0f);
    EXPECT_TRUE(list.billboardRuns[0].additive);
}

}  // namespace
}  // namespace fc::test
