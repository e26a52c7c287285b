/*
 * Plays the game manager's flows from start to result: speed and wiper buttons, set-up, photo
 * mode, holds on the truck, pause, pay and leaving. Tests call the functions behind the buttons
 * directly and run frames for whatever is delayed or comes from physics. They read the outcome
 * from active flags, the truck's drag and the stored preferences. Saved values and a replacement
 * store have to be in place before Start, as set-up and the results work from them. A run may take
 * one result, and a pause has to give back exactly what it found.
 */
#include "CampaignTestSupport.h"

#include "game/campaign/CampaignRules.h"

#include <tuple>

namespace fc::test {
namespace {

class GameManagerFlowsTest : public CampaignTest {
protected:
    // A trigger volume tagged `tag` where the truck stands, as the route has them.
    GameObject* VolumeAtTruck(std::string_view tag) {
        // The name only helps in a log or a search; the tag is what tells volumes apart.
        GameObject* volume = Obj(std::string(tag) + "Volume");
        volume->SetTag(tag);
        // The volume already overlaps the truck, so the trigger comes from physics once frames
        // run; a test must let some pass before it checks.
        volume->transform()->SetPosition(truckObject->transform()->position());
        auto* box = volume->AddComponent<BoxCollider>();
        box->SetIsTrigger(true);
        box->SetSize({8, 4, 10});
        return volume;
    }
    int Cash() const { return PlayerPrefs::GetInt(SaveKeys::TotalCash); }
    std::string Unlock(int level) const { return SaveKeys::Composed(SaveKeys::UnlockLevel, level); }
};

// ---- speed modes ----

TEST_F(GameManagerFlowsTest, SpeedButtonsFollowTheTableAndTheClimbTurnsModeTwoIntoTheLowGear) {
    struct Row {
        int level, mode;
        bool climb;
        float torque, top;
    };
    // The climb changes mode 2 alone, and only from level 2 on. Level 1 keeps 320 and 90 on a
    // climb, level 2 drops to the low gear of 850 and 55, and mode 0 on level 3 stays at 240 and
    // 85.
    const Row table[] = {
        {0, 0, false, 260, 65}, {0, 1, false, 280, 75}, {0, 2, false, 320, 90},  {1, 2, true, 320, 90},
        {2, 0, false, 240, 85}, {3, 1, false, 260, 90}, {4, 2, false, 300, 105}, {4, 2, true, 850, 55},
        {2, 2, true, 850, 55},  {3, 0, true, 240, 85},  {4, 1, true, 260, 90},
    };
    for (const Row& row : table) {
        const CampaignRules::Speed s = CampaignRules::SpeedMode(row.level, row.mode, row.climb);
        EXPECT_EQ(std::tie(s.torque, s.topSpeed), std::tie(row.torque, row.top))
            << "level " << row.level << " mode " << row.mode << " climb " << row.climb;
    }
    Start(4);
    const float sceneTorque = truck()->maxEngineTorque;
    // With this flag set the controller counts level 4 as climbing, so button 2 gives 850 instead
    // of the 300 of the flat road.
    gm->lvl3End = true;
    gm->SpeedInc(1);
    EXPECT_EQ(truck()->maxEngineTorque, 260.0f);
    gm->SpeedInc(2);
    EXPECT_EQ(truck()->maxEngineTorque, 850.0f);
    EXPECT_EQ(truck()->topSpeed, 55.0f);
    EXPECT_TRUE(gm->speedSelectedImages[2]->activeSelf());
    EXPECT_FALSE(gm->speedSelectedImages[1]->activeSelf());
    gm->SpeedInc(3);  // no such button: nothing changes
    EXPECT_EQ(truck()->maxEngineTorque, 850.0f);
    EXPECT_NE(sceneTorque, 0.0f);
}

TEST_F(GameManagerFlowsTest, TheWiperButtonCyclesSlowFastOffAndTheHighlightGoesWithTheLastPress) {
    Start(1);
    // Each pair holds the wiper mode and the rain intensity expected after a press. The fourth row
    // repeats the first to prove that the cycle wraps round.
    const int expected[][2] = {{1, 1}, {2, 2}, {0, 0}, {1, 1}};
    for (int press = 0; press < 4; ++press) {
        gm->ToogleWipers();
        EXPECT_EQ(gm->usingWipers, expected[press][0]);
        EXPECT_EQ(gm->rainShaderIntensity, expected[press][1]);
        EXPECT_EQ(wipers->GetFloat("speed"), static_cast<float>(expected[press][0]));
        // Press 2 is the one that switches the wipers off, so the highlight is dark there and lit
        // after the others.
        EXPECT_EQ(gm->wiperSelectedImage->activeSelf(), press != 2) << press;
    }
}

// ---- set-up ----

TEST_F(GameManagerFlowsTest, ASavedHelmetWithoutAModelShowsNoneAndSaysSo) {
    // The helmet and the vest are chosen before Start, because set-up dresses the player from
    // them.
    PlayerPrefs::SetInt(SaveKeys::helmet, 9);
    CharacterCustomization::canUseVest = true;
    Start(3);
    for (const Ref<GameObject>& helmet : gm->plaerHelmets) EXPECT_FALSE(helmet->activeSelf());
    EXPECT_TRUE(gm->playerVest->activeSelf());
    EXPECT_TRUE(logs.Contains("\"helmet\" 9 has no model"));
}

TEST_F(GameManagerFlowsTest, TheIntroEndsATenthOfASecondAfterLoadInVehicleModeWithTheInstructions) {
    // Uses Build and not Start, so the test can still look at the scene before the intro has
    // ended: 0.06 seconds lies before the tenth, 0.16 after it.
    Build(1);
    Seconds(0.06f);
    EXPECT_FALSE(truckObject->activeSelf());
    Seconds(0.1f);
    EXPECT_TRUE(truckObject->activeSelf());
    EXPECT_TRUE(gm->insPanels[1]->activeSelf());
    EXPECT_TRUE(gm->levels[1]->activeSelf());
    EXPECT_FALSE(gm->UI->activeSelf()) << "the instructions' OK shows the HUD";
    EXPECT_TRUE(gm->trailer->activeSelf());
    // Level 1 leads the map to the trailer, while level 3 in the next test leads to its parking
    // ring.
    EXPECT_EQ(gm->mapSettings.minimapRoutes->destinationPoint.get(), gm->trailer->transform());
    gm->InsPanelOkFn();
    EXPECT_TRUE(gm->UI->activeSelf());
    EXPECT_FALSE(gm->insPanels[1]->activeSelf());
}

TEST_F(GameManagerFlowsTest, LevelTwoToFourLeadToTheirRingAndStartWithTheSoldierOut) {
    Start(3);
    EXPECT_EQ(gm->mapSettings.minimapRoutes->destinationPoint.get(), gm->parkingRing[3]->transform());
    EXPECT_TRUE(gm->tpsCharacterThings.tpsCharacter->gameObject()->activeSelf());
    EXPECT_EQ(chase->distance, 10.0f);
    EXPECT_EQ(chase->height, 3.5f);
}

TEST_F(GameManagerFlowsTest, PlacingTheTruckPutsItDownAtRest) {
    Start(2);
    gm->InsPanelOkFn();
    DriveUpTo(30.0f);
    // Makes sure the truck is really moving, since coming to rest would otherwise prove nothing.
    ASSERT_GT(body()->velocity().magnitude(), 7.0f);
    gm->PlaceTruck(*gm->lvl4TruckEndPos);
    EXPECT_EQ(body()->velocity(), Vector3::zero);
    EXPECT_EQ(body()->angularVelocity(), Vector3::zero);
    // Zero velocity right after the call is not enough: wheels that still spin would drive the
    // truck off again within a few frames.
    Frames(5);
    EXPECT_LT(truck()->speed(), 1.0f) << "the wheels stopped too";
    EXPECT_LT(Vector3::Distance(truckObject->transform()->position(), gm->lvl4TruckEndPos->position()), 0.3f);
}

// ---- the photo toggle and a held truck ----

TEST_F(GameManagerFlowsTest, ThePhotoToggleIsHiddenAndRefusedWhileTheTollHoldsTheTruck) {
    Start(0);
    gm->InsPanelOkFn();
    VolumeAtTruck("ToolGate");
    Frames(2);
    ASSERT_TRUE(gm->toolGateEntryPanel->activeSelf());
    EXPECT_EQ(drag(), CampaignRules::heldDrag);
    EXPECT_FALSE(ToggleShown());
    // Pressed twice on purpose. If both presses were taken, isFpsControl would be back at false
    // and look right, so the drag checked below is what shows whether the hold was lost.
    gm->ToogleControllersFn();
    gm->ToogleControllersFn();
    EXPECT_FALSE(gm->isFpsControl);
    EXPECT_EQ(drag(), CampaignRules::heldDrag) << "the truck does not leave the toll unpaid";
    gm->ReleaseTruck();  // the toll paid
    EXPECT_TRUE(ToggleShown());
    gm->ToogleControllersFn();
    EXPECT_TRUE(gm->isFpsControl);
}

TEST_F(GameManagerFlowsTest, BackFromPhotoModeUnderAHoldTheTruckStaysHeld) {
    Start(0);
    gm->ToogleControllersFn();
    ASSERT_TRUE(gm->isFpsControl);
    // The hold arrives while photo mode is on. Leaving the mode must still work, but it must not
    // release the truck on the way out.
    gm->HoldTruck(CampaignRules::heldDrag);
    gm->ToogleControllersFn();
    EXPECT_FALSE(gm->isFpsControl) << "the way back is open";
    EXPECT_EQ(drag(), CampaignRules::heldDrag);
}

// ---- pause and resume ----

struct Scene4 {
    // Look fills these fields by position, so a field added or moved here has to change there and
    // in both ties of ExpectSame.
    bool ui, bgm, fightBgm, fight, canvas, folder4;
    float drag;
};

class PauseTest : public GameManagerFlowsTest {
protected:
    Scene4 Look() const {
        return {Active(gm->UI),
                Active(gm->bgm),
                Active(gm->lvl3FightBgm),
                Active(gm->lvl5EnemiesAndFriends),
                gm->tpsCharacterThings.tpsCanvas->enabled(),
                Active(handler->animationFolders[4]),
                drag()};
    }
    // Drag is compared exactly, which works because a resume has to set the same value again and
    // not one near it.
    void ExpectSame(const Scene4& a, const Scene4& b) {
        EXPECT_EQ(std::tie(a.ui, a.bgm, a.fightBgm, a.fight, a.canvas, a.folder4, a.drag),
                  std::tie(b.ui, b.bgm, b.fightBgm, b.fight, b.canvas, b.folder4, b.drag));
    }
    // States what must hold during a pause on any level a test uses, whatever was showing before.
    // The drag is heldDrag even if the truck was parked or free.
    void PauseHides() {
        EXPECT_TRUE(gm->isPause);
        EXPECT_TRUE(gm->panels[1]->activeSelf());
        EXPECT_FALSE(Active(gm->UI));
        EXPECT_FALSE(Active(gm->bgm));
        EXPECT_FALSE(Active(gm->lvl5EnemiesAndFriends));
        EXPECT_EQ(drag(), CampaignRules::heldDrag);
        EXPECT_EQ(AudioListener::volume, 0.0f);
    }
    // Takes a snapshot, pauses for three frames, resumes and compares. No frame runs after the
    // resume, so it has to restore everything at once. The volume is checked against a fixed 1 and
    // is not part of the snapshot.
    void PauseAndResume() {
        const Scene4 before = Look();
        gm->PauseFn();
        Frames(3);
        PauseHides();
        gm->ResumeFn();
        EXPECT_FALSE(gm->panels[1]->activeSelf());
        EXPECT_EQ(AudioListener::volume, 1.0f);
        ExpectSame(Look(), before);
    }
};

TEST_F(PauseTest, InTheTruckTheHudMusicAndTruckComeBack) {
    Start(0);
    gm->InsPanelOkFn();
    PauseAndResume();
    EXPECT_TRUE(gm->UI->activeSelf());
    EXPECT_EQ(drag(), CampaignRules::releasedDrag);
}

TEST_F(PauseTest, InPhotoModeOnlySoundAndMusicComeBack) {
    Start(1);
    gm->InsPanelOkFn();
    // Photo mode leaves the HUD off and the truck at parkedDrag, so a resume that simply switched
    // driving back on would fail here.
    gm->ToogleControllersFn();
    PauseAndResume();
    EXPECT_FALSE(gm->UI->activeSelf());
    EXPECT_EQ(drag(), CampaignRules::parkedDrag);
}

TEST_F(PauseTest, AtTheTollTheTruckStaysHeldAndThePanelUp) {
    Start(0);
    gm->InsPanelOkFn();
    // The toll hides the HUD and holds the truck before the pause begins, so both have to be the
    // same after it.
    VolumeAtTruck("ToolGate");
    Frames(2);
    PauseAndResume();
    EXPECT_FALSE(gm->UI->activeSelf()) << "the toll panel, not the HUD";
    EXPECT_TRUE(gm->truckHeld());
}

TEST_F(PauseTest, DuringLevelTwosFightOnlyItsOwnObjectsComeBack) {
    Start(2);
    gm->InsPanelOkFn();
    // On level 2 this tag starts the fight on foot; on level 0 the same tag starts the ending
    // cutscene.
    VolumeAtTruck("Parking Point");
    Seconds(1.0f);
    ASSERT_TRUE(gm->reachedFighting);
    ASSERT_TRUE(gm->lvl5EnemiesAndFriends->activeSelf());
    PauseAndResume();
    EXPECT_TRUE(gm->lvl5EnemiesAndFriends->activeSelf());
    EXPECT_FALSE(handler->animationFolders[4]->activeSelf()) << "level 4's fight group stays away";
    EXPECT_FALSE(gm->UI->activeSelf()) << "on foot, no driving HUD";
}

TEST_F(PauseTest, AfterLevelFoursFightTheTruckDrivesOnWithoutTheFight) {
    Start(4);
    gm->InsPanelOkFn();
    // The fight as the story runs it, then back in the truck.
    gm->reachedFighting = true;
    gm->HoldTruck(CampaignRules::parkedDrag);
    gm->ToogleTpsController(true);
    gm->lvl5EnemiesAndFriends->SetActive(true);
    handler->animationFolders[4]->SetActive(true);
    gm->lvl5EnemiesAndFriends->SetActive(false);
    handler->animationFolders[4]->SetActive(false);
    gm->ToogleTpsController(false);
    gm->tpsCharacterThings.tpsCanvas->SetEnabled(false);
    ASSERT_EQ(drag(), CampaignRules::releasedDrag);
    // The test never clears reachedFighting, so a resume that went by that flag alone would bring
    // the fight back. It has to follow what was showing when the pause began.
    PauseAndResume();
    EXPECT_TRUE(gm->UI->activeSelf());
    EXPECT_EQ(drag(), CampaignRules::releasedDrag) << "not left at the pause's 50";
    EXPECT_FALSE(gm->lvl5EnemiesAndFriends->activeSelf());
    EXPECT_FALSE(handler->animationFolders[4]->activeSelf());
}

TEST_F(PauseTest, ASecondPauseKeepsWhatTheFirstOneSaw) {
    Start(0);
    gm->InsPanelOkFn();
    gm->PauseFn();
    // By now the HUD is off and the drag is heldDrag. If the second call stored that, the resume
    // would give back an empty screen and a held truck.
    gm->PauseFn();
    gm->ResumeFn();
    EXPECT_TRUE(gm->UI->activeSelf());
    EXPECT_EQ(drag(), CampaignRules::releasedDrag);
}

// ---- one result per run ----

TEST_F(GameManagerFlowsTest, AFailDuringTheEndingTakesThreeHundredAndNothingPaysAfterIt) {
    PlayerPrefs::SetInt(SaveKeys::TotalCash, 1000);
    Start(0);
    gm->InsPanelOkFn();
    VolumeAtTruck("Parking Point");
    // One second is enough for the ending cutscene to start but not to pay, so the fail lands in
    // between.
    Seconds(1.0f);
    ASSERT_TRUE(player->endingAnimation->activeSelf());
    gm->FailFn();  // a "LvlFail" volume while the ending cutscene plays
    // The long wait gives the ending's later steps time to run, so a reward still pending would
    // show up as cash or a stored key.
    Seconds(8.0f);
    EXPECT_EQ(Cash(), 700);
    EXPECT_FALSE(PlayerPrefs::HasKey(Unlock(0)));
    EXPECT_FALSE(PlayerPrefs::HasKey(SaveKeys::CurrentLevelIndex));
    EXPECT_TRUE(gm->panels[0]->activeSelf());
    EXPECT_FALSE(gm->panels[2]->activeSelf());
    EXPECT_FALSE(gm->victoryPanel->activeSelf());
}

TEST_F(GameManagerFlowsTest, CompletingTwicePaysOnceAndAFailAfterItTakesNothing) {
    PlayerPrefs::SetInt(SaveKeys::TotalCash, 1000);
    Start(2);
    // Only the first of these three calls counts: 1000 + 500 = 1500, with no second 500 and no 300
    // taken off.
    gm->CompleteFn();
    gm->CompleteFn();
    gm->FailFn();
    EXPECT_TRUE(gm->victoryPanel->activeSelf());
    EXPECT_EQ(Cash(), 1500);
    EXPECT_EQ(PlayerPrefs::GetInt(Unlock(2)), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(SaveKeys::CurrentLevelIndex), 1);
    EXPECT_EQ(LevelSelection::currentLevelIndex, 1);
    // The victory banner gives way to the result panel after about two seconds. The cash is
    // checked again, because a delayed step could also have paid.
    Seconds(2.1f);
    EXPECT_TRUE(gm->panels[2]->activeSelf());
    EXPECT_FALSE(gm->victoryPanel->activeSelf());
    EXPECT_FALSE(gm->panels[0]->activeSelf());
    EXPECT_FALSE(gm->defeatPanel->activeSelf());
    EXPECT_EQ(Cash(), 1500);
}

TEST_F(GameManagerFlowsTest, FailingTwiceTakesThreeHundredOnceEvenBelowZero) {
    // The loss is not cut off at zero: 100 - 300 = -200.
    PlayerPrefs::SetInt(SaveKeys::TotalCash, 100);
    Start(1);
    gm->FailFn();
    gm->FailFn();
    Seconds(2.1f);
    // This third fail comes after the defeat panel has opened, so the guard has to last beyond the
    // delay.
    gm->FailFn();
    EXPECT_EQ(Cash(), -200);
    EXPECT_EQ(gm->failCount, 1);
    EXPECT_TRUE(gm->panels[0]->activeSelf());
    EXPECT_TRUE(gm->defeatLevelImages[1]->activeSelf());
}

TEST_F(GameManagerFlowsTest, TheBankLevelShowsItsBannerTwoAndAHalfSecondsLater) {
    Start(3);
    gm->CompleteFn();
    // 2.4 seconds lies just before the delay's end and 2.6 just after it. The unlock is missing
    // until then, so on this level the result is stored with the banner and not at the call.
    Seconds(2.4f);
    EXPECT_FALSE(gm->victoryPanel->activeSelf());
    EXPECT_FALSE(PlayerPrefs::HasKey(Unlock(3)));
    Seconds(0.2f);
    EXPECT_TRUE(gm->victoryPanel->activeSelf());
    EXPECT_EQ(PlayerPrefs::GetInt(Unlock(3)), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(SaveKeys::CurrentLevelIndex), 1);
}

// A store that refuses one key: the result's other keys must not land without it.
class RefusingStore : public MemoryPrefsStore {
public:
    explicit RefusingStore(std::string key) : refused(std::move(key)) {}
    // Refuses by returning false and storing nothing; other keys go through to the memory store as
    // usual.
    bool Write(std::string_view key, const PrefValue& value) override {
        if (key == refused) return false;
        return MemoryPrefsStore::Write(key, value);
    }
    std::string refused;
};

TEST_F(GameManagerFlowsTest, AResultIsOneTransactionOfCashUnlockAndPosition) {
    // The store is handed over before Start, so the whole run works on it.
    PlayerPrefs::UseStore(std::make_unique<RefusingStore>(std::string(SaveKeys::TotalCash)));
    ExpectErrorLog("did not take a transaction");
    Start(0);
    gm->CompleteFn();
    // The store would have taken this key, so its absence shows that the refused cash undid the
    // whole transaction.
    EXPECT_FALSE(PlayerPrefs::HasKey(Unlock(0))) << "rolled back with the cash";
    EXPECT_FALSE(PlayerPrefs::HasKey(SaveKeys::CurrentLevelIndex));
}

// ---- leaving ----

// The level is played in a scene named "Campaign"; reloading it builds a
// marker, so a test sees the reload happen.
class LeaveTest : public GameManagerFlowsTest {
protected:
    LeaveTest() {
        // The callback runs each time the scene is built. The first build leaves no trace, and a
        // later one adds the object that the tests search for.
        SceneManager::RegisterScene("Campaign", [](Scene& s) {
            if (++builds > 1) s.CreateGameObject("CampaignAgain");
        });
        SceneManager::RegisterScene("MainMenu", [](Scene& s) { s.CreateGameObject("Menu"); });
        // The count is static and keeps its value from one test to the next, so it goes back to
        // zero before the load below, which then counts as the first build.
        builds = 0;
        SceneManager::LoadScene("Campaign");
        // Gives the requested load a frame to take place.
        Frames(1);
    }
    // Static so that the scene callback can use it without capturing the fixture, which may be
    // gone when the callback runs.
    static inline int builds = 0;
};

TEST_F(LeaveTest, NextAfterLevelTwoPlaysLevelOneAndASecondPressChangesNothing) {
    Start(2);
    // Set by hand to the position that completing level 2 would have stored. The index must read 2
    // afterwards; a second press that counted would have moved it on to 3.
    LevelSelection::currentLevelIndex = 1;
    gm->NextFn();
    gm->NextFn();
    EXPECT_TRUE(gm->loadingPanel->activeSelf());
    // The next scene loads three seconds after the press, and the extra tenth keeps the check
    // clear of that edge.
    Seconds(3.1f);
    EXPECT_EQ(LevelSelection::LevelNo, 1);
    EXPECT_EQ(LevelSelection::currentLevelIndex, 2);
    EXPECT_NE(GameObject::Find("CampaignAgain"), nullptr);
}

TEST_F(LeaveTest, NextAfterTheLastLevelAndHomeGoToTheMenu) {
    // Level 3 comes last in the order of play, so there is no next level to choose and LevelNo
    // keeps its value.
    Start(3);
    gm->NextFn();
    Seconds(3.1f);
    EXPECT_NE(GameObject::Find("Menu"), nullptr);
    EXPECT_EQ(LevelSelection::LevelNo, 3);
}

TEST_F(LeaveTest, RestartPlaysTheSameLevelAgainAfterThreeSeconds) {
    Start(4);
    gm->RestartFn();
    // The checks at 2.9 and 3.1 seconds enclose the delay, so both an early and a late reload
    // would fail.
    Seconds(2.9f);
    EXPECT_EQ(GameObject::Find("CampaignAgain"), nullptr);
    Seconds(0.2f);
    EXPECT_NE(GameObject::Find("CampaignAgain"), nullptr);
    EXPECT_EQ(LevelSelection::LevelNo, 4);
}

}  // namespace
}  // namespace fc::test
