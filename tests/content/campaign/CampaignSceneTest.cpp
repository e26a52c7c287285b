/*
 * Plays the campaign's levels headless and checks what the scene holds as it is built, after its
 * intro, on the road, in cutscenes and in photo mode. A test usually calls Load, which puts level
 * and tier into static fields, loads the scene and fetches the GameManager; EndIntro, Drive and
 * PlaceAt then bring the truck to where the check begins. These helpers read gm, so Load has to
 * come first. Time moves through Frames, so waits are counted in frames and not by the wall clock.
 * Two parameterised suites repeat one body over levels with tiers or speed modes.
 */
#include "content/campaign/CampaignScene.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/LogCapture.h"
#include "engine/platform/MemoryPrefsStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Screen.h"
#include "engine/anim/PlayableDirector.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenSubsystems.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiQuery.h"
#include "game/bomb/BombTimer.h"
#include "game/campaign/AnimationsHandler.h"
#include "game/campaign/CampaignRules.h"
#include "game/campaign/GameManager.h"
#include "game/campaign/Player.h"
#include "game/common/SaveKeys.h"
#include "game/economy/CharacterCustomization.h"
#include "game/shell/LevelSelection.h"
#include "game/shell/Splash.h"
#include "kits/character/ThirdPersonCamera.h"
#include "kits/hudnav/HudNavigationSystem.h"
#include "kits/minimap/MiniMapItem.h"
#include "kits/sky/SkyTimeController.h"
#include "kits/vehicle/ChaseCamera.h"
#include "kits/vehicle/VehicleController.h"
#include "kits/vehicle/VehicleInputSettings.h"
#include "tests/support/TestExpectations.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace fc {
namespace {

// The real "Campaign" scene, built from its level file, headless.
class CampaignScene : public ::testing::Test {
protected:
    // Serves as frame length and as physics step, so the two advance together; 50 frames make one
    // second.
    static constexpr float dt = 0.02f;

    // The members logs and engine are already built when this body runs. The memory store keeps a
    // run away from the preferences saved on the machine, and the null window makes it headless.
    CampaignScene() {
        PlayerPrefs::UseStore(std::make_unique<MemoryPrefsStore>());
        Time::fixedDeltaTime = dt;
        Screen::SetSize(1280, 720);
        InstallScreenSubsystems(engine, nullptr);
        SceneManager::RegisterScene("Campaign", [](Scene& s) { BuildCampaignScene(s); });
    }
    // These are static fields and outlive the fixture, so without the reset the next test in the
    // same process would begin with this one's level, tier, vest and pushed input.
    ~CampaignScene() override {
        InputSystem::Reset();
        LevelSelection::LevelNo = 0;
        LevelSelection::currentLevelIndex = 0;
        Splash::Device = 0;
        CharacterCustomization::canUseVest = false;
        VehicleInputSettings::Reset();
        Screen::Reset();
    }

    // The scene's builder is handed nothing but the scene, so level and tier must stand in the
    // statics before LoadScene. One frame runs before the manager is fetched.
    void Load(int level, int tier) {
        LevelSelection::LevelNo = level;
        Splash::Device = tier;
        SceneManager::LoadScene("Campaign");
        Frames(1);
        gm = GameManager::instance;
        // ASSERT macros return from the function they stand in, which is why Load and Drive have
        // to return void.
        ASSERT_NE(gm, nullptr);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(dt);
    }
    // Adding 0.5 rounds to the nearest frame where the cast alone would cut off: 0.3 s over 0.02 s
    // may come out just under 15 in floats and still gives 15 frames.
    void Seconds(float s) { Frames(static_cast<int>(s / dt + 0.5f)); }
    VehicleController* truck() const { return gm->currentPlayerRcc.get(); }
    Rigidbody* body() const { return gm->truckBody(); }
    // A null reference counts as off. An object counts as on only if its parents are on too, which
    // activeSelf alone would not tell.
    static bool On(const Ref<GameObject>& go) { return go && go->activeInHierarchy(); }
    // Answers the instruction panel, so it belongs after EndIntro, which leaves that panel
    // showing.
    void Drive() { ASSERT_TRUE(UiQuery::Click(GameObject::Find("InsOkButton"))); }
    // Through the end of the intro: the levels with one end it as its last signal does.
    void EndIntro() {
        // Levels 1 and 4 need no call and just get the wait. Level 0 gets 2.5 s (125 frames) and
        // the others 0.3 s (15 frames) to bring up the panel that Drive clicks.
        const int level = gm->levelNumber();
        if (level == 0 || level == 2 || level == 3) gm->animationsHandler->AnimationEndFn();
        Seconds(level == 0 ? 2.5f : 0.3f);
    }
    // The gas pedal through the driving HUD, as the keyboard's up arrow gives it.
    static void Gas(float amount) { InputSystem::PushAxis("Vertical", amount); }
    // Puts the truck at a pose on the level's own ground.
    void PlaceAt(const Vector3& at, float yaw, float pitch = 0.0f) {
        // PlaceTruck takes a transform and not a position, so an empty object carries the pose.
        // Angles are in degrees and roll is zero.
        GameObject* spot = GameObject::Create("Spot");
        spot->transform()->SetPositionAndRotation(at, Quaternion::Euler(pitch, yaw, 0));
        gm->PlaceTruck(*spot->transform());
    }

    // Declared ahead of engine, so it is built before the engine and destroyed after it.
    LogCapture logs;
    Engine engine;
    GameManager* gm = nullptr;
};

// ---- the intros as built ----

TEST_F(CampaignScene, LevelTwosIntroFilmsTheNightAndItsSkipButtonGoesStraightToTheDrive) {
    Load(2, 2);
    Seconds(1.0f);
    const Camera* live = Camera::main();
    ASSERT_NE(live, nullptr);
    // Only a part of the name is compared, so whichever of the intro's shots is live will do.
    EXPECT_NE(live->gameObject()->name().find("NightConvoyIntroShot"), std::string::npos);
    EXPECT_TRUE(On(Ref<GameObject>(GameObject::Find("NightConvoyIntroSubtitle0"))));
    EXPECT_FALSE(On(gm->insPanels[2]));
    ASSERT_TRUE(UiQuery::Click(GameObject::Find("SkipButton")));  // ads off: at once
    Seconds(0.2f);
    EXPECT_TRUE(On(gm->insPanels[2]));
    EXPECT_TRUE(On(gm->rccCamera));
    EXPECT_EQ(Camera::main(), gm->rccCamera->GetComponentInChildren<Camera>());
    EXPECT_FALSE(On(Ref<GameObject>(GameObject::Find("SkipButton"))));
    // The skip must end the intro once; a second end would run the hand-over to the drive again.
    EXPECT_EQ(gm->animationsHandler->introEnds(), 1);
}

TEST_F(CampaignScene, LevelThreesIntroEndsByItsOwnSignal) {
    Load(3, 1);
    // The two waits bracket the signal: with Load's frame they reach about 13.5 s, panel still
    // off, and 14.5 s, panel on.
    Seconds(13.5f);
    EXPECT_FALSE(On(gm->insPanels[3]));
    Seconds(1.0f);
    EXPECT_TRUE(On(gm->insPanels[3]));
    EXPECT_EQ(gm->animationsHandler->introEnds(), 1);
}

TEST_F(CampaignScene, LevelZerosSkipGoesToTheDrillsAndFastForwardRunsAtSix) {
    Load(0, 2);
    Seconds(1.0f);
    AnimationsHandler& h = *gm->animationsHandler;
    ASSERT_TRUE(UiQuery::Click(GameObject::Find("FastForwardButton")));
    EXPECT_FLOAT_EQ(Time::timeScale, 6.0f);
    ASSERT_TRUE(UiQuery::Click(GameObject::Find("SkipButton")));
    Seconds(0.1f);
    // The skip moves the playhead of the intro's director and does not end the intro. Another 0.1
    // s has played since the click, so the time is checked as at least the skip point, not as
    // equal to it.
    EXPECT_GE(h.lvl1AnimationFolder->time(), AnimationsHandler::lvl1SkipTime);
    EXPECT_FALSE(On(h.cutSceneTextsFolder));
    EXPECT_EQ(h.introEnds(), 0) << "the drills come first";
}

TEST_F(CampaignScene, LevelFoursMidRouteCutsceneSeatsTheSoldiersAndTheHudFollowsItsCameras) {
    Load(4, 2);
    EndIntro();
    Drive();
    // Sets up by hand the state the cutscene starts from: truck held, chase camera off. The checks
    // after 7.5 s then show that the cutscene's own end undoes both.
    gm->HoldTruck(CampaignRules::heldDrag);
    gm->rccCamera->SetActive(false);
    gm->lvl3MidAnimation->SetActive(true);  // as the route's mid-route volume does
    Seconds(1.0f);
    const Camera* live = Camera::main();
    ASSERT_NE(live, nullptr);
    EXPECT_NE(live->gameObject()->name().find("MidRouteShot"), std::string::npos);
    EXPECT_EQ(gm->hudNavigationSettings.navigationSystem->playerCamera.get(), live) << "markers drawn through the shot";
    Seconds(6.5f);
    EXPECT_FALSE(gm->lvl3MidAnimation->activeSelf());
    EXPECT_TRUE(On(gm->currentPlayerScript->lvl3Friends));
    EXPECT_TRUE(On(gm->rccCamera));
    EXPECT_FALSE(gm->truckHeld());
    // The markers must follow the camera in use; left on the shot's camera they would be placed
    // for a view that is gone.
    EXPECT_EQ(gm->hudNavigationSettings.navigationSystem->playerCamera.get(),
              gm->hudNavigationSettings.rccHnsCamera.get());
}

// A pair in the order Load takes it: level 0 to 4, then device tier 0 to 2.
struct Shape {
    int level, tier;
};

class LevelByTier : public CampaignScene, public ::testing::WithParamInterface<Shape> {};

// What creation makes of the scene for each level on each tier, then the end
// of the intro: the framing, the sky, the ground, the scenery a tier can
// afford, the soldier, the truck and its trailer.
TEST_P(LevelByTier, ShapesTheSceneForTheLevelAndTier) {
    const auto [level, tier] = GetParam();
    // Helmet and vest are set ahead of Load because the soldier is checked right after it, with a
    // single frame run in between.
    PlayerPrefs::SetInt(SaveKeys::helmet, 2);
    CharacterCustomization::canUseVest = true;
    Load(level, tier);
    ASSERT_NE(truck(), nullptr);
    const bool trailerLevel = level <= 1;
    EXPECT_EQ(gm->currentPlayer->transform()->Find("Body/Sleeper") != nullptr, trailerLevel) << "tractor or cargo truck";
    // Compared exactly: the chase camera must carry the rule's numbers unchanged.
    const auto framing = CampaignRules::ChaseFraming(level);
    EXPECT_EQ(gm->rccChaseCamera->distance, framing.distance);
    EXPECT_EQ(gm->rccChaseCamera->height, framing.height);
    EXPECT_EQ(gm->rccChaseCamera->pitch, framing.pitch);
    // The sky's clock runs with the frames, so the tolerance leaves room for the one that Load has
    // played.
    EXPECT_NEAR(gm->skyTimeController->timeline, level == 2 ? 0.0f : 10.0f, 0.05f);
    // On level 4 the ground mesh is neither solid nor visible: its collider is off and its
    // material's alpha is 0.
    EXPECT_EQ(gm->groundMeshCollider->enabled(), level != 4);
    EXPECT_EQ(gm->groundMaterial->color.a, level == 4 ? 0.0f : 1.0f);
    // Each group is off for one case alone. Level 4 on tier 0 loses the first and keeps the
    // second, on tier 1 it is the other way round, and on tier 2 both stay. The digit in such
    // member names is not the level number: lvl5 here goes with level 4.
    EXPECT_EQ(gm->lvl5_2gbThingsOff->activeSelf(), !(level == 4 && tier == 0));
    EXPECT_EQ(gm->lvl5_4gbThingsOff->activeSelf(), !(level == 4 && tier == 1));
    if (level == 2) {
        EXPECT_EQ(gm->lvl3Characters->activeSelf(), tier == 2) << "the crowd";
    }
    EXPECT_EQ(gm->envTrees->activeSelf(), tier != 0);
    // Compares two truths, so it works both ways: tier 0 must have a far plane of 300 and the
    // other tiers must not.
    EXPECT_EQ(gm->tpsCharacterThings.tpsCamera->farClipPlane == 300.0f, tier == 0);
    const bool soldier = level >= 2;
    EXPECT_EQ(gm->tpsCharacterThings.tpsCharacter->gameObject()->activeSelf(), soldier);
    EXPECT_EQ(gm->tpsCharacterThings.tpsCanvas->gameObject()->activeSelf(), soldier || level == 0) << "the drills use it";
    EXPECT_EQ(gm->tpsCharacterThings.tpsCameraController->gameObject()->activeSelf(), soldier);
    EXPECT_EQ(gm->plaerHelmets[2]->activeSelf(), soldier);
    EXPECT_EQ(gm->playerVest->activeSelf(), soldier);

    // The checks above see the scene as created, before the intro is over; those below see it with
    // the instruction panel up and not yet answered, which is why UI is still off.
    EndIntro();
    EXPECT_TRUE(On(gm->levels[static_cast<std::size_t>(level)]));
    EXPECT_TRUE(On(gm->insPanels[static_cast<std::size_t>(level)]));
    EXPECT_FALSE(gm->UI->activeSelf());
    EXPECT_TRUE(On(gm->rccCamera));
    EXPECT_TRUE(truck()->engineRunning());
    EXPECT_EQ(body()->drag(), CampaignRules::releasedDrag);
    EXPECT_TRUE(On(gm->hudNavigationCanvas));
    EXPECT_TRUE(On(gm->mapSettings.minimapRenderFolder));
    // A missing trailer and one switched off both count as no trailer; the null test comes first
    // so that activeSelf is not asked of nothing.
    EXPECT_EQ(gm->trailer && gm->trailer->activeSelf(), trailerLevel);
    if (trailerLevel) {
        EXPECT_TRUE(On(gm->insideTrailerCargoThings[static_cast<std::size_t>(level)]));
        EXPECT_FALSE(On(gm->parkingRing[static_cast<std::size_t>(level)])) << "the ring comes with the hitch";
    } else {
        EXPECT_TRUE(On(gm->parkingRing[static_cast<std::size_t>(level)]));
    }
    // Counts over the whole test, loading included, so a level that builds with a complaint fails
    // even if the checks above pass.
    EXPECT_EQ(logs.Count(LogLevel::Warning) + logs.Count(LogLevel::Error), 0u);
}

// Levels 2 and 4 run on all three tiers, since their own tier rules (the crowd, the two scenery
// groups) tell tiers 1 and 2 apart. The other levels run on two.
INSTANTIATE_TEST_SUITE_P(Levels, LevelByTier,
                         ::testing::Values(Shape{0, 0}, Shape{0, 2}, Shape{1, 1}, Shape{1, 2}, Shape{2, 0}, Shape{2, 1},
                                           Shape{2, 2}, Shape{3, 0}, Shape{3, 2}, Shape{4, 0}, Shape{4, 1}, Shape{4, 2}),
                         [](const auto& info) {
                             // Gives names such as Level4Tier1. They must be unique and hold only
                             // letters and digits to be valid test names.
                             return "Level" + std::to_string(info.param.level) + "Tier" + std::to_string(info.param.tier);
                         });

TEST_F(CampaignScene, TheDuskOfLevelOneSwitchesTheNightLookOn) {
    Load(1, 2);
    EndIntro();
    EXPECT_FALSE(truck()->lowBeamHeadLightsOn);
    // The level starts near 10 with the low beams off; the jump to 18.3 spares the run in between,
    // and the frames after it let the sky's own progress switch the look.
    gm->skyTimeController->SetTimeline(18.3f);
    Seconds(2.0f);  // the sky runs on through dusk
    EXPECT_TRUE(truck()->lowBeamHeadLightsOn);
    EXPECT_TRUE(gm->nightBuildings->activeSelf());
    EXPECT_FALSE(gm->dayBuildings->activeSelf());
    for (const Ref<GameObject>& jet : gm->Lvl2AnimationJetLight) EXPECT_TRUE(jet->activeSelf());
}

// ---- on the levels' own roads and ground ----

struct SpeedCase {
    // The mode is the index that both SpeedInc and CampaignRules::SpeedMode take.
    int level, mode;
};

class TopSpeedOnTheLevel : public CampaignScene, public ::testing::WithParamInterface<SpeedCase> {};

// Each speed button on the level's own truck and ground, with the level's
// scenery around: the truck settles within 3 % of its top speed.
TEST_P(TopSpeedOnTheLevel, SettlesWithinThreePercent) {
    const auto [level, mode] = GetParam();
    Load(level, 2);
    EndIntro();
    Drive();
    // A clear line of the level's flat ground, two kilometres long (level 1's
    // missile warning, which would stop the truck for its cutscene, switched off).
    if (GameObject* warning = GameObject::Find("MissileWarningVolume")) warning->SetActive(false);
    PlaceAt({level == 1 ? 0.0f : 60.0f, 0.3f, -18.0f}, 0.0f);
    gm->SpeedInc(mode);
    const float top = CampaignRules::SpeedMode(level, mode, false).topSpeed;
    float fastest = 0.0f, last = -1.0f;
    // Samples the speed once a second for at most 110 s. The first 21 samples can't end the loop,
    // so a slow moment early on is not taken for the top; after that a change under 0.05 within a
    // second counts as settled.
    for (int s = 0; s < 110; ++s) {
        Gas(1.0f);
        Seconds(1.0f);
        fastest = std::max(fastest, truck()->speed());
        if (s > 20 && std::fabs(truck()->speed() - last) < 0.05f) break;  // settled
        last = truck()->speed();
    }
    EXPECT_NEAR(truck()->speed(), top, top * 0.03f);
    // The end speed alone would hide an overshoot. With a top speed of 60, say, the truck must end
    // between 58.2 and 61.8 and no sample may exceed 61.8.
    EXPECT_LE(fastest, top * 1.03f);
    EXPECT_FALSE(gm->levelDecided()) << "nothing on the way";
}

INSTANTIATE_TEST_SUITE_P(Modes, TopSpeedOnTheLevel,
                         ::testing::Values(SpeedCase{1, 0}, SpeedCase{1, 1}, SpeedCase{1, 2}, SpeedCase{2, 0},
                                           SpeedCase{2, 1}, SpeedCase{2, 2}),
                         [](const auto& info) {
                             return "Level" + std::to_string(info.param.level) + "Mode" + std::to_string(info.param.mode);
                         });

TEST_F(CampaignScene, AHeldTruckStopsFromFiftyKilometresAnHour) {
    Load(2, 2);
    EndIntro();
    Drive();
    PlaceAt({60.0f, 0.3f, -18.0f}, 0.0f);
    gm->SpeedInc(2);
    // The limit of 3000 frames (60 s) keeps a truck that never reaches 50 from looping for ever;
    // the assertion after the loop then fails.
    for (int i = 0; i < 3000 && truck()->speed() < 50.0f; ++i) {
        Gas(1.0f);
        Frames(1);
    }
    ASSERT_GE(truck()->speed(), 50.0f);
    const Vector3 from = gm->currentPlayer->transform()->position();
    gm->HoldTruck(CampaignRules::heldDrag);
    for (int i = 0; i < 150; ++i) {  // the player's foot still down
        Gas(1.0f);
        Frames(1);
    }
    EXPECT_LT(std::fabs(truck()->speed()), 0.5f);
    // 50 km/h is about 13.9 m/s, so stopping within 4 m takes a mean deceleration of some 24 m/s²,
    // here against full gas.
    EXPECT_LT(Vector3::Distance(from, gm->currentPlayer->transform()->position()), 4.0f);
}

TEST_F(CampaignScene, AHeldTruckHoldsOnTheClimbOfLevelFour) {
    Load(4, 2);
    EndIntro();
    Drive();
    // Half way up the climb (20 m over 120 m), facing uphill.
    const float pitch = -std::atan2(20.0f, 120.0f) * 57.29578f;
    PlaceAt({120.0f, 30.9f, 480.0f}, 0.0f, pitch);
    Seconds(1.0f);  // settled on its wheels
    gm->HoldTruck(CampaignRules::heldDrag);
    truck()->KillEngine();
    Seconds(0.5f);
    // Measured from here, half a second after the hold, so that the truck's settling is not
    // counted as rolling. The 0.1 m allowed over 10 s is a creep of 1 cm/s.
    const Vector3 from = gm->currentPlayer->transform()->position();
    Seconds(10.0f);
    EXPECT_LT(Vector3::Distance(from, gm->currentPlayer->transform()->position()), 0.1f);
    EXPECT_FALSE(gm->levelDecided()) << "still on the road";
}

// The bomb of the bank waits switched off; once its scene begins, the pause stops its countdown.
TEST_F(CampaignScene, TheBanksBombCountsDownOnlyWhileTheLevelIsNotPaused) {
    Load(3, 2);
    EndIntro();
    Drive();
    GameObject* rig = GameObject::Find("BombDefusal");
    EXPECT_EQ(rig, nullptr) << "not before its scene";
    // Find does not see the rig while it is switched off; the true argument lets this search
    // include inactive objects.
    rig = GameObject::FindObjectOfType<BombTimer>(true)->gameObject();
    ASSERT_NE(rig, nullptr);
    rig->SetActive(true);
    auto* timer = rig->GetComponent<BombTimer>();
    Seconds(2.0f);
    const float running = timer->countdownTime;
    EXPECT_LT(running, 29.0f);
    gm->PauseFn();
    Seconds(3.0f);
    EXPECT_FLOAT_EQ(timer->countdownTime, running);
    gm->ResumeFn();
    Seconds(1.0f);
    // 50 frames take off about 1 s; asking for 0.9 leaves five frames of slack.
    EXPECT_LT(timer->countdownTime, running - 0.9f);
}

// The bank of level 3 through its own cutscenes: in on foot, each point's
// cutscene hands back to the soldier, the fake bomb's before point 2, the
// last one shows the way to the meeting room, whose cutscene starts the bomb.
TEST_F(CampaignScene, TheBanksInvestigationRunsThroughItsCutscenesToTheBomb) {
    Load(3, 2);
    gm->animationsHandler->AnimationEndFn();  // the intro's end, as its last signal ends it
    Seconds(0.3f);
    Drive();
    Player& player = *gm->currentPlayerScript;
    // Starts the level's ending directly, which spares the drive to the bank.
    player.StartCoroutine("Lvl4EndingDely", player.Lvl4EndingDely());
    Seconds(0.6f);
    ASSERT_EQ(gm->lvl4InvestigationObjects.size(), 3u);
    EXPECT_EQ(gm->bombCode, "7220");
    EXPECT_TRUE(On(gm->lvl4BankEnteringAnimationFolder));
    EXPECT_TRUE(gm->lvl4InvestigationObjects[0]->enabled());
    Seconds(7.0f);
    EXPECT_FALSE(On(gm->lvl4BankEnteringAnimationFolder)) << "its end hands over to the searching friend";
    EXPECT_TRUE(On(gm->lvl4FriendSearching));
    GameObject* soldier = gm->tpsCharacterThings.tpsCharacter->gameObject();
    // Plays one point from button to hand-over. The click must switch the cutscene on and the
    // soldier off at once, as no frame runs before those checks; 4.6 s later the cutscene must be
    // over.
    auto investigate = [&](int point) {
        gm->lvl4InvestigateBton->SetActive(true);  // as the point's "Investigate" volume shows it
        ASSERT_TRUE(UiQuery::Click(gm->lvl4InvestigateBton.get()));
        EXPECT_TRUE(On(gm->lvl4InvestigationAnimations[static_cast<std::size_t>(point)]));
        EXPECT_FALSE(soldier->activeSelf());
        Seconds(4.6f);
        EXPECT_FALSE(On(gm->lvl4InvestigationAnimations[static_cast<std::size_t>(point)]));
        // Point 1 leads on to the fake bomb's cutscene, which keeps the soldier off, so either
        // outcome is accepted here and the caller checks which one it was.
        EXPECT_TRUE(soldier->activeSelf() || On(gm->lvl4FakeBombAnimation));
    };
    investigate(0);
    EXPECT_EQ(gm->lvl4NextPointIndex, 1);
    EXPECT_TRUE(gm->lvl4InvestigationObjects[1]->enabled());
    investigate(1);
    EXPECT_TRUE(On(gm->lvl4FakeBombAnimation));
    EXPECT_FALSE(soldier->activeSelf()) << "out of the fake bomb's way";
    // Point 2 must stay closed while the fake bomb's cutscene plays, or the player could be sent
    // on before it ends.
    EXPECT_FALSE(gm->lvl4InvestigationObjects[2]->enabled());
    Seconds(6.1f);
    EXPECT_FALSE(On(gm->lvl4FakeBombAnimation));
    EXPECT_TRUE(soldier->activeSelf());
    EXPECT_TRUE(gm->tpsCharacterThings.tpsCanvas->gameObject()->activeSelf());
    EXPECT_TRUE(gm->lvl4InvestigationObjects[2]->enabled()) << "point 2's markers at the fake bomb's end";
    EXPECT_FALSE(On(gm->lvl4FootStep3));
    investigate(2);
    EXPECT_TRUE(gm->investigationDone());
    EXPECT_TRUE(On(gm->lvl4FootStep3));
    EXPECT_TRUE(On(gm->lvl4GoToFriendPanel));
    GameObject* meeting = GameObject::Find("ContinueInvestigate");
    ASSERT_NE(meeting, nullptr);
    EXPECT_EQ(meeting->tag(), "ContinueInvestigate");
    // The meeting room's volume plays its cutscene; its end begins the bomb scene.
    gm->lvl4ContinueInvestigateFolder->SetActive(true);
    // Switching the folder on only starts the meeting's cutscene; the bomb appears when that has
    // played out, within the next 5.1 s.
    EXPECT_EQ(GameObject::Find("BombDefusal"), nullptr);
    Seconds(5.1f);
    GameObject* rig = GameObject::Find("BombDefusal");
    ASSERT_NE(rig, nullptr);
    EXPECT_TRUE(rig->GetComponent<BombTimer>()->isCounting);
    // The manager's code, the timer's and the one shown by the button must agree, or the player
    // would be shown a code that does not defuse the bomb.
    EXPECT_EQ(rig->GetComponent<BombTimer>()->codeForBombDefuse, "7220");
    EXPECT_FALSE(soldier->activeSelf());
    EXPECT_TRUE(On(gm->showCodeWithAdBton));
    // The show-code button is bound: with no ads the code comes at once.
    ASSERT_TRUE(UiQuery::Click(gm->showCodeWithAdBton.get()));
    EXPECT_TRUE(On(gm->lvl4ShowCodeImage));
    EXPECT_EQ(gm->showCodeText->text(), "7220");
}

// Photo mode shows the minimap too (its own map camera): it steps aside for
// the photo HUD's gallery button and returns to its corner afterwards.
TEST_F(CampaignScene, InPhotoModeTheMinimapStepsAsideForTheGalleryButton) {
    Load(0, 2);
    EndIntro();
    Drive();
    Frames(2);
    GameObject* map = GameObject::Find("Minimap");
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(map->activeInHierarchy());
    // Corners 0 and 2 lie diagonally opposite, so these two are enough to describe the rectangle.
    auto box = [](GameObject* go) {
        const auto c = go->GetComponent<RectTransform>()->GetWorldCorners();
        return std::array<float, 4>{c[0].x, c[0].y, c[2].x, c[2].y};  // left, bottom, right, top
    };
    // The comparisons are strict, so rectangles that merely touch do not overlap: spans 0 to 10
    // and 10 to 20 fail at 10 < 10.
    auto overlap = [](const std::array<float, 4>& a, const std::array<float, 4>& b) {
        return a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3];
    };
    const auto corner = box(map);
    gm->ToogleControllersFn();
    Frames(2);
    ASSERT_TRUE(gm->isFpsControl);
    GameObject* gallery = GameObject::Find("GalleryButton");
    ASSERT_NE(gallery, nullptr);
    ASSERT_TRUE(gallery->activeInHierarchy());
    EXPECT_TRUE(map->activeInHierarchy());
    EXPECT_FALSE(overlap(box(map), box(gallery)));
    // Shows that the move was needed: if the button lay clear of the old corner, the check before
    // this would pass with a map that never moved.
    EXPECT_TRUE(overlap(corner, box(gallery))) << "the corner it leaves";
    gm->ToogleControllersFn();
    Frames(2);
    // Compared float for float, so the map must return to the very same place and not drift with
    // each switch.
    EXPECT_EQ(box(map), corner);
}

TEST_F(CampaignScene, ALevelFileThatCannotBeReadLeavesTheWayBackToTheMenu) {
    // Set by hand because Load asserts a GameManager, and this level must end up without one.
    LevelSelection::LevelNo = 7;
    // Announced before the load, since the error is logged while the scene is being built.
    test::ExpectErrorLog("level7.json: cannot be read");
    SceneManager::LoadScene("Campaign");
    Frames(2);
    EXPECT_EQ(GameManager::instance, nullptr);
    EXPECT_NE(GameObject::Find("LevelDataFault/BackToMenuButton"), nullptr);
    EXPECT_EQ(logs.Count(LogLevel::Error, "level7.json: cannot be read"), 1u);
}

}  // namespace
}  // namespace fc
