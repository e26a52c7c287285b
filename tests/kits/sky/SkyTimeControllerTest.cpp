/*
 * Runs a day clock and checks the dusk and dawn events, the sun and ambient light, and the dome
 * that follows a target. Time moves in two ways: frames advance the timeline by rate and fire
 * events as it passes dusk or dawn, while SetTimeline jumps and fires none. The tests count events
 * through listeners added in the fixture. Ambient light lives in the static RenderSettings, which
 * is reset around each test.
 */
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "kits/sky/SkyTimeController.h"

#include <gtest/gtest.h>

namespace fc::test {
namespace {

class SkyTest : public ::testing::Test {
protected:
    SkyTest() {
        RenderSettings::Reset();
        sunObject = GameObject::Create("Sun");
        sun = sunObject->AddComponent<Light>();
        GameObject* go = GameObject::Create("Sky");
        sky = go->AddComponent<SkyTimeController>();
        sky->sun = sun;
        sky->onDusk.AddListener([this] { ++dusks; });
        sky->onDawn.AddListener([this] { ++dawns; });
    }
    ~SkyTest() override { RenderSettings::Reset(); }

    void Frames(int n, float dt = 0.02f) {
        for (int i = 0; i < n; ++i) engine.Frame(dt);
    }

    Engine engine;
    GameObject* sunObject = nullptr;
    Light* sun = nullptr;
    SkyTimeController* sky = nullptr;
    int dusks = 0;
    int dawns = 0;
};

TEST_F(SkyTest, ADayRunFastFiresDuskAndDawnOnceEach) {
    sky->SetTimeline(10.0f);
    sky->rate = 2.0f;  // a day in 12 s
    Frames(600);       // 12 s: 10:00 round to 10:00
    EXPECT_EQ(dusks, 1);
    EXPECT_EQ(dawns, 1);
    // The clock wraps past 24 back to 10. The tolerance leaves room for rounding over 600 small
    // steps.
    EXPECT_NEAR(sky->timeline, 10.0f, 0.05f);
}

TEST_F(SkyTest, HugeFramesStillFireEachEventOnce) {
    sky->SetTimeline(17.0f);
    sky->rate = 1.0f;
    Frames(1, 0.3f);  // capped frames of 0.33 h each, through dusk
    // With the 0.3 h above, ten steps of 0.3333 h bring the clock from 17:00 to about 20:38, past
    // dusk but well short of dawn.
    for (int i = 0; i < 10; ++i) Frames(1, 0.3333f);
    EXPECT_EQ(dusks, 1);
    EXPECT_EQ(dawns, 0);
}

TEST_F(SkyTest, SettingTheTimelineJumpsWithoutEvents) {
    sky->SetTimeline(10.0f);
    sky->SetTimeline(0.0f);
    sky->SetTimeline(10.0f);
    // The jumps cross dusk and dawn; the frames would reveal an event that was merely delayed.
    Frames(2);
    EXPECT_EQ(dusks + dawns, 0);
}

TEST_F(SkyTest, NightIsDarkWithTheSunLowAndDayIsBright) {
    sky->SetTimeline(0.0f);
    EXPECT_TRUE(sky->isNight());
    // Read straight after SetTimeline, so the jump itself must update the lights.
    const float nightSun = sun->intensity;
    const float nightAmbient = RenderSettings::ambientLight.grayscale();
    sky->SetTimeline(12.0f);
    EXPECT_FALSE(sky->isNight());
    EXPECT_GT(sun->intensity, nightSun * 3.0f);
    EXPECT_GT(RenderSettings::ambientLight.grayscale(), nightAmbient * 2.0f);
    // A forward y below -0.5 means the light points more than 30 degrees below the horizon.
    EXPECT_LT(sun->transform()->forward().y, -0.5f) << "the noon sun shines down";
    sky->SetTimeline(sky->duskHour);
    EXPECT_GT(sky->daylight(), 0.1f);
    EXPECT_LT(sky->daylight(), 0.9f) << "dusk is half light";
}

TEST_F(SkyTest, TheDomeFollowsItsTarget) {
    GameObject* dome = GameObject::Create("Dome");
    GameObject* player = GameObject::Create("Player");
    sky->skyDome = dome->transform();
    sky->followTarget = player->transform();
    player->transform()->SetPosition({40, 2, -7});
    Frames(1);
    EXPECT_EQ(dome->transform()->position(), Vector3(40, 2, -7));
}

}  // namespace
}  // namespace fc::test
