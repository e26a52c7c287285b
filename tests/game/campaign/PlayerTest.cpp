/*
 * Checks what happens to the truck, the screen and the story when the player's truck enters a
 * tagged volume, and how rain and wipers change the windscreen. Most volume tests start a level,
 * drop a trigger box onto the truck with VolumeAtTruck and let frames run, so contact comes
 * without driving a route. The same tag can act differently by level: a parking point ends level
 * 0, starts a fight on level 2 and just stops the truck on level 3. Delays are tested by looking
 * shortly before and shortly after the moment they run out.
 */
#include "CampaignTestSupport.h"

#include "game/campaign/CampaignRules.h"
#include "game/campaign/RainZone.h"

#include <cmath>

namespace fc::test {
namespace {

class PlayerTest : public CampaignTest {
protected:
    // The box reaches 4 m to each side of its centre and 5 m ahead and behind, so with no offset
    // it surrounds the truck's origin, while an offset of 40 m along z leaves the nearest face 35
    // m away. The tag is set before the collider exists, so no contact can meet the volume
    // untagged.
    GameObject* VolumeAtTruck(std::string_view tag, const Vector3& offset = Vector3::zero) {
        GameObject* volume = Obj(std::string(tag) + "Volume");
        volume->SetTag(tag);
        volume->transform()->SetPosition(truckObject->transform()->position() + offset);
        auto* box = volume->AddComponent<BoxCollider>();
        box->SetIsTrigger(true);
        box->SetSize({8, 4, 10});
        return volume;
    }
    float Blur() const { return player->CarWindowMaterial->GetFloat("_Blur"); }
    float Distortion() const { return player->CarWindowMaterial->GetFloat("_Distortion"); }
    // Seconds of frames cut unevenly: long and short ones in turn.
    void Uneven(float seconds) {
        // One round of five cuts lasts 0.111 s. For 1.0 s, nine rounds give 0.999 and the last
        // step is trimmed to the missing 0.001, so the total stays the one asked for.
        const float cuts[] = {0.005f, 0.031f, 0.017f, 0.047f, 0.011f};
        float done = 0.0f;
        // The small margin keeps rounding in done from adding one more, almost empty frame.
        for (int i = 0; done + 1e-6f < seconds; ++i) {
            const float step = std::min(cuts[i % 5], seconds - done);
            engine.Frame(step);
            done += step;
        }
    }
};

// ---- rain on the windscreen ----

TEST_F(PlayerTest, RainRampsAtItsRatesHoweverTheFramesAreCut) {
    Start(1);
    gm->CanShowRain = true;
    const float t0 = player->currentBlur;
    Uneven(1.0f);
    // Wipers off: blur rises by 0.001 a second, distortion falls by 1.2 a second.
    EXPECT_NEAR(Blur() - t0, 0.001f, 2e-5f);
    EXPECT_NEAR(Distortion(), -1.2f, 0.02f);
    // That makes 2.2 s of rain: blur would be at 0.0022 but halts at 0.002, while distortion has
    // run on to -2.64, where the wipers take over.
    Uneven(1.2f);
    EXPECT_NEAR(Blur(), 0.002f, 1e-6f) << "stops at the target";
    gm->ToogleWipers();
    gm->ToogleWipers();  // fast
    // Fast wipers lower blur by 0.0026 a second and raise distortion by 1.45 a second, so half a
    // second leads to 0.0007 and -1.915.
    Uneven(0.5f);
    EXPECT_NEAR(Blur(), 0.002f - 0.0013f, 2e-5f);
    EXPECT_NEAR(Distortion(), -2.64f + 0.725f, 0.03f);
    // Distortion has the longer way to go, 2.115 at 1.45 a second or about 1.5 s, so after 3 s
    // both values rest exactly on their targets.
    Uneven(3.0f);
    EXPECT_FLOAT_EQ(Blur(), 0.0002f);
    EXPECT_FLOAT_EQ(Distortion(), 0.2f);
    // The wipers are still on fast, so this also shows that dry glass returns to 0 and does not
    // stay at the wiper targets.
    gm->CanShowRain = false;
    Uneven(1.0f);
    EXPECT_NEAR(Blur(), 0.0f, 1e-6f);
    EXPECT_NEAR(Distortion(), 0.0f, 1e-6f) << "dry: back to 0 at 1.2 a second";
}

TEST_F(PlayerTest, SlowWipersClearAWetWindscreenAtTheirOwnRates) {
    Start(1);
    gm->CanShowRain = true;
    // Blur fills in 2 s and distortion in about 4.2 s, so 5 s bring both to their limits and give
    // the wipers known starting values.
    Seconds(5.0f);
    ASSERT_FLOAT_EQ(Blur(), 0.002f);
    ASSERT_FLOAT_EQ(Distortion(), -5.0f);
    gm->ToogleWipers();  // slow
    Uneven(0.3f);
    EXPECT_NEAR(Blur(), 0.002f - 0.3f * 0.0028f, 2e-5f);
    EXPECT_NEAR(Distortion(), -5.0f + 0.3f * 1.5f, 0.02f);
    // Slow wipers leave more blur than fast ones, 0.0007 against 0.0002, so the two speeds differ
    // in their targets as well as their rates.
    Uneven(5.0f);
    EXPECT_FLOAT_EQ(Blur(), 0.0007f);
    EXPECT_FLOAT_EQ(Distortion(), 1.0f);
}

TEST_F(PlayerTest, ARainZoneWetsTheWindscreenWhileTheTruckIsInside) {
    Start(1);
    GameObject* zone = VolumeAtTruck("Untagged", {0, 0, 40});
    auto* rain = zone->AddComponent<RainZone>();
    rain->Gm = gm;
    rain->rainEffects = Obj("RainFall", nullptr, false);
    Frames(2);
    EXPECT_FALSE(gm->CanShowRain);
    gm->PlaceTruck(*zone->transform());
    Frames(2);
    EXPECT_TRUE(gm->CanShowRain);
    EXPECT_TRUE(rain->rainEffects->activeSelf());
    gm->PlaceTruck(*gm->truckStartPos[1]);
    Frames(2);
    EXPECT_FALSE(gm->CanShowRain);
    EXPECT_FALSE(rain->rainEffects->activeSelf());
}

// ---- route volumes ----

TEST_F(PlayerTest, ATollGateHoldsTheTruckUnderItsPanelOnce) {
    Start(0);
    gm->InsPanelOkFn();
    GameObject* gate = VolumeAtTruck("ToolGate");
    Frames(2);
    EXPECT_FALSE(gate->activeSelf());
    EXPECT_FALSE(gm->UI->activeSelf());
    EXPECT_TRUE(gm->toolGateEntryPanel->activeSelf());
    EXPECT_EQ(drag(), CampaignRules::heldDrag);
}

TEST_F(PlayerTest, TheMissileWarningSilencesTheDriveAndSoundsTheSirens) {
    Start(1);
    gm->InsPanelOkFn();
    // Switched on here so that finding it off afterwards shows the warning did it.
    gm->bgm->SetActive(true);
    GameObject* warning = VolumeAtTruck("MissileDetectWarning");
    Frames(2);
    EXPECT_FALSE(warning->activeSelf());
    EXPECT_FALSE(gm->bgm->activeSelf());
    EXPECT_FALSE(gm->changeControllerBton->activeSelf());
    EXPECT_TRUE(gm->lvl2MissileDetectSoundsFolder->activeSelf());
    EXPECT_EQ(drag(), CampaignRules::releasedDrag) << "the truck drives on";
}

TEST_F(PlayerTest, TheParkingPointOfLevelZeroPlaysTheEndingAndCompletesSixSecondsLater) {
    PlayerPrefs::SetInt(SaveKeys::TotalCash, 500);
    Start(0);
    gm->InsPanelOkFn();
    VolumeAtTruck("Parking Point");
    Frames(2);
    EXPECT_EQ(drag(), CampaignRules::parkedDrag);
    EXPECT_FALSE(truck()->engineRunning());
    EXPECT_FALSE(player->driver->activeSelf());
    Seconds(0.5f);
    EXPECT_FALSE(gm->rccCamera->activeSelf());
    EXPECT_TRUE(player->endingAnimation->activeSelf());
    // The ending is running by the half-second mark and completion follows 6 s after it starts.
    // The two waits bracket that: no panel about 6.4 s after the stop, a panel by about 6.6 s.
    Seconds(5.9f);
    EXPECT_FALSE(gm->victoryPanel->activeSelf());
    Seconds(0.2f);
    EXPECT_TRUE(gm->victoryPanel->activeSelf());
    EXPECT_EQ(PlayerPrefs::GetInt(SaveKeys::TotalCash), 1000);
}

TEST_F(PlayerTest, TheParkingPointOfLevelThreeStopsTheTruckAndNothingFollows) {
    Start(3);
    gm->InsPanelOkFn();
    VolumeAtTruck("Parking Point");
    Seconds(10.0f);
    EXPECT_LT(std::fabs(truck()->speed()), 0.5f);
    EXPECT_FALSE(gm->UI->activeSelf());
    EXPECT_FALSE(gm->rccCamera->activeSelf());
    EXPECT_FALSE(gm->levelDecided());
    EXPECT_FALSE(gm->reachedFighting);
}

TEST_F(PlayerTest, TheParkingPointOfLevelTwoStartsTheFightOnFoot) {
    Start(2);
    gm->InsPanelOkFn();
    VolumeAtTruck("Parking Point");
    Seconds(0.6f);
    EXPECT_TRUE(gm->reachedFighting);
    EXPECT_TRUE(gm->lvl3Music);
    EXPECT_TRUE(gm->lvl3FightBgm->activeSelf());
    EXPECT_FALSE(gm->bgm->activeSelf());
    EXPECT_TRUE(gm->lvl5EnemiesAndFriends->activeSelf());
    EXPECT_TRUE(gm->tpsCharacterThings.shootingBtons->activeSelf());
    EXPECT_TRUE(gm->tpsCharacterThings.tpsCanvas->enabled());
    EXPECT_LT(Vector3::Distance(gm->tpsCharacterThings.tpsCharacter->position(), gm->lvl5PlayerStartPos->position()),
              0.2f);
}

TEST_F(PlayerTest, WithMusicOffTheFightStartsSilent) {
    PlayerPrefs::SetInt(SaveKeys::Bg, 1);
    Start(2);
    VolumeAtTruck("Parking Point");
    Seconds(0.6f);
    // The flag is set even with the music setting off; the setting holds back just the sound
    // object.
    EXPECT_TRUE(gm->lvl3Music);
    EXPECT_FALSE(gm->lvl3FightBgm->activeSelf());
}

TEST_F(PlayerTest, TheParkingPointOfLevelFourHandsTheMidStopToTheStoryAndPointsAtRingFive) {
    Start(4);
    gm->InsPanelOkFn();
    Frames(2);
    EXPECT_EQ(arrow->currentTarget.get(), gm->parkingRing[4]->transform());
    VolumeAtTruck("Parking Point");
    Seconds(0.6f);
    EXPECT_FALSE(player->driver->activeSelf()) << "the mid stop's cutscene has him";
    EXPECT_TRUE(gm->reachedFighting);
    EXPECT_EQ(arrow->currentTarget.get(), gm->lvl3EndRing->transform());
    // An inactive target is kept on this level, whereas level 2 swaps it for its parking ring, as
    // the next test shows. The extra frames give a per-frame check the chance to replace it.
    Frames(3);
    EXPECT_EQ(arrow->currentTarget.get(), gm->lvl3EndRing->transform()) << "kept though the ring is off";
}

TEST_F(PlayerTest, OtherLevelsPointTheArrowBackAtTheirRingWhenItsTargetGoes) {
    Start(2);
    GameObject* elsewhere = Obj("Elsewhere");
    elsewhere->transform()->SetPosition({0, 0, 500});
    arrow->currentTarget = elsewhere->transform();
    Frames(1);
    EXPECT_EQ(arrow->currentTarget.get(), elsewhere->transform());
    elsewhere->SetActive(false);
    Frames(1);
    EXPECT_EQ(arrow->currentTarget.get(), gm->parkingRing[2]->transform());
}

TEST_F(PlayerTest, TheBankEndingOfLevelThreeTakesTheSoldierOnFootToTheFirstPoint) {
    Start(3);
    gm->InsPanelOkFn();
    GameObject* point = Obj("InvestigationPoint0");
    gm->lvl4InvestigationObjects.emplace_back(point->AddComponent<MiniMapItem>());
    gm->lvl4InvestigationObjects[0]->SetEnabled(false);
    gm->lvl4ObjectivePanel = Obj("Objective", nullptr, false);
    gm->lvl4SignOnWallPanel = Obj("SignOnWall", nullptr, false);
    gm->lvl4FootStepBank = Obj("FootSteps", nullptr, false);
    gm->lvl4BankEnteringAnimationFolder = Obj("BankEntering", nullptr, false);
    VolumeAtTruck("Lvl3Ending");
    Seconds(0.6f);
    EXPECT_TRUE(gm->lvl4Music);
    EXPECT_TRUE(gm->lvl4BankBgm->activeSelf());
    EXPECT_TRUE(gm->lvl4ObjectivePanel->activeSelf());
    EXPECT_TRUE(gm->lvl4InvestigationObjects[0]->enabled());
    EXPECT_TRUE(gm->tpsCharacterThings.tpsCamera->enabled());
    EXPECT_LT(Vector3::Distance(truckObject->transform()->position(), gm->lvl4TruckEndPos->position()), 0.3f);
    // The panels follow a clock that starts at the volume: objective shown by 0.6 s, replaced by
    // the sign by 3.6 s, sign gone by 7.6 s.
    Seconds(3.0f);
    EXPECT_FALSE(gm->lvl4ObjectivePanel->activeSelf());
    EXPECT_TRUE(gm->lvl4SignOnWallPanel->activeSelf());
    Seconds(4.0f);
    EXPECT_FALSE(gm->lvl4SignOnWallPanel->activeSelf());
}

TEST_F(PlayerTest, TheEndingOfLevelFourCompletesItSixSecondsLater) {
    Start(4);
    VolumeAtTruck("Lvl3Ending");
    Seconds(6.4f);
    EXPECT_FALSE(gm->victoryPanel->activeSelf());
    Seconds(0.2f);
    EXPECT_TRUE(gm->victoryPanel->activeSelf());
}

// Level 4 has it; the volume acts wherever the route places it (here on flat ground).
TEST_F(PlayerTest, TheMidRouteCutscenePutsTheTruckInItsPoseAndHoldsIt) {
    Start(2);
    gm->InsPanelOkFn();
    DriveUpTo(20.0f);
    VolumeAtTruck("Lvl3MidAnimation", {0, 0, 4});
    Frames(3);
    EXPECT_FALSE(gm->UI->activeSelf());
    EXPECT_FALSE(gm->mapSettings.minimapRenderFolder->activeSelf());
    Seconds(0.5f);
    EXPECT_TRUE(gm->lvl3MidAnimation->activeSelf());
    EXPECT_FALSE(gm->rccCamera->activeSelf());
    Seconds(0.6f);
    EXPECT_EQ(drag(), CampaignRules::heldDrag);
    EXPECT_LT(Vector3::Distance(truckObject->transform()->position(), gm->lvl3PlayerAniamtionPos->position()), 0.5f);
}

TEST_F(PlayerTest, TorqIncGivesTheClimbItsPullAndTheNextSpeedTwo) {
    Start(4);
    VolumeAtTruck("TorqInc");
    Frames(2);
    EXPECT_TRUE(gm->lvl3End);
    EXPECT_EQ(truck()->maxEngineTorque, 850.0f);
    EXPECT_EQ(truck()->topSpeed, 55.0f);
    // Going through 0 first means the 850 read below has to come from SpeedInc(2), and not from
    // the volume, whenever 0 sets another torque.
    gm->SpeedInc(0);
    gm->SpeedInc(2);
    EXPECT_EQ(truck()->maxEngineTorque, 850.0f);
}

TEST_F(PlayerTest, ALvlFailVolumeFailsOnceHoweverOftenItIsEntered) {
    PlayerPrefs::SetInt(SaveKeys::TotalCash, 500);
    Start(2);
    gm->InsPanelOkFn();
    GameObject* cliff = VolumeAtTruck("LvlFail");
    Frames(2);
    EXPECT_TRUE(cliff->activeSelf()) << "the volume stays";
    EXPECT_FALSE(gm->UI->activeSelf());
    // Since the volume stays active, moving out and back gives a real second entry. Cash drops
    // from 500 to 200, one charge of 300; a second charge would show as a different sum.
    gm->PlaceTruck(*gm->lvl3PlayerAniamtionPos);
    Frames(2);
    gm->PlaceTruck(*cliff->transform());
    Frames(2);
    Seconds(2.1f);
    EXPECT_EQ(PlayerPrefs::GetInt(SaveKeys::TotalCash), 200);
    EXPECT_TRUE(gm->panels[0]->activeSelf());
}

TEST_F(PlayerTest, AfterAFailTheRouteTakesNoMore) {
    Start(0);
    gm->FailFn();
    GameObject* parking = VolumeAtTruck("Parking Point");
    // Seven seconds outlast the whole ending and completion of level 0. The volume being still
    // active and the ending animation off show that the stop was not taken.
    Seconds(7.0f);
    EXPECT_TRUE(parking->activeSelf());
    EXPECT_FALSE(player->endingAnimation->activeSelf());
}

}  // namespace
}  // namespace fc::test
