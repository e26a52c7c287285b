/*
 * Checks rotation tweens on a gate's transform: which way round they turn, how a new tween takes
 * over from a running one, what happens when the target is destroyed, and that restarting costs no
 * memory. Tweens are started through static calls and advanced by engine frames of 0.02 s, so 50
 * frames make one second. Expected angles follow from the frame count and the linear ease where
 * one is given.
 */
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/AllocationStats.h"
#include "engine/math/Mathf.h"
#include "kits/tween/Tween.h"

#include <gtest/gtest.h>

#include <cmath>

namespace fc::test {
namespace {

class TweenTest : public ::testing::Test {
protected:
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(0.02f);
    }
    static float Yaw(const Transform* t) { return t->localEulerAngles().y; }

    Engine engine;
};

TEST_F(TweenTest, FastModeTurnsTheShortWayRound) {
    GameObject* gate = GameObject::Create("Wing");
    gate->transform()->SetLocalEulerAngles({0, 350, 0});
    Tween::LocalRotate(gate->transform(), {0, 10, 0}, 1.0f);
    float furthest = 0.0f;
    // 60 frames are 1.2 s, enough for the 1 s tween to finish and leave the active set.
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        // Never more than 20 degrees away from where it started, never past the end.
        furthest = std::max(furthest, std::fabs(Mathf::DeltaAngle(350.0f, Yaw(gate->transform()))));
    }
    EXPECT_LE(furthest, 20.0f + 1e-3f);
    EXPECT_NEAR(Mathf::DeltaAngle(Yaw(gate->transform()), 10.0f), 0.0f, 1e-3f);
    EXPECT_FALSE(Tween::IsTweening(gate->transform()));
}

TEST_F(TweenTest, WrittenAnglesModeTurnsTheLongWay) {
    GameObject* gate = GameObject::Create("Wing");
    gate->transform()->SetLocalEulerAngles({0, 350, 0});
    Tween::LocalRotate(gate->transform(), {0, 10, 0}, 1.0f, RotateMode::FastBeyond360, Ease::Linear);
    // Half of the 1 s has passed: 350 + (10 - 350) x 0.5 = 180.
    Frames(25);
    EXPECT_NEAR(Yaw(gate->transform()), 180.0f, 1.0f) << "half way from 350 down to 10";
}

TEST_F(TweenTest, ANewTweenReplacesTheRunningOne) {
    GameObject* gate = GameObject::Create("Wing");
    Tween::LocalRotate(gate->transform(), {0, 90, 0}, 1.0f, RotateMode::Fast, Ease::Linear);
    Frames(25);  // half way: 45
    EXPECT_NEAR(Yaw(gate->transform()), 45.0f, 1.0f);
    Tween::LocalRotate(gate->transform(), {0, 0, 0}, 0.5f, RotateMode::Fast, Ease::Linear);
    EXPECT_EQ(Tween::activeCount(), 1);
    // 0.24 s of 0.5 s is 48 percent, so the yaw should be near 45 x 0.52 = 23.
    Frames(12);  // the new one runs from 45, the old one no longer pulls towards 90
    EXPECT_LT(Yaw(gate->transform()), 45.0f);
    Frames(20);
    EXPECT_NEAR(Mathf::DeltaAngle(Yaw(gate->transform()), 0.0f), 0.0f, 1e-3f);
    Frames(30);
    EXPECT_NEAR(Mathf::DeltaAngle(Yaw(gate->transform()), 0.0f), 0.0f, 1e-3f) << "still there after the first would have ended";
    EXPECT_EQ(Tween::activeCount(), 0);
}

TEST_F(TweenTest, ATweenOfADestroyedObjectEndsQuietly) {
    GameObject* gate = GameObject::Create("Wing");
    Tween::LocalRotate(gate->transform(), {0, 90, 0}, 1.0f);
    Object::Destroy(gate);
    // Only 0.06 s of the 1 s tween has run, so the count drops because the target is gone, not
    // because the tween finished.
    Frames(3);
    EXPECT_EQ(Tween::activeCount(), 0);
}

TEST_F(TweenTest, RetweeningEveryStepAllocatesNothing) {
    // A gate re-opened on every trigger-stay step.
    GameObject* gate = GameObject::Create("Wing");
    Tween::LocalRotate(gate->transform(), {0, 90, 0}, 0.5f);
    // One tween and two frames run before counting starts, so that first-use allocations are left
    // out.
    Frames(2);
    AllocationStats::Enable();
    const auto before = AllocationStats::allocations();
    for (int i = 0; i < 50; ++i) {
        Tween::LocalRotate(gate->transform(), {0, 90, 0}, 0.5f);
        Frames(1);
    }
    EXPECT_EQ(AllocationStats::allocations() - before, 0u);
}

}  // namespace
}  // namespace fc::test
