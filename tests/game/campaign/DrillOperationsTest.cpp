/*
 * Checks the training operations of AnimationsHandler in level 1: going prone, marching the
 * candidates, pausing the intro, starting the two lanes and stopping the button hints. The tests
 * call the handler directly and then read the components it should have changed. Delayed effects
 * are checked by stepping time to either side of the moment they are due. GoogleTest builds a new
 * fixture for each test, so they do not depend on their order.
 */
#include "DrillTestSupport.h"

namespace fc::test {
namespace {

using DrillOperationsTest = DrillTest;

TEST_F(DrillOperationsTest, ProneTwiceLowersTheSoldierThenStandsHimUpAndWalksHimOnLater) {
    Start(1);
    AnimationsHandler& h = *handler;
    // The same call works as a toggle. colliderCount holds the state: 1 while prone, 0 while
    // standing.
    h.ToogleCharacterCollider();
    // The character controller and the capsule must change together, or the soldier would keep one
    // collider of the old height.
    for (const float height : {controller->height(), capsule->height()}) EXPECT_FLOAT_EQ(height, 0.2f);
    EXPECT_EQ(controller->center(), Vector3(0, 0.01f, 0));
    EXPECT_EQ(capsule->center(), Vector3(0, 0.01f, 0));
    EXPECT_FLOAT_EQ(starter->moveSpeed, 1.5f);
    EXPECT_FALSE(Legs()->GetBool("Walk"));
    EXPECT_TRUE(Legs()->GetBool("Prone"));
    EXPECT_FALSE(h.jumpBton->activeSelf()) << "no jumping while prone";
    EXPECT_EQ(h.colliderCount, 1);

    h.ToogleCharacterCollider();
    for (const float height : {controller->height(), capsule->height()}) EXPECT_FLOAT_EQ(height, 1.9f);
    EXPECT_EQ(controller->center(), Vector3(0, 0.93f, 0));
    EXPECT_FLOAT_EQ(starter->moveSpeed, 7.0f);
    EXPECT_FALSE(Legs()->GetBool("Prone"));
    EXPECT_TRUE(h.jumpBton->activeSelf());
    EXPECT_EQ(h.colliderCount, 0);
    // 0.66 s is 33 frames and the 0.06 s below adds 3 more, so the two checks enclose the 0.7 s
    // delay, which falls at frame 35.
    Seconds(0.66f);
    EXPECT_FALSE(Legs()->GetBool("Walk"));
    Seconds(0.06f);
    EXPECT_TRUE(Legs()->GetBool("Walk")) << "walking 0.7 s after standing up";
}

TEST_F(DrillOperationsTest, AProneBeforeTheLegsWalkAgainKeepsThemCrawling) {
    Start(1);
    AnimationsHandler& h = *handler;
    h.ToogleCharacterCollider();
    h.ToogleCharacterCollider();
    // Shorter than the 0.7 s delay, so the change back to walking is still pending when the third
    // toggle arrives.
    Seconds(0.4f);
    h.ToogleCharacterCollider();  // down again before ChangeAnimation
    // Now 1.4 s have passed since he stood up, twice the delay, so a pending change that had
    // survived would already have set Walk.
    Seconds(1.0f);
    EXPECT_FALSE(Legs()->GetBool("Walk"));
    EXPECT_TRUE(Legs()->GetBool("Prone"));
    Frames(2);
    EXPECT_EQ(Legs()->GetCurrentAnimatorStateInfo(0).IsName("Crawl"), true);
}

TEST_F(DrillOperationsTest, AProneSoldierKeepsHisFeetOnTheGround) {
    Start(1);
    // Gives the soldier time to settle, so the height read next is a resting one.
    Seconds(0.5f);
    const float standing = model->transform()->position().y;
    handler->ToogleCharacterCollider();
    Seconds(0.5f);
    // The two heights part on purpose. The root rises above 0.2 with its collider while the
    // visible model stays within 0.03 of where it stood, so the model has to be lowered relative
    // to its root.
    EXPECT_GT(starter->transform()->position().y, 0.2f) << "the prone capsule is a ball riding higher";
    EXPECT_NEAR(model->transform()->position().y, standing, 0.03f);
    EXPECT_NEAR(standing, 0.0f, 0.03f);
}

TEST_F(DrillOperationsTest, CandidatesMarchHaltAndStandAtEaseAndMarchingAgainCancelsThePendingEase) {
    Start(1);
    AnimationsHandler& h = *handler;
    // Runs a check over the whole list, so one candidate out of step fails the test. Both
    // components are dereferenced without a null check, so each candidate must carry them.
    auto each = [&](auto check) {
        for (const Ref<GameObject>& c : h.Lvl1ArmyCandidates) check(*c->GetComponent<Animator>(), *c->GetComponent<WaypointFollower>());
    };
    h.ToogleArmyCandidates(true);
    each([](Animator& a, WaypointFollower& f) {
        EXPECT_TRUE(a.GetBool("move"));
        EXPECT_TRUE(f.enabled());
    });
    // Moving more than 0.5 along z in a second shows that the follower really carries the
    // candidate and is not merely enabled.
    const float z = h.Lvl1ArmyCandidates[0]->transform()->position().z;
    Seconds(1.0f);
    EXPECT_GT(h.Lvl1ArmyCandidates[0]->transform()->position().z, z + 0.5f);
    h.ToogleArmyCandidates(false);
    each([](Animator& a, WaypointFollower& f) {
        EXPECT_FALSE(a.GetBool("move"));
        EXPECT_FALSE(f.enabled());
    });
    // 62 frames, just past the 1.2 s delay (60 frames) after which a halted candidate stands at
    // ease.
    Seconds(1.24f);
    each([](Animator& a, WaypointFollower&) { EXPECT_TRUE(a.GetBool("idle")); });
    h.ToogleArmyCandidates(true);
    each([](Animator& a, WaypointFollower&) { EXPECT_FALSE(a.GetBool("idle")) << "marching clears at ease"; });
    // A halt and a march within 1.2 s: the halt's ease never comes.
    h.ToogleArmyCandidates(false);
    // Half of the 1.2 s wait. With the second that follows the new march, 1.6 s have passed since
    // the halt, so an ease that was not cancelled would show by then.
    Seconds(0.6f);
    h.ToogleArmyCandidates(true);
    Seconds(1.0f);
    each([](Animator& a, WaypointFollower& f) {
        EXPECT_FALSE(a.GetBool("idle"));
        EXPECT_TRUE(a.GetBool("move"));
        EXPECT_TRUE(f.enabled());
    });
}

TEST_F(DrillOperationsTest, PauseHoldsTheIntroAtOneTimesAndOffersTheTutorialSkip) {
    Start(1);
    AnimationsHandler& h = *handler;
    // Hidden first, so the later check proves that the pause is what shows it.
    h.tutorialSkipButton->SetActive(false);
    intro->Play();
    // Any value other than 1 would do; it makes the return to normal speed visible.
    Time::timeScale = 6.0f;
    Seconds(1.0f);
    h.PauseLvl1Animation();
    EXPECT_EQ(static_cast<float>(Time::timeScale), 1.0f);
    EXPECT_EQ(intro->state(), PlayState::Paused);
    EXPECT_TRUE(h.tutorialSkipButton->activeSelf());
    // Frames go on at normal speed while the timeline is held, so its time must be exactly equal
    // afterwards and no tolerance is needed.
    const double t = intro->time();
    Seconds(1.0f);
    EXPECT_DOUBLE_EQ(intro->time(), t);
}

TEST_F(DrillOperationsTest, TheFirstDrillStartsTheJumpingLaneAndTheSecondTheCrawlingLane) {
    Start(1);
    AnimationsHandler& h = *handler;
    // The soldier is moved and the black panel turned on beforehand, so the checks below show that
    // the call itself places him and clears the panel.
    starter->transform()->SetPosition({5, 3, 5});
    h.blackPanel->SetActive(true);
    h.ToogleTpsController(true);
    EXPECT_EQ(h.counter, 1);
    EXPECT_FALSE(h.skipBton->activeSelf());
    EXPECT_FALSE(h.fastFarwardBton->activeSelf());
    EXPECT_TRUE(h.traningProbs->activeSelf());
    EXPECT_TRUE(h.tpsCharacterMain->activeSelf());
    EXPECT_TRUE(gm->tpsCharacterThings.healthImagesFolder->activeSelf());
    EXPECT_FALSE(h.blackPanel->activeSelf());
    EXPECT_TRUE(h.triggerJumping->activeSelf());
    EXPECT_TRUE(h.jumpOverObstacleInstruction->activeSelf());
    EXPECT_FALSE(h.triggerCrawling->activeSelf());
    EXPECT_FALSE(h.crawlingInstruction->activeSelf());
    EXPECT_FALSE(gm->tpsCharacterThings.tpsCanvas->enabled()) << "the instruction hands the controls over";
    EXPECT_TRUE(h.jumpBton->GetComponent<Animator>()->enabled());
    EXPECT_LT(Vector3::Distance(starter->transform()->position(), h.jumpingStartPos->position()), 1e-4f);

    h.counter = 2;  // the jumping drill's finish
    // With counter at 2 the same call chooses the crawling lane and leaves the counter as it is.
    // It must also switch off what the jumping lane turned on, or both instructions would show at
    // once.
    h.ToogleTpsController(true);
    EXPECT_EQ(h.counter, 2);
    EXPECT_TRUE(h.triggerCrawling->activeSelf());
    EXPECT_TRUE(h.crawlingInstruction->activeSelf());
    EXPECT_FALSE(h.triggerJumping->activeSelf());
    EXPECT_FALSE(h.jumpOverObstacleInstruction->activeSelf());
    EXPECT_FALSE(h.jumpBton->GetComponent<Animator>()->enabled());
    // Disabling an animator does not by itself restore a size, so the button's scale is checked
    // separately from its hint.
    EXPECT_EQ(h.jumpBton->transform()->localScale(), Vector3(1.1f, 1.1f, 1.1f));
    EXPECT_TRUE(gm->tpsCharacterThings.proneBton->GetComponent<Animator>()->enabled());
    EXPECT_LT(Vector3::Distance(starter->transform()->position(), h.crawlingStartPos->position()), 1e-4f);
    EXPECT_NEAR(starter->transform()->eulerAngles().y, 90.0f, 0.01f);

    h.ToogleTpsController(false);
    EXPECT_FALSE(h.tpsCharacterMain->activeSelf());
    EXPECT_FALSE(gm->tpsCharacterThings.healthImagesFolder->activeSelf());
}

TEST_F(DrillOperationsTest, TheHintsStopAtTheirButtonsAndTheWeaponSwitchComesBackToSize) {
    Start(1);
    AnimationsHandler& h = *handler;
    GameObject* prone = gm->tpsCharacterThings.proneBton.get();
    prone->GetComponent<Animator>()->SetEnabled(true);
    // Lets the hint run for 15 frames first; otherwise the stop would be tested on a hint that had
    // never moved.
    Seconds(0.3f);
    EXPECT_NE(prone->transform()->Find("Face")->localScale(), Vector3::one) << "the hint pulses";
    h.ProneBtonSet();
    EXPECT_FALSE(prone->GetComponent<Animator>()->enabled());
    EXPECT_EQ(prone->transform()->localScale(), Vector3(1.1f, 1.1f, 1.1f));
    // A size other than the resting one, so the reset has something to undo. The two buttons rest
    // at different scales: 1.1 for prone and 1 for the weapon switch.
    h.weaponSwitchBton->transform()->SetLocalScale({1.3f, 1.3f, 1.3f});
    h.WeaponSwitchReset();
    EXPECT_EQ(h.weaponSwitchBton->transform()->localScale(), Vector3::one);
}

}  // namespace
}  // namespace fc::test
