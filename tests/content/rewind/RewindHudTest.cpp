#include "content/rewind/RewindHud.h"
#include "content/rewind/RewindTrackScene.h"
#include "content/rewind/RewindTrackStory.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ActivationBatch.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/LogCapture.h"
#include "engine/platform/Screen.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "game/rewind/RewindByKeyPress.h"
#include "game/rewind/RewindBySlider.h"
#include "game/rewind/RewindSliderSpan.h"
#include "game/rewind/VehicleRewind.h"
#include "kits/joystick/HudLayout.h"
#include "kits/vehicle/Trailer.h"
#include "kits/vehicle/VehicleController.h"
#include "kits/vehicle/VehiclePrefabs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fc::test {
namespace {

constexpr float step = 0.02f;

// A level in small: a ground, the kit's truck and trailer, three crates, an
// exhaust, a HUD canvas, wired as a level does. One physics step per frame.
class RewindHudTest : public ::testing::Test {
protected:
    RewindHudTest() {
        Time::fixedDeltaTime = step;
        Screen::SetSize(1280, 720);
        InputSystem::Reset();
        Scene& scene = SceneManager::GetActiveScene();
        ActivationBatch batch;
        GameObject* ground = scene.CreateGameObject("Ground");
        ground->transform()->SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->SetSize({400, 1, 400});
        truck = MakeTruck(scene);
        truck->transform()->SetPosition({0, 0.2f, 0});
        trailer = MakeTrailer(scene);
        trailer->transform()->SetPosition({0, 0.2f, -8});
        for (int i = 0; i < 3; ++i) {
            GameObject* crate = scene.CreateGameObject("Crate" + std::to_string(i));
            crate->transform()->SetPosition({-6.0f + 6.0f * static_cast<float>(i), 0.5f, 20.0f});
            crate->AddComponent<BoxCollider>();
            crate->AddComponent<Rigidbody>()->SetMass(20.0f);
            crates.push_back(crate);
        }
        GameObject* exhaust = scene.CreateGameObject("Exhaust", truck);
        exhaust->AddComponent<ParticleSystem>();
        hud = HudLayout::Canvas(scene, "DrivingHud", 10);

        RewindWiring wiring;
        wiring.hud = hud;
        wiring.truck = truck;
        wiring.trailer = trailer;
        wiring.props = crates;
        wiring.effects = {exhaust};
        rig = AddRewindToDrivingHud(scene, wiring);
    }
    ~RewindHudTest() override {
        InputSystem::Reset();
        Screen::Reset();
    }

    void Steps(int count) {
        for (int i = 0; i < count; ++i) engine.Frame(step);
    }
    void Seconds(float seconds) { Steps(static_cast<int>(seconds / step + 0.5f)); }
    void Touch(TouchPhase phase, float x, float y) {
        InputSystem::InjectTouch(0, phase, x, y);
        Steps(1);
    }
    // Where the slider's value `v` (-span..0) is on the screen: its bar ends at x = 500.
    static float SliderX(float value) { return 500.0f + 330.0f * value; }
    RewindManager& manager() { return *rig.manager; }
    Vector3 CratePosition(int i) const { return crates[static_cast<std::size_t>(i)]->transform()->position(); }

    LogCapture logs{true, LogLevel::Warning};
    Engine engine;
    GameObject* truck = nullptr;
    GameObject* trailer = nullptr;
    std::vector<GameObject*> crates;
    GameObject* hud = nullptr;
    RewindRig rig;
};

TEST_F(RewindHudTest, TheControlsAreInTheHudAndTheObjectsAreTracked) {
    Steps(1);
    ASSERT_NE(rig.manager, nullptr);
    EXPECT_EQ(RewindManager::Instance(), rig.manager);
    for (const char* name : {"RewindButton", "RewindSliderArea/RewindSlider", "RewindSound", "RewindTint"}) {
        SCOPED_TRACE(name);
        Transform* found = hud->transform()->Find(name);
        ASSERT_NE(found, nullptr);
        EXPECT_TRUE(found->gameObject()->activeInHierarchy());
    }
    EXPECT_EQ(manager().trackedCount(), 2 + 3 + 1);  // truck, trailer, crates, exhaust
    EXPECT_FALSE(rig.tint->enabled());
    // The slider's range grows with the history: a quarter of it after 3 s.
    Seconds(3.0f);
    EXPECT_NEAR(rig.span->shown(), 0.25f, 0.01f);
    auto* slider = hud->transform()->Find("RewindSliderArea/RewindSlider")->GetComponent<Slider>();
    EXPECT_NEAR(slider->minValue(), -0.25f, 0.01f);
    EXPECT_NEAR(dynamic_cast<RectTransform*>(slider->transform())->rect().width, 330.0f * 0.25f, 4.0f);
    for (const LogLine& line : logs.Lines()) ADD_FAILURE() << line.text;
}

// Held by a finger, the button winds time back with the tint on and the
// rewind sound playing; a crate the truck knocked over stands again where it
// stood, and after the release the truck is settled.
TEST_F(RewindHudTest, HoldingTheButtonPutsTheTruckAndAKnockedCrateBack) {
    auto* controller = truck->GetComponent<VehicleController>();
    trailer->GetComponent<Trailer>()->Attach(*controller, TrailerHitchDef{});
    controller->inputs.throttle = 1.0f;
    Seconds(2.0f);
    const Vector3 crateBefore = CratePosition(1);
    Seconds(6.0f);  // into the middle crate
    ASSERT_GT(Vector3::Distance(CratePosition(1), crateBefore), 0.5f) << "the truck should have hit the crate";
    controller->inputs = {};

    Touch(TouchPhase::Began, 90, 350);
    Seconds(5.5f);
    EXPECT_TRUE(manager().IsBeingRewinded());
    EXPECT_TRUE(rig.tint->enabled());
    EXPECT_TRUE(rig.sound->isPlaying());
    Seconds(0.6f);
    Touch(TouchPhase::Ended, 90, 350);
    Steps(1);
    EXPECT_FALSE(manager().IsBeingRewinded());
    EXPECT_FALSE(rig.tint->enabled());
    EXPECT_FALSE(rig.sound->isPlaying());
    EXPECT_LT(Vector3::Distance(CratePosition(1), crateBefore), 0.05f);
    Seconds(RewindByKeyPress::settlingSeconds);
    EXPECT_LT(truck->GetComponent<Rigidbody>()->velocity().magnitude(), 0.1f);
    for (const LogLine& line : logs.Lines()) ADD_FAILURE() << line.text;
}

// Pressed at its present end and dragged back, the slider shows the moment
// under the finger; let go, play goes on from there.
TEST_F(RewindHudTest, DraggingTheSliderBack) {
    truck->GetComponent<VehicleController>()->inputs.throttle = 1.0f;
    Seconds(9.0f);
    Touch(TouchPhase::Began, SliderX(-0.01f), 350);
    EXPECT_TRUE(manager().IsBeingRewinded());
    for (float v = -0.01f; v >= -0.25f; v -= 0.04f) Touch(TouchPhase::Moved, SliderX(v), 350);
    Touch(TouchPhase::Moved, SliderX(-0.25f), 350);
    const float shown = manager().rewindSeconds();
    EXPECT_NEAR(shown, 3.0f, 0.25f);  // a quarter of the 12 s, give or take the handle's width
    const auto* tracked = truck->GetComponent<VehicleRewind>();
    EXPECT_EQ(truck->transform()->position(), tracked->transformBuffer()->ReadFromBuffer(shown).position);
    Touch(TouchPhase::Ended, SliderX(-0.25f), 350);
    EXPECT_FALSE(manager().IsBeingRewinded());
    EXPECT_NEAR(manager().HowManySecondsAvailableForRewind(), 9.0f - shown, 0.05f);
    for (const LogLine& line : logs.Lines()) ADD_FAILURE() << line.text;
}

// The HUD goes (the truck held, a cutscene): the rewind in progress ends, its
// sound with it; back again, the button rewinds as before.
TEST_F(RewindHudTest, TheHudHiddenMidRewindAndShownAgain) {
    Seconds(3.0f);
    Touch(TouchPhase::Began, 90, 350);
    Seconds(0.5f);
    ASSERT_TRUE(manager().IsBeingRewinded());
    hud->SetActive(false);
    EXPECT_FALSE(manager().IsBeingRewinded());
    EXPECT_FALSE(rig.sound->isPlaying());
    InputSystem::InjectTouch(0, TouchPhase::Ended, 90, 350);
    Seconds(1.0f);
    hud->SetActive(true);
    Steps(1);
    Touch(TouchPhase::Began, 90, 350);
    Seconds(0.5f);
    EXPECT_TRUE(manager().IsBeingRewinded());
    Touch(TouchPhase::Ended, 90, 350);
    Steps(1);
    EXPECT_FALSE(manager().IsBeingRewinded());
    for (const LogLine& line : logs.Lines()) ADD_FAILURE() << line.text;
}

// A crate dropped later is tracked from then on: rewound to before it came,
// it is switched off.
TEST_F(RewindHudTest, APropSpawnedLaterIsTrackedFromThen) {
    Seconds(2.0f);
    GameObject* late = nullptr;
    {
        ActivationBatch batch;
        late = SceneManager::GetActiveScene().CreateGameObject("LateCrate");
        late->transform()->SetPosition({10, 3, 0});
        late->AddComponent<BoxCollider>();
        late->AddComponent<Rigidbody>();
    }
    TrackSpawnedProp(late);
    EXPECT_EQ(manager().trackedCount(), 7);
    Seconds(1.0f);
    manager().InstantRewindTimeBySeconds(1.5f);
    EXPECT_FALSE(late->activeSelf());
    for (const LogLine& line : logs.Lines()) ADD_FAILURE() << line.text;
}

// The TestTrack wired as a level: it plays clean, and hitching the trailer
// (a story step that places it by script) forgets the history.
TEST(RewindTrackScene, PlaysCleanAndTheHitchForgetsTheHistory) {
    LogCapture logs(true, LogLevel::Warning);
    Screen::SetSize(1280, 720);
    InputSystem::Reset();
    {
        Engine engine;
        Time::fixedDeltaTime = step;
        SceneManager::RegisterScene("RewindTrack", BuildRewindTrackScene);
        SceneManager::LoadScene("RewindTrack");
        for (int i = 0; i < 150; ++i) engine.Frame(step);
        RewindManager* manager = RewindManager::Instance();
        ASSERT_NE(manager, nullptr);
        EXPECT_NEAR(manager->HowManySecondsAvailableForRewind(), 2.98f, 0.05f);
        EXPECT_GE(manager->trackedCount(), 5);
        auto* truck = GameObject::Find("Truck")->GetComponent<VehicleController>();
        ASSERT_TRUE(GameObject::Find("Trailer")->GetComponent<Trailer>()->Attach(*truck, TrailerHitchDef{}));
        engine.Frame(step);
        EXPECT_EQ(GameObject::Find("RewindTrack")->GetComponent<RewindTrackStory>()->restarts(), 1);
        EXPECT_LE(manager->HowManySecondsAvailableForRewind(), 0.05f);
        for (int i = 0; i < 50; ++i) engine.Frame(step);
    }
    Screen::Reset();
    for (const LogLine& line : logs.Lines()) ADD_FAILURE() << line.text;
}

}  // namespace
}  // namespace fc::test
