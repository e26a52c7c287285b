#include "content/campaign/CampaignScene.h"
#include "content/rewind/RewindHud.h"
#include "engine/core/ActivationBatch.h"
#include "engine/physics/BoxCollider.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/LogCapture.h"
#include "engine/platform/MemoryPrefsStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Screen.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/ScreenSubsystems.h"
#include "engine/ui/UiQuery.h"
#include "game/campaign/CampaignRewindStory.h"
#include "game/campaign/CampaignRules.h"
#include "game/campaign/AnimationsHandler.h"
#include "game/campaign/GameManager.h"
#include "game/common/SaveKeys.h"
#include "game/rewind/RewindByKeyPress.h"
#include "game/rewind/RewindBySlider.h"
#include "game/rewind/RewindManager.h"
#include "game/rewind/VehicleRewind.h"
#include "game/shell/LevelSelection.h"
#include "game/shell/Splash.h"
#include "kits/vehicle/Trailer.h"
#include "kits/vehicle/VehicleController.h"
#include "kits/vehicle/VehicleInputSettings.h"

#include <gtest/gtest.h>

namespace fc {
namespace {

// The real "Campaign" scene with its rewind, headless, one physics step a frame.
class CampaignRewind : public ::testing::Test {
protected:
    static constexpr float dt = 0.02f;

    CampaignRewind() {
        PlayerPrefs::UseStore(std::make_unique<MemoryPrefsStore>());
        Time::fixedDeltaTime = dt;
        Screen::SetSize(1280, 720);
        InstallScreenSubsystems(engine, nullptr);
        SceneManager::RegisterScene("Campaign", [](Scene& s) { BuildCampaignScene(s); });
    }
    ~CampaignRewind() override {
        InputSystem::Reset();
        LevelSelection::LevelNo = 0;
        Splash::Device = 0;
        VehicleInputSettings::Reset();
        Screen::Reset();
        for (const LogLine& line : logs.Lines()) ADD_FAILURE() << line.text;
    }

    void Load(int level) {
        LevelSelection::LevelNo = level;
        Splash::Device = 2;
        SceneManager::LoadScene("Campaign");
        Frames(1);
        gm = GameManager::instance;
        ASSERT_NE(gm, nullptr);
        manager = RewindManager::Instance();
        ASSERT_NE(manager, nullptr);
        // Past the end of the intro: levels 0, 2 and 3 play theirs, ended here as its last signal ends it.
        const bool intro = level == 0 || level == 2 || level == 3;
        if (intro) gm->animationsHandler->AnimationEndFn();
        Seconds(level == 0 ? 2.7f : 0.5f);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(dt);
    }
    void Seconds(float s) { Frames(static_cast<int>(s / dt + 0.5f)); }
    void Drive() { ASSERT_TRUE(UiQuery::Click(GameObject::Find("InsOkButton"))); }
    static void Gas(float amount) { InputSystem::PushAxis("Vertical", amount); }
    // Found under the HUD even while it is switched off.
    GameObject* Button() const {
        Transform* button = gm->UI->transform()->Find("DrivingHud/RewindButton");
        return button ? button->gameObject() : nullptr;
    }
    // A finger on the rewind button for `seconds`, then lifted.
    void HoldButton(float seconds) {
        const auto at = UiQuery::ScreenCenter(Button());
        ASSERT_TRUE(at.has_value());
        InputSystem::InjectTouch(3, TouchPhase::Began, at->x, at->y);
        Seconds(seconds);
        InputSystem::InjectTouch(3, TouchPhase::Ended, at->x, at->y);
        Frames(2);  // the release is read, the rewind stops after the next step
    }
    Vector3 TruckAt() const { return gm->currentPlayer->transform()->position(); }
    Rigidbody* Body() const { return gm->truckBody(); }
    GameObject* Prop(const char* name) const { return GameObject::Find(name); }

    LogCapture logs{true, LogLevel::Error};
    Engine engine;
    GameManager* gm = nullptr;
    RewindManager* manager = nullptr;
};

class RewindOnEachLevel : public CampaignRewind, public ::testing::WithParamInterface<int> {};

// Every level has the rewind in its driving HUD, tracking its truck (with its
// engine sound), the trailer where there is one, its props, the exhaust, the
// dust and the wipers; nothing is recorded before the player drives.
TEST_P(RewindOnEachLevel, TracksTheRigAndThePropsAndRecordsOnlyWhileDriving) {
    const int level = GetParam();
    Load(level);
    ASSERT_NE(gm->rewindSlider.get(), nullptr);
    for (const char* name : {"RewindButton", "RewindSliderArea/RewindSlider", "RewindSound", "RewindTint"}) {
        SCOPED_TRACE(name);
        Transform* found = gm->UI->transform()->Find(std::string("DrivingHud/") + name);
        ASSERT_NE(found, nullptr);
    }
    const auto* truck = gm->currentPlayer->GetComponent<VehicleRewind>();
    ASSERT_NE(truck, nullptr);
    EXPECT_TRUE(truck->trackAudio) << "the engine sound";
    EXPECT_EQ(gm->trailer && gm->trailer->GetComponent<VehicleRewind>(), level <= 1);
    GameObject* props = GameObject::Find("Level" + std::to_string(level) + "/Props");
    ASSERT_NE(props, nullptr);
    const int propCount = props->transform()->childCount();
    EXPECT_GE(propCount, 4);
    const int rig = level <= 1 ? 2 : 1;
    EXPECT_EQ(manager->trackedCount(), rig + propCount + 2 /* exhaust, dust */ + 1 /* wipers */);

    // The instructions are up: the HUD is not, and nothing is recorded.
    Seconds(1.0f);
    EXPECT_FALSE(gm->UI->activeInHierarchy());
    EXPECT_LE(manager->HowManySecondsAvailableForRewind(), 0.05f);
    Drive();
    Seconds(2.0f);
    EXPECT_NEAR(manager->HowManySecondsAvailableForRewind(), 2.0f, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Levels, RewindOnEachLevel, ::testing::Values(0, 1, 2, 3, 4),
                         [](const ::testing::TestParamInfo<int>& p) { return "Level" + std::to_string(p.param); });

// Held 3 s, the button winds the truck back to where it stood 3 s before,
// the cones it knocked over stand again, and 0.2 s after the release the
// truck stands still there.
TEST_F(CampaignRewind, HoldingTheButtonWindsTheTruckAndTheConesBack) {
    Load(0);
    Drive();
    Gas(1.0f);
    Seconds(3.0f);
    const Vector3 threeSecondsBefore = TruckAt();
    const Vector3 cone = Prop("LaneConeL")->transform()->position();
    Seconds(3.0f);
    ASSERT_GT(Vector3::Distance(Prop("LaneConeL")->transform()->position(), cone), 1.0f) << "the truck should knock it";
    Gas(0.0f);
    HoldButton(3.0f);
    EXPECT_FALSE(manager->IsBeingRewinded());
    EXPECT_LT(Vector3::Distance(TruckAt(), threeSecondsBefore), 0.6f);
    EXPECT_LT(Vector3::Distance(Prop("LaneConeL")->transform()->position(), cone), 0.05f);
    const Vector3 rewound = TruckAt();
    Seconds(RewindByKeyPress::settlingSeconds);
    EXPECT_LT(Body()->velocity().magnitude(), 0.05f);
    EXPECT_LT(Vector3::Distance(TruckAt(), rewound), 0.2f);
    EXPECT_NEAR(Body()->drag(), 0.01f, 1e-6f) << "the truck's own drag is back";
    Seconds(0.5f);
    EXPECT_LT(Vector3::Distance(TruckAt(), rewound), 0.2f) << "it stands still";
    // And drives on from there.
    Gas(1.0f);
    Seconds(2.0f);
    EXPECT_GT(Vector3::Distance(TruckAt(), rewound), 3.0f);
}

// A crate the story drops later is tracked from then on: wound back to
// before it came, it is switched off.
TEST_F(CampaignRewind, APropSpawnedLaterIsTrackedFromThen) {
    Load(0);
    Drive();
    Seconds(2.0f);
    GameObject* late = nullptr;
    {
        ActivationBatch batch;
        late = SceneManager::GetActiveScene().CreateGameObject("DroppedCrate");
        late->transform()->SetPosition({6, 3, 10});
        late->AddComponent<BoxCollider>();
        late->AddComponent<Rigidbody>();
    }
    const int before = manager->trackedCount();
    TrackSpawnedProp(late);
    EXPECT_EQ(manager->trackedCount(), before + 1);
    Seconds(1.0f);
    manager->InstantRewindTimeBySeconds(1.5f);
    EXPECT_FALSE(late->activeSelf());
}

// Right after a rewind the truck settles for 0.2 s; a parking point or the
// pause coming within them keeps its own drag: the parking point's hold
// stays, and the resumed truck drives on with the released drag.
TEST_F(CampaignRewind, AHoldOrThePauseWhileTheTruckSettles) {
    Load(0);
    Drive();
    Gas(1.0f);
    Seconds(3.0f);
    Gas(0.0f);
    HoldButton(1.0f);
    ASSERT_EQ(Body()->drag(), RewindByKeyPress::settlingDrag) << "settling";
    gm->PauseFn();
    Seconds(0.5f);
    gm->ResumeFn();
    Frames(1);
    EXPECT_NEAR(Body()->drag(), CampaignRules::releasedDrag, 1e-6f);

    HoldButton(1.0f);
    ASSERT_EQ(Body()->drag(), RewindByKeyPress::settlingDrag) << "settling";
    // What a parking point does: the hold, then the HUD goes.
    gm->HoldTruck(CampaignRules::parkedDrag);
    gm->UI->SetActive(false);
    Seconds(0.5f);
    EXPECT_EQ(Body()->drag(), CampaignRules::parkedDrag);
    EXPECT_TRUE(gm->truckHeld());
}

// The end of the intro and the hitch are steps no rewind reaches across:
// the history starts again at each.
TEST_F(CampaignRewind, NoRewindAcrossTheEndOfTheIntroOrTheHitch) {
    Load(0);
    Drive();
    Gas(1.0f);
    Seconds(1.0f);
    EXPECT_NEAR(manager->HowManySecondsAvailableForRewind(), 1.0f, 0.05f);
    manager->InstantRewindTimeBySeconds(manager->HowManySecondsAvailableForRewind());
    EXPECT_TRUE(gm->currentPlayer->activeSelf()) << "the truck was placed and shown before the history began";
    EXPECT_LT(Vector3::Distance(TruckAt(), gm->truckStartPos[0]->position()), 0.3f);

    Seconds(2.0f);
    auto* trailer = gm->trailer->GetComponent<Trailer>();
    ASSERT_TRUE(trailer->Attach(*gm->currentPlayerRcc, TrailerHitchDef{}));
    Frames(1);
    EXPECT_EQ(GameObject::Find("CampaignRewind")->GetComponent<CampaignRewindStory>()->hitchRestarts(), 1);
    EXPECT_LE(manager->HowManySecondsAvailableForRewind(), 0.05f);
    Seconds(1.0f);
    EXPECT_NEAR(manager->HowManySecondsAvailableForRewind(), 1.0f, 0.05f);
}

// Photo mode and back: the rewind's controls go and come with the HUD, the
// time in photo mode (engine off) is not in the history, and a rewind after
// it leaves the truck with its engine running.
TEST_F(CampaignRewind, ThePhotoToggleAndBack) {
    Load(0);
    Drive();
    Gas(1.0f);
    Seconds(2.0f);
    Gas(0.0f);
    gm->ToogleControllersFn();
    ASSERT_TRUE(gm->isFpsControl);
    EXPECT_FALSE(Button()->activeInHierarchy());
    const float before = manager->HowManySecondsAvailableForRewind();
    Seconds(2.0f);
    EXPECT_NEAR(manager->HowManySecondsAvailableForRewind(), before, 0.05f);
    auto* exhaust = gm->currentPlayer->transform()->Find("Exhaust")->GetComponent<ParticleSystem>();
    EXPECT_EQ(exhaust->emission.rateOverTime, 0.0f) << "the engine is off in photo mode";
    gm->ToogleControllersFn();
    ASSERT_FALSE(gm->isFpsControl);
    Frames(1);
    ASSERT_TRUE(Button()->activeInHierarchy());
    HoldButton(1.0f);
    EXPECT_TRUE(gm->currentPlayerRcc->engineRunning());
    EXPECT_GT(exhaust->emission.rateOverTime, 0.0f);
    Seconds(0.5f);
    Gas(1.0f);
    const Vector3 from = TruckAt();
    Seconds(1.5f);
    EXPECT_GT(Vector3::Distance(TruckAt(), from), 1.0f);
}

// The toll is story: its volume, its panel and the cash are not wound back.
// Paid, then rewound to before the gate and driven through again, it takes
// nothing more. The HUD hidden mid-rewind (the pause) ends the rewind; back,
// the button rewinds again.
TEST_F(CampaignRewind, ATollPaidIsNotChargedAgainAfterARewind) {
    PlayerPrefs::SetInt(SaveKeys::TotalCash, 500);
    Load(0);
    Drive();
    GameObject* spot = GameObject::Create("Spot");
    // 20 m before the toll, on the road, facing it.
    spot->transform()->SetPositionAndRotation({24.0f, 0.2f, 152.0f}, Quaternion::Euler(0, 36.87f, 0));
    gm->PlaceTruck(*spot->transform());
    Gas(1.0f);
    for (int i = 0; i < 500 && !gm->toolGateEntryPanel->activeSelf(); ++i) Frames(1);
    ASSERT_TRUE(gm->toolGateEntryPanel->activeSelf());
    EXPECT_FALSE(gm->UI->activeSelf());
    // What the payment does: the cash, the panel gone, the truck let go, the HUD back.
    PlayerPrefs::SetInt(SaveKeys::TotalCash, 300);
    gm->toolGateEntryPanel->SetActive(false);
    gm->ReleaseTruck();
    gm->UI->SetActive(true);
    Seconds(4.0f);
    Gas(0.0f);

    // The pause hides the HUD mid-rewind: the rewind ends with it.
    const auto at = UiQuery::ScreenCenter(Button());
    ASSERT_TRUE(at.has_value());
    InputSystem::InjectTouch(3, TouchPhase::Began, at->x, at->y);
    Seconds(0.5f);
    ASSERT_TRUE(manager->IsBeingRewinded());
    gm->PauseFn();
    EXPECT_FALSE(manager->IsBeingRewinded());
    EXPECT_FALSE(gm->UI->transform()->Find("DrivingHud/RewindSound")->GetComponent<AudioSource>()->isPlaying());
    InputSystem::InjectTouch(3, TouchPhase::Ended, at->x, at->y);
    Seconds(0.5f);
    gm->ResumeFn();
    Frames(1);

    // Back to before the gate, and through it again.
    HoldButton(manager->HowManySecondsAvailableForRewind() + 0.5f);
    Seconds(0.5f);
    Gas(1.0f);
    Seconds(5.0f);
    EXPECT_FALSE(gm->toolGateEntryPanel->activeSelf());
    EXPECT_TRUE(gm->UI->activeSelf());
    EXPECT_FALSE(gm->truckHeld());
    EXPECT_EQ(PlayerPrefs::GetInt(SaveKeys::TotalCash), 300);
}

// A cutscene and back (level 4's mid-route one): the controls go with the
// HUD, nothing is recorded meanwhile, and the truck placed by the story at
// either end cannot be wound back across it.
TEST_F(CampaignRewind, ACutsceneAndBack) {
    Load(4);
    Drive();
    GameObject* spot = GameObject::Create("Spot");
    spot->transform()->SetPositionAndRotation({120.0f, 20.2f, 385.0f}, Quaternion::Euler(0, 0, 0));
    gm->PlaceTruck(*spot->transform());
    Gas(1.0f);
    for (int i = 0; i < 500 && gm->UI->activeSelf(); ++i) Frames(1);
    Gas(0.0f);
    ASSERT_FALSE(gm->UI->activeSelf()) << "the mid-route cutscene should have begun";
    EXPECT_FALSE(Button()->activeInHierarchy());
    Seconds(1.5f);
    ASSERT_TRUE(gm->lvl3MidAnimation->activeSelf());
    EXPECT_LE(manager->HowManySecondsAvailableForRewind(), 0.05f);

    // The cutscene's end as the story gives it: the truck placed after it, let go, the HUD back.
    gm->lvl3MidAnimation->SetActive(false);
    spot->transform()->SetPositionAndRotation({120.0f, 20.2f, 405.0f}, Quaternion::Euler(0, 0, 0));
    gm->PlaceTruck(*spot->transform());
    gm->ReleaseTruck();
    gm->UI->SetActive(true);
    Frames(1);
    ASSERT_TRUE(Button()->activeInHierarchy());
    Gas(1.0f);
    Seconds(1.5f);
    Gas(0.0f);
    EXPECT_NEAR(manager->HowManySecondsAvailableForRewind(), 1.5f, 0.1f);
    HoldButton(3.0f);
    EXPECT_LT(Vector3::Distance(TruckAt(), spot->transform()->position()), 0.5f) << "back to the placement, no further";
}

}  // namespace
}  // namespace fc
