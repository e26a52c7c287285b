/*
 * Walks the soldier on foot through obstacle hits and tagged trigger volumes, and checks what each
 * does to the level manager, the drill handler, the intro and the on-screen controls. A test
 * brings up a drill or level through the shared fixture, gives a volume its tag, enters it and
 * steps the engine to chosen moments, since many effects follow with a delay. Checks made right
 * after an entry or hit therefore cover the immediate effects, and later ones the delayed effects.
 * The closing test covers the hand and head IK on a separate figure.
 */
#include "DrillTestSupport.h"

#include "game/campaign/IkManager.h"
#include "game/campaign/TpsCharacter.h"
#include "kits/character/SoldierModel.h"
#include "tests/support/CaseName.h"

#include <algorithm>
#include <cmath>

namespace fc::test {
namespace {

// ---- obstacles ----

TEST_F(DrillTest, HitsASecondApartHideTheMarkersAndTheFifthFailsTheLevelAndStopsTheDrill) {
    StartDrill(1);
    GameObject* hurdle = Obj("Hurdle");
    hurdle->SetTag("Obstacle");
    struct Hit {
        double at;
        int markersLeft;
    };
    // 0.5 s comes while the first hit is processed: it does not count.
    const Hit hits[] = {{0.0, 4}, {0.5, 4}, {1.2, 3}, {2.4, 2}, {3.6, 1}, {4.8, 0}};
    // Hits are placed at offsets from this moment. The ignored hit at 0.5 s must not restart the
    // one second spacing: the next comes at 1.2 s, only 0.7 s after it, and still costs a marker.
    const double t0 = static_cast<double>(Time::time);
    for (const Hit& hit : hits) {
        Until(t0, hit.at);
        EXPECT_FALSE(gm->levelDecided()) << "before the hit at " << hit.at;
        soldier->ObstacleHit(*hurdle);
        EXPECT_EQ(MarkersShown(), hit.markersLeft) << "hit at " << hit.at;
        EXPECT_TRUE(handler->redPanel->activeSelf()) << "hit at " << hit.at;
    }
    // No frame runs between the last hit and these checks, so the fifth counted hit has to fail
    // the level and stop the controls inside ObstacleHit itself.
    EXPECT_TRUE(gm->levelDecided());
    EXPECT_EQ(gm->failCount, 1);
    EXPECT_TRUE(soldier->drillFailed());
    EXPECT_FALSE(starter->enabled()) << "the drill's controls stop";
    EXPECT_FALSE(CanvasOn());
    Seconds(1.6f);
    EXPECT_FALSE(handler->redPanel->activeSelf()) << "the flash ends 1.5 s after the hit";
    // Six hits were delivered, but the one at 0.5 s is not in the count.
    EXPECT_EQ(soldier->healthCounter, 5);
    // More than a second has passed since the last hit, so the spacing rule cannot be what rejects
    // this one; only the failed state can.
    soldier->ObstacleHit(*hurdle);
    EXPECT_FALSE(handler->redPanel->activeSelf()) << "a failed drill takes no more hits";
}

TEST_F(DrillTest, OnlyObstaclesCostAMarkerAndTheFlashGoesHalfASecondAfterTheHitIsDone) {
    StartDrill(1);
    GameObject* wall = Obj("Wall");
    soldier->ObstacleHit(*wall);
    EXPECT_EQ(MarkersShown(), 5);
    GameObject* hurdle = Obj("Hurdle");
    hurdle->SetTag("Obstacle");
    soldier->ObstacleHit(*hurdle);
    // At 1.4 s the hit itself is over, with its counter at 0, while the panel is still lit.
    // Another 0.2 s crosses the 1.5 s end of the flash.
    Seconds(1.4f);
    EXPECT_TRUE(handler->redPanel->activeSelf());
    EXPECT_EQ(soldier->collisionHealthCounter, 0);
    Seconds(0.2f);
    EXPECT_FALSE(handler->redPanel->activeSelf());
    EXPECT_EQ(MarkersShown(), 4);
}

// ---- respawn ----

struct RespawnCase {
    const char* name;
    // The drill to start, which also decides the start point he is sent back to.
    int counter;
    Vector3 start;
    // Heading in degrees, compared as an angle difference so that a value just under 360 still
    // matches 0.
    float yaw;
};

class RespawnTable : public DrillTest, public ::testing::WithParamInterface<RespawnCase> {};

// The sequence counted from the entry: ring on and controls off at once, the soldier moved with
// panel and particles showing by 0.5 s, the ring gone by 1.5 s, the controls still off at 1.96 s
// and back at 2.0 s.
TEST_P(RespawnTable, PutsTheSoldierAtTheCurrentDrillsStartThroughHisControllerAndGivesTheControlsBackAtTwoSeconds) {
    const RespawnCase& c = GetParam();
    StartDrill(c.counter);
    GameObject* side = Volume("Side", "RespawnOnTrack");
    starter->transform()->SetPosition({-36, 4.0f, 7});  // in the air, falling
    Seconds(0.3f);
    // Without real falling speed here, the height check after the respawn would pass even if the
    // old speed were kept.
    ASSERT_LT(starter->verticalSpeed(), -2.0f);
    const double t0 = static_cast<double>(Time::time);
    Enter(side);
    EXPECT_TRUE(soldier->respawnRing->activeSelf());
    EXPECT_FALSE(CanvasOn());
    Until(t0, 0.5);
    EXPECT_TRUE(handler->stayInLinePanel->activeSelf());
    EXPECT_TRUE(handler->respawnParticles->activeSelf());
    const Vector3 at = starter->transform()->position();
    EXPECT_NEAR(at.x, c.start.x, 0.05f);
    EXPECT_NEAR(at.z, c.start.z, 0.05f);
    EXPECT_LT(std::fabs(at.y - c.start.y), 0.15f) << "no fall carried over";
    EXPECT_NEAR(Mathf::DeltaAngle(starter->transform()->eulerAngles().y, c.yaw), 0.0f, 0.5f);
    Until(t0, 1.5);
    EXPECT_FALSE(soldier->respawnRing->activeSelf());
    Until(t0, 1.96);
    EXPECT_FALSE(CanvasOn());
    Until(t0, 2.0);
    EXPECT_TRUE(CanvasOn());
    EXPECT_FALSE(handler->stayInLinePanel->activeSelf());
}

// The two starts differ in x and in heading, so a respawn that ignored the current drill would
// fail one of the rows.
INSTANTIATE_TEST_SUITE_P(Drill, RespawnTable,
                         ::testing::Values(RespawnCase{"jumping drill", 1, {-40, 0.1f, 0}, 0},
                                           RespawnCase{"crawling drill", 2, {-30, 0.1f, 0}, 90}),
                         CaseName());

TEST_F(DrillTest, AfterTheFailNeitherRespawnNorFinishDoesAnything) {
    StartDrill(1);
    GameObject* hurdle = Obj("Hurdle");
    hurdle->SetTag("Obstacle");
    // The 1.1 s gap is longer than the one second spacing, so each of the five hits counts and the
    // fifth fails the drill.
    for (int i = 0; i < 5; ++i) {
        soldier->ObstacleHit(*hurdle);
        Seconds(1.1f);
    }
    ASSERT_TRUE(soldier->drillFailed());
    const Vector3 at = starter->transform()->position();
    GameObject* side = Volume("Side", "RespawnOnTrack");
    GameObject* finish = Volume("Finish", "Finish");
    Enter(side);
    Enter(finish);
    // Long enough for a whole respawn (2 s) or finish sequence (1.8 s) to play out, so a delayed
    // effect of either volume would show in the checks below.
    Seconds(2.5f);
    EXPECT_FALSE(soldier->respawnRing->activeSelf());
    EXPECT_TRUE(finish->activeSelf());
    EXPECT_EQ(handler->counter, 1);
    EXPECT_FALSE(handler->blackPanel->activeSelf());
    EXPECT_FALSE(CanvasOn());
    EXPECT_LT(Vector3::Distance(starter->transform()->position(), at), 0.2f);
}

// ---- finish ----

TEST_F(DrillTest, TheJumpingDrillsFinishPlaysTheIntroOnFromSeventyOneSecondsAfterTheBlackScreen) {
    StartDrill(1);
    intro->Play();
    // Parked short of 71 s, so the position found at the end can only come from the finish moving
    // the intro on, not from resuming where it was paused.
    intro->SetTime(70.05);
    intro->Pause();
    GameObject* finish = Volume("JumpingFinish", "Finish");
    const double t0 = static_cast<double>(Time::time);
    Enter(finish);
    EXPECT_FALSE(finish->activeSelf());
    EXPECT_FALSE(CanvasOn());
    EXPECT_EQ(handler->counter, 2);
    // The new start time is set at the entry, but the intro stays paused until the black screen
    // has gone.
    EXPECT_DOUBLE_EQ(intro->initialTime, 71.0);
    Until(t0, 0.48);
    EXPECT_FALSE(handler->blackPanel->activeSelf());
    Until(t0, 0.5);
    EXPECT_TRUE(handler->blackPanel->activeSelf());
    EXPECT_EQ(intro->state(), PlayState::Paused);
    Until(t0, 1.8);
    EXPECT_FALSE(handler->blackPanel->activeSelf());
    EXPECT_EQ(intro->state(), PlayState::Playing);
    EXPECT_NEAR(intro->time(), 71.0, 0.05);
    EXPECT_FALSE(handler->tpsCharacterMain->activeSelf());
    EXPECT_EQ(handler->introEnds(), 1) << "only the load's end of intro";
}

TEST_F(DrillTest, TheCrawlingDrillsFinishEndsTheIntro) {
    Start(0);
    // Level 0 is started directly here, so the counter is set by hand to make the finish below
    // that of the crawling drill.
    handler->counter = 2;
    Enable(true);
    // Makes sure the single end of intro counted below is caused by the finish volume.
    ASSERT_EQ(handler->introEnds(), 0) << "level 0's intro plays";
    GameObject* finish = Volume("CrawlingFinish", "Finish");
    Enter(finish);
    EXPECT_FALSE(finish->activeSelf());
    EXPECT_FALSE(CanvasOn());
    Seconds(2.3f);  // the intro's black, then the drive
    EXPECT_EQ(handler->introEnds(), 1);
    EXPECT_TRUE(gm->insPanels[0]->activeSelf());
}

// ---- the bank ----

TEST_F(DrillTest, InvestigateAndTheBankDoorLastWhileHeStandsInThem) {
    Start(1);
    GameObject* investigate = Volume("InvestigatePoint", "Investigate");
    GameObject* door = Volume("Door", "BankDoor");
    // One state is enough, as the test reads only the Open parameter and no door movement.
    auto doorController = AnimatorController::Create("Door");
    doorController->AddBool("Open");
    doorController->AddState("Closed", 1.0f, true);
    auto* doorAnimator = door->AddComponent<Animator>();
    doorAnimator->SetRuntimeAnimatorController(doorController);
    Enter(investigate);
    EXPECT_TRUE(gm->lvl4InvestigateBton->activeSelf());
    Leave(investigate);
    EXPECT_FALSE(gm->lvl4InvestigateBton->activeSelf());
    Enter(door);
    EXPECT_TRUE(doorAnimator->GetBool("Open"));
    Leave(door);
    EXPECT_FALSE(doorAnimator->GetBool("Open"));
}

TEST_F(DrillTest, ContinueInvestigateHandsOverToItsCutsceneOnce) {
    Start(1);
    Enable(true);
    GameObject* v = Volume("Continue", "ContinueInvestigate");
    auto* item = v->AddComponent<MiniMapItem>();
    // Shown beforehand, so that finding it hidden after the entry proves a change.
    gm->lvl4ShowCodeImage->SetActive(true);
    Enter(v);
    // With its collider off the volume can raise no second trigger, which keeps the handover to
    // one time.
    EXPECT_FALSE(v->GetComponent<BoxCollider>()->enabled());
    EXPECT_FALSE(item->enabled());
    EXPECT_TRUE(gm->lvl4ContinueInvestigateFolder->activeSelf());
    EXPECT_FALSE(gm->lvl4FootStep3->activeSelf());
    EXPECT_FALSE(gm->lvl4ShowCodeImage->activeSelf());
    EXPECT_FALSE(gm->lvl4GoToFriendPanel->activeSelf());
    EXPECT_FALSE(soldier->gameObject()->activeSelf());
    EXPECT_FALSE(CanvasOn());
    EXPECT_FALSE(gm->tpsCharacterThings.tpsCamera->enabled());
}

struct ClueCase {
    const char* name;
    const char* code;
    int order[4];      // which clue volume is found n-th
    float apart;       // seconds between two finds
};

class ClueTable : public DrillTest, public ::testing::WithParamInterface<ClueCase> {};

// Whatever order the clues are found in, and however close together, the
// code text shows the code's digits one after another, each for a while.
TEST_P(ClueTable, TheNthClueFoundShowsTheNthDigitAndNoDigitIsOverwrittenUnread) {
    const ClueCase& c = GetParam();
    Start(1);
    Enable(true);
    soldier->bombCode = c.code;
    std::vector<GameObject*> clues;
    for (int i = 0; i < 4; ++i) {
        GameObject* v = Volume("ShowCode" + std::to_string(i), "ShowCode");
        Obj("Clue", v, false);
        clues.push_back(v);
    }
    std::string shown;        // each digit once, when it first appears
    std::vector<float> held;  // how long each stayed up
    std::string last;
    // Called after each frame to record what a player could read. Forgetting the last text while
    // the image is down lets two equal neighbours count as two digits: for 7220 the second 2 is
    // added only if the image was hidden between them, otherwise the result would be 720.
    auto sample = [&] {
        const bool up = gm->lvl4ShowCodeImage->activeInHierarchy();
        const std::string text = up ? gm->showCodeText->text() : "";
        if (up && text != last) {
            shown += text;
            held.push_back(0.0f);
        }
        if (up && !held.empty()) held.back() += dt;
        last = up ? text : "";
    };
    for (int n = 0; n < 4; ++n) {
        Enter(clues[static_cast<std::size_t>(c.order[n])]);
        // The collider goes off on the entry itself, so one clue cannot be found twice while its
        // digit is still waiting.
        EXPECT_FALSE(clues[static_cast<std::size_t>(c.order[n])]->GetComponent<BoxCollider>()->enabled());
        // Adding 0.5 rounds to the nearest frame count, so a quotient just below a whole number
        // does not lose a frame.
        for (int f = 0; f < static_cast<int>(c.apart / dt + 0.5f); ++f) {
            Frames(1);
            sample();
        }
    }
    // Clues found close together are still queued here. The frame limit makes a queue that never
    // empties fail the checks below instead of hanging the test.
    for (int f = 0; f < 1500 && soldier->pendingReveals() > 0; ++f) {
        Frames(1);
        sample();
    }
    EXPECT_EQ(shown, c.code);
    for (float seconds : held) EXPECT_GT(seconds, 3.0f) << "each digit stays up for its whole showing";
    for (GameObject* v : clues) EXPECT_FALSE(v->activeSelf());
    EXPECT_TRUE(CanvasOn()) << "the controls come back after the last reveal";
    EXPECT_EQ(soldier->showCodeCount, 0) << "a fifth clue would show the first digit again";
}

// A digit belongs to the position in the finding order, not to the volume: with order 2, 0, 3, 1
// and code 7220, ShowCode2 shows 7 and ShowCode0 shows 2. In the rows 0.1 s and 0.5 s apart, new
// clues arrive well within the 3 s a digit must stay up, so later digits have to wait their turn.
INSTANTIATE_TEST_SUITE_P(
    Bank, ClueTable,
    ::testing::Values(ClueCase{"bomb code in order", "7220", {0, 1, 2, 3}, 6.0f},
                      ClueCase{"bomb code any order", "7220", {2, 0, 3, 1}, 6.0f},
                      ClueCase{"bomb code found together", "7220", {3, 2, 1, 0}, 0.1f},
                      ClueCase{"another code half a second apart", "1934", {1, 3, 0, 2}, 0.5f}),
    CaseName());

TEST_F(DrillTest, AClueShowsItsObjectAndHoldsTheControlsWhileItsDigitIsRead) {
    Start(1);
    Enable(true);
    soldier->bombCode = "7220";
    GameObject* v = Volume("ShowCode0", "ShowCode");
    GameObject* clue = Obj("Clue", v, false);
    Enter(v);
    EXPECT_TRUE(clue->activeSelf());
    EXPECT_TRUE(gm->lvl4CameraCodeShowEffect->activeSelf());
    EXPECT_FALSE(gm->lvl4GoToFriendPanel->activeSelf());
    EXPECT_FALSE(CanvasOn());
    // The clue and the camera effect appear on the entry, while the digit takes about half a
    // second and replaces the effect. By about 2 s the clue is hidden and the controls are back.
    Seconds(0.52f);
    EXPECT_EQ(gm->showCodeText->text(), "7");
    EXPECT_FALSE(gm->lvl4CameraCodeShowEffect->activeSelf());
    Seconds(1.5f);
    EXPECT_TRUE(CanvasOn());
    EXPECT_FALSE(clue->activeSelf());
}

TEST_F(DrillTest, ToogleControllerSwitchesTheListenerCameraAndControlsTogether) {
    Start(1);
    // Ends with a second switch-on, which shows that switching off can be undone for all three
    // parts.
    for (bool on : {true, false, true}) {
        soldier->toogleController(on);
        const TpsCharacterThings& t = gm->tpsCharacterThings;
        EXPECT_EQ(t.tpsCamera->enabled(), on);
        EXPECT_EQ(t.tpsCanvas->enabled(), on);
        EXPECT_EQ(t.tpsCameraAudioSource->enabled(), on);
    }
}

// ---- IK ----

TEST_F(DrillTest, IkPinsTheHandsToTheirTargetsAndAHeadModeWithoutTargetSaysSoOnce) {
    Start(1);
    GameObject* man = MakeSoldier(scene(), SoldierDef{}, nullptr, "Guard");
    man->transform()->SetPosition({10, 0, 10});
    GameObject* rig = man;
    auto* ik = rig->AddComponent<IkManager>();
    // Close to the guard at (10, 0, 10): 0.45 to the side, 1.3 up and 0.3 forward. The target must
    // stay within the arm's reach, or the hand could not come within 0.05 of it.
    Transform* target = Marker("Grip", {10.45f, 1.3f, 10.3f});
    ik->rightHandIk = target;
    Frames(3);
    Transform* hand = SoldierPart(man, SoldierBones::RightHand);
    ASSERT_NE(hand, nullptr);
    EXPECT_LT(Vector3::Distance(hand->position(), target->position()), 0.05f);
    ik->isUsingHead = true;
    // Five frames in head mode may log one warning in total, not one per frame.
    Frames(5);
    EXPECT_EQ(logs.Count(LogLevel::Warning, "head mode without a headIk target"), 1);
}

}  // namespace
}  // namespace fc::test
