// The TestTrack driven with a controller only (the scripted one, no device):
// a lap of the loop on the left stick and the triggers, and a controller
// pulled out mid-drive.
#include "content/testtrack/TestTrackLevel.h"
#include "content/testtrack/TestTrackScene.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedGamepad.h"
#include "engine/math/Mathf.h"
#include "engine/platform/LogCapture.h"
#include "engine/platform/MemoryPrefsStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "kits/vehicle/VehicleController.h"

#include <gtest/gtest.h>

#include <cmath>

namespace fc {
namespace {

constexpr float dt = 0.02f;

class TestTrackPadTest : public ::testing::Test {
protected:
    TestTrackPadTest() {
        PlayerPrefs::UseStore(std::make_unique<MemoryPrefsStore>());
        std::string error;
        EXPECT_TRUE(TestTrackLevelFile::Load(TestTrackLevelFile::DefaultPath(), level, error)) << error;
        SceneManager::RegisterScene("TestTrack", [this](Scene& scene) { BuildTestTrackScene(scene, level); });
        SceneManager::LoadScene("TestTrack");
        engine.Frame(dt);
        engine.Frame(dt);
        truck = GameObject::Find("Truck")->GetComponent<VehicleController>();
        ScriptedGamepad::Connect();
    }
    ~TestTrackPadTest() override { PlayerPrefs::UseStore(std::make_unique<MemoryPrefsStore>()); }

    Vector3 Flat(Vector3 v) const { return {v.x, 0.0f, v.z}; }

    // A player's hands on the controller: the stick towards a point a little
    // ahead on the road, the right trigger to hold about 25 km/h, the left
    // one to slow for that.
    void Steer(const Vector3& aim) {
        Transform* t = truck->transform();
        const Vector3 to = Flat(aim - t->position());
        const Vector3 forward = Flat(t->forward());
        const float angle = Vector3::SignedAngle(forward, to, Vector3::up);
        ScriptedGamepad::SetAxis(GamepadAxis::LeftX, Mathf::Clamp(angle / 30.0f, -1.0f, 1.0f));
        const float kmh = std::fabs(truck->speed());
        const float wanted = std::fabs(angle) > 25.0f ? 15.0f : 25.0f;
        ScriptedGamepad::SetAxis(GamepadAxis::RightTrigger, kmh < wanted ? 0.8f : 0.0f);
        ScriptedGamepad::SetAxis(GamepadAxis::LeftTrigger, kmh > wanted + 8.0f ? 0.6f : 0.0f);
    }

    LogCapture logs;
    Engine engine;
    TestTrackLevel level;
    VehicleController* truck = nullptr;
};

TEST_F(TestTrackPadTest, ALapOfTheLoopOnTheStickAndTheTriggers) {
    ASSERT_NE(truck, nullptr);
    const std::vector<Vector3>& road = level.roadPoints;
    ASSERT_GE(road.size(), 8u);
    // From the start on the west straight (heading north) round to it again.
    std::size_t next = 2;  // [-40, 0, 40], ahead of the start
    std::size_t passed = 0;
    const Vector3 start = truck->transform()->position();
    float topSpeed = 0.0f;
    for (int frame = 0; frame < 200 * 50 && passed < road.size(); ++frame) {
        const Vector3 at = Flat(truck->transform()->position());
        if (Vector3::Distance(at, Flat(road[next])) < 9.0f) {
            next = (next + 1) % road.size();
            ++passed;
        }
        Steer(road[next]);
        engine.Frame(dt);
        topSpeed = std::max(topSpeed, std::fabs(truck->speed()));
    }
    EXPECT_EQ(passed, road.size()) << "stuck before road point " << next << " at "
                                   << truck->transform()->position().x << ", " << truck->transform()->position().z;
    // Round again to the road point before the start, which is behind it: the lap is closed.
    EXPECT_LT(Vector3::Distance(Flat(truck->transform()->position()), Flat(start)), 40.0f);
    EXPECT_GT(topSpeed, 15.0f);
}

TEST_F(TestTrackPadTest, AControllerPulledOutMidDriveLetsGoOfTheTruck) {
    ScriptedGamepad::SetAxis(GamepadAxis::RightTrigger, 1.0f);
    ScriptedGamepad::SetAxis(GamepadAxis::LeftX, 0.8f);
    ScriptedGamepad::Press(GamepadButton::A);  // the handbrake
    for (int i = 0; i < 50; ++i) engine.Frame(dt);
    EXPECT_GT(truck->inputs.throttle, 0.9f);
    EXPECT_GT(truck->inputs.steer, 0.5f);
    EXPECT_TRUE(truck->inputs.handbrake);

    ScriptedGamepad::Disconnect();
    engine.Frame(dt);
    EXPECT_EQ(truck->inputs.throttle, 0.0f);
    EXPECT_EQ(truck->inputs.steer, 0.0f);
    EXPECT_FALSE(truck->inputs.handbrake);
    for (int i = 0; i < 100; ++i) engine.Frame(dt);  // rolls on, no one driving
    EXPECT_EQ(truck->inputs.throttle, 0.0f);

    // Plugged in again, it drives again.
    ScriptedGamepad::Connect();
    ScriptedGamepad::SetAxis(GamepadAxis::RightTrigger, 1.0f);
    engine.Frame(dt);
    EXPECT_GT(truck->inputs.throttle, 0.9f);
}

}  // namespace
}  // namespace fc
