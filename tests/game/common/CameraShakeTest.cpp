/*
 * Steps a shaking camera through an engine at sixty frames a second and measures its offset from a
 * known rest position. A one-shot shake has to end exactly at rest, also when it is disabled
 * midway, while the continuous shake stays where it was stopped. The seeded random generator makes
 * the jitter repeatable.
 */
#include "engine/core/ActivationBatch.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Random.h"
#include "game/common/CameraShake.h"

#include <gtest/gtest.h>

namespace fc {
namespace {

class CameraShakeTest : public ::testing::Test {
protected:
    static constexpr float dt = 1.0f / 60.0f;

    CameraShakeTest() {
        Random::InitState(3);
        ActivationBatch batch;
        GameObject* camera = GameObject::Create("Camera");
        camera->transform()->SetLocalPosition(rest);
        shake = camera->AddComponent<CameraShake>();
        shake->intensity = 0.2f;
        shake->duration = 0.5f;
    }

    void Run(float seconds) {
        // Rounds to whole frames, so 0.2 s runs 12 frames and a single dt runs one.
        for (int i = 0; i < static_cast<int>(seconds / dt + 0.5f); ++i) engine.Frame(dt);
    }
    Vector3 Position() const { return shake->transform()->localPosition(); }

    Engine engine;
    CameraShake* shake = nullptr;
    const Vector3 rest{1.0f, 2.0f, 3.0f};
};

TEST_F(CameraShakeTest, AOneShotJittersWithinItsIntensityThenComesBack) {
    Run(dt);
    shake->Shake();
    bool moved = false;
    // 25 frames are about 0.42 s, inside the 0.5 s duration. The 12 frames run after the loop
    // carry the shake past its end.
    for (int i = 0; i < 25; ++i) {
        engine.Frame(dt);
        const Vector3 offset = Position() - rest;
        EXPECT_LE(std::fabs(offset.x), 0.2f + 1e-5f);
        EXPECT_LE(std::fabs(offset.y), 0.2f + 1e-5f);
        EXPECT_FLOAT_EQ(offset.z, 0.0f);
        moved = moved || offset.magnitude() > 0.01f;
    }
    EXPECT_TRUE(moved);
    Run(0.2f);
    EXPECT_EQ(Position(), rest);
}

TEST_F(CameraShakeTest, AShakeOfNoDurationOnlyRestores) {
    shake->duration = 0.0f;
    Run(dt);
    shake->Shake();
    EXPECT_EQ(Position(), rest);
    engine.Frame(dt);
    EXPECT_EQ(Position(), rest);
}

TEST_F(CameraShakeTest, DisablingAShakeMidWayPutsTheViewBack) {
    Run(dt);
    shake->Shake();
    Run(0.1f);
    shake->SetEnabled(false);
    EXPECT_EQ(Position(), rest);
    // Runs beyond the moment the interrupted shake would have ended.
    Run(0.5f);
    EXPECT_EQ(Position(), rest) << "nothing moves it afterwards";
}

TEST_F(CameraShakeTest, TheContinuousShakeRunsOnceAtATimeAndStopsWhereItIs) {
    shake->shakeInUpdate = true;
    Run(dt);
    // The shakeInUpdate flag alone starts nothing; the shake waits for ChangeUpdateBool.
    EXPECT_FALSE(shake->continuousRunning());
    shake->ChangeUpdateBool(true);
    Run(0.3f);
    EXPECT_TRUE(shake->continuousRunning());
    const Vector3 offset = Position() - rest;
    EXPECT_LE(std::fabs(offset.x), 0.2f + 1e-5f);
    shake->ChangeUpdateBool(false);
    // Gives the running shake one frame to stop before its resting place is read.
    engine.Frame(dt);
    const Vector3 stopped = Position();
    Run(0.2f);
    EXPECT_FALSE(shake->continuousRunning());
    EXPECT_EQ(Position(), stopped) << "left where it stopped";
    shake->ChangeUpdateBool(true);
    Run(0.1f);
    EXPECT_TRUE(shake->continuousRunning()) << "and it can start again";
}

}  // namespace
}  // namespace fc
