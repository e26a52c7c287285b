/*
 * Walks a WaypointFollower round a square of four points in real engine frames and checks its
 * position, heading and finished state at chosen times. The times follow from a speed of 2 and
 * sides of 10, so changing either means working them out again.
 */
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "kits/waypoints/WaypointFollower.h"

#include <gtest/gtest.h>

namespace fc::test {
namespace {

class WaypointTest : public ::testing::Test {
protected:
    WaypointFollower* Marcher(bool loop) {
        GameObject* go = GameObject::Create("Candidate");
        auto* follower = go->AddComponent<WaypointFollower>();
        // The last point is the starting position, so the path closes and measures 40 m.
        const Vector3 square[] = {{0, 0, 10}, {10, 0, 10}, {10, 0, 0}, {0, 0, 0}};
        for (const Vector3& p : square) {
            GameObject* point = GameObject::Create("Point");
            point->transform()->SetPosition(p);
            follower->points.push_back(point->transform());
        }
        follower->speed = 2.0f;
        follower->turnRate = 360.0f;
        follower->loop = loop;
        return follower;
    }
    void Seconds(float s) {
        for (int i = 0; i < static_cast<int>(s / 0.02f + 0.5f); ++i) engine.Frame(0.02f);
    }

    Engine engine;
};

TEST_F(WaypointTest, WalksThePointsAtItsSpeedAndStopsAtTheLast) {
    WaypointFollower* f = Marcher(false);
    int finished = 0;
    f->onFinished.AddListener([&] { ++finished; });
    Seconds(2.5f);  // 5 m up the first side
    EXPECT_NEAR(f->transform()->position().z, 5.0f, 0.3f);
    // 27.5 s have now passed. The walk itself takes 20 s, which leaves 7.5 s for turning at the
    // corners.
    Seconds(25.0f);  // 40 m round, plus the corners
    EXPECT_TRUE(f->finished());
    // Frames keep running after the arrival, so this also shows that the event is not raised
    // again.
    EXPECT_EQ(finished, 1);
    EXPECT_LT(f->transform()->position().magnitude(), 0.01f);
}

TEST_F(WaypointTest, LoopsRoundAndTurnsTowardsTheNextPoint) {
    WaypointFollower* f = Marcher(true);
    // Six seconds are worth 12 m, and the first side is 10 m long.
    Seconds(6.0f);  // past the first corner, heading +X
    EXPECT_NEAR(f->transform()->eulerAngles().y, 90.0f, 10.0f);
    // Long enough to pass the last point, where a follower without loop would have finished.
    Seconds(40.0f);
    EXPECT_FALSE(f->finished());
}

TEST_F(WaypointTest, DisabledItStandsAndThenCarriesOn) {
    WaypointFollower* f = Marcher(false);
    Seconds(1.0f);
    f->SetEnabled(false);
    const Vector3 here = f->transform()->position();
    Seconds(2.0f);
    EXPECT_EQ(f->transform()->position(), here);
    f->SetEnabled(true);
    Seconds(1.0f);
    // One second is worth 2 m; the slack of 0.5 leaves room for a late start. Both walks together
    // make 4 m, so the follower is still on the first side, which runs along z.
    EXPECT_GT(f->transform()->position().z, here.z + 1.5f);
}

}  // namespace
}  // namespace fc::test
