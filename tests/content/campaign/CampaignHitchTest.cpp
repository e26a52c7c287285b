#include "content/campaign/CampaignBuild.h"
#include "content/campaign/CampaignScene.h"

#include "engine/anim/PlayableDirector.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/LogCapture.h"
#include "engine/platform/MemoryPrefsStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Screen.h"
#include "engine/ui/ScreenSubsystems.h"
#include "engine/ui/UiQuery.h"
#include "game/campaign/AnimationsHandler.h"
#include "game/campaign/CampaignRules.h"
#include "game/campaign/GameManager.h"
#include "game/campaign/Player.h"
#include "game/campaign/RoadStoryRules.h"
#include "game/campaign/TrailerAttachWarning.h"
#include "game/shell/LevelSelection.h"
#include "game/shell/Splash.h"
#include "kits/hudnav/HudNavigationElement.h"
#include "kits/minimap/MiniMapRoute.h"
#include "kits/sky/SkyTimeController.h"
#include "kits/vehicle/ChaseCamera.h"
#include "kits/vehicle/Trailer.h"
#include "kits/vehicle/VehicleController.h"
#include "kits/vehicle/VehicleInputSettings.h"

#include <gtest/gtest.h>

#include <cmath>

namespace fc {
namespace {

// The trailer levels' real scene, headless: the tractor backs onto the
// trailer the way a player does, through the driving HUD's axes.
class CampaignHitch : public ::testing::TestWithParam<int> {
protected:
    static constexpr float dt = 0.02f;

    CampaignHitch() {
        PlayerPrefs::UseStore(std::make_unique<MemoryPrefsStore>());
        Time::fixedDeltaTime = dt;
        Screen::SetSize(1280, 720);
        InstallScreenSubsystems(engine, nullptr);
        SceneManager::RegisterScene("Campaign", [](Scene& s) { BuildCampaignScene(s); });
    }
    ~CampaignHitch() override {
        InputSystem::Reset();
        LevelSelection::LevelNo = 0;
        Splash::Device = 0;
        VehicleInputSettings::Reset();
        Screen::Reset();
    }

    void Drive(int level) {
        LevelSelection::LevelNo = level;
        Splash::Device = 2;
        SceneManager::LoadScene("Campaign");
        Frames(1);
        gm = GameManager::instance;
        ASSERT_NE(gm, nullptr);
        // Through the end of the intro, as the intro's last signal ends it (level 1 has none).
        if (level == 0) gm->animationsHandler->AnimationEndFn();
        Seconds(level == 0 ? 2.7f : 0.3f);  // level 0's end of the intro fades in from black
        ASSERT_TRUE(UiQuery::Click(GameObject::Find("InsOkButton")));
        Frames(2);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(dt);
    }
    void Seconds(float s) { Frames(static_cast<int>(s / dt + 0.5f)); }
    void Place(const Vector3& at, float yaw) {
        GameObject* spot = GameObject::Create("Spot");
        spot->transform()->SetPositionAndRotation(at, Quaternion::Euler(0, yaw, 0));
        gm->PlaceTruck(*spot->transform());
    }
    Transform* truckTransform() const { return gm->currentPlayer->transform(); }
    // The hint is switched off most of the time, so it is found through the front volume.
    static GameObject* Hint() {
        GameObject* front = GameObject::Find("HitchVolumeFront");
        auto* warning = front ? front->GetComponent<TrailerAttachWarning>() : nullptr;
        return warning ? warning->attachTrailerFromBackPanel.get() : nullptr;
    }
    static float Ground(const Vector3& a, const Vector3& b) { return Vector3::Distance({a.x, 0, a.z}, {b.x, 0, b.z}); }
    Trailer* trailer() const { return gm->trailer->GetComponent<Trailer>(); }
    static float Heading(const Transform* t) {
        const Vector3 f = t->forward();
        return std::atan2(f.x, f.z) * 57.29578f;
    }
    static float YawBetween(const Transform* a, const Transform* b) {
        float d = Heading(a) - Heading(b);
        while (d > 180.0f) d -= 360.0f;
        while (d < -180.0f) d += 360.0f;
        return d;
    }
    // From the spot ahead of the trailer, reverse until the hitch starts.
    void BackOntoTheTrailer() {
        Transform* approach = GameObject::Find("HitchApproach")->transform();
        Place(approach->position() + Vector3(0, 0.2f, 0), approach->eulerAngles().y);
        Frames(5);
        for (int i = 0; i < 1500 && !gm->hitchStarted(); ++i) {
            InputSystem::PushAxis("Vertical", -0.6f);
            Frames(1);
        }
        InputSystem::PushAxis("Vertical", 0.0f);
    }

    LogCapture logs;
    Engine engine;
    GameManager* gm = nullptr;
};

// Backing on: the truck goes to the hitch pose under a held drag with the HUD
// off, the cutscene takes the camera a second later, and its end hands back
// the rig: joined by the kit, framed at 24/5.5, pulling with 620 N·m, the
// level's ring shown and on the minimap's route from the truck.
TEST_P(CampaignHitch, BackingOnHitchesTheTrailerThroughTheCutscene) {
    const int level = GetParam();
    Drive(level);
    GameObject* ring = gm->parkingRing[static_cast<std::size_t>(level)].get();
    ASSERT_NE(ring, nullptr);
    EXPECT_FALSE(ring->activeSelf()) << "the ring waits for the trailer";
    BackOntoTheTrailer();
    ASSERT_TRUE(gm->hitchStarted()) << "the back volume met the trailer";
    GameObject* cutscene = gm->currentPlayerScript->trailerAttachAnimation.get();

    // At once: the hitch pose, held, HUD and sparkle off, the trailer's marker off.
    const Transform* pose = gm->trailerAttachPos[static_cast<std::size_t>(level)].get();
    EXPECT_LT(Vector3::Distance(truckTransform()->position(), pose->position()), 0.05f);
    EXPECT_LT(std::fabs(YawBetween(truckTransform(), pose)), 0.5f);
    EXPECT_FALSE(gm->UI->activeSelf());
    EXPECT_FALSE(gm->trailerAttachParticles->activeSelf());
    EXPECT_EQ(gm->truckBody()->drag(), CampaignRules::heldDrag);
    EXPECT_FALSE(gm->trailer->GetComponent<HudNavigationElement>()->enabled());
    EXPECT_TRUE(gm->rccCamera->activeSelf());
    EXPECT_FALSE(cutscene->activeSelf());

    Seconds(RoadStoryRules::hitchCutSeconds - 0.06f);
    EXPECT_TRUE(gm->rccCamera->activeSelf()) << "the chase camera stays for a second";
    Seconds(0.1f);
    EXPECT_FALSE(gm->rccCamera->activeSelf());
    ASSERT_TRUE(cutscene->activeSelf());
    EXPECT_EQ(gm->skyTimeController->followTarget.get(), cutscene->transform()->GetChild(0));
    EXPECT_FALSE(gm->mapSettings.minimapRenderFolder->activeSelf()) << "the minimap gives the cutscene the screen";
    EXPECT_FALSE(trailer()->attached());

    Seconds(static_cast<float>(HitchCutscene::seconds) - 0.15f);
    EXPECT_FALSE(gm->trailerHitched()) << "the cutscene is still playing";
    EXPECT_LT(Ground(truckTransform()->position(), pose->position()), 0.1f) << "held through the cutscene";
    Seconds(0.2f);
    ASSERT_TRUE(gm->trailerHitched());
    EXPECT_FALSE(cutscene->activeSelf());
    EXPECT_TRUE(gm->UI->activeSelf());
    EXPECT_TRUE(gm->rccCamera->activeSelf());
    EXPECT_TRUE(gm->mapSettings.minimapRenderFolder->activeSelf());
    EXPECT_EQ(gm->rccChaseCamera->distance, 24.0f);
    EXPECT_EQ(gm->rccChaseCamera->height, 5.5f);
    EXPECT_EQ(gm->rccChaseCamera->pitch, CampaignRules::ChaseFraming(level).pitch) << "pitch unchanged";
    EXPECT_EQ(gm->currentPlayerRcc->maxEngineTorque, 620.0f);
    EXPECT_TRUE(gm->currentPlayerScript->attachPoint->activeSelf());
    EXPECT_TRUE(ring->activeInHierarchy());
    EXPECT_EQ(gm->truckBody()->drag(), CampaignRules::releasedDrag);
    EXPECT_EQ(gm->trailer->GetComponent<Rigidbody>()->drag(), CampaignRules::releasedDrag);
    EXPECT_EQ(gm->skyTimeController->followTarget.get(), gm->rccCameraFollowTarget.get());
    const MiniMapRoute* route = gm->mapSettings.minimapRoutes.get();
    EXPECT_EQ(route->startPoint.get(), truckTransform());
    EXPECT_EQ(route->destinationPoint.get(), ring->transform());
    ASSERT_TRUE(trailer()->attached()) << "the kit's joint";
    EXPECT_LT(PhysicsWorld::Current()->JointSeparation(trailer()->joint()), 0.02f);
    EXPECT_FALSE(trailer()->landingLeg->activeSelf()) << "the leg is up";
    EXPECT_FALSE(GameObject::Find("HitchVolumeBack")) << "the back volume hitches once";

    // Pulling away: the trailer rolls with the truck, its park brake off.
    for (int i = 0; i < 200; ++i) {
        InputSystem::PushAxis("Vertical", 1.0f);
        Frames(1);
    }
    EXPECT_GT(gm->currentPlayerRcc->speed(), 10.0f);
    EXPECT_GT(gm->trailer->GetComponent<Rigidbody>()->velocity().magnitude(), 2.5f);
    EXPECT_LT(PhysicsWorld::Current()->JointSeparation(trailer()->joint()), 0.05f);
    EXPECT_FALSE(gm->levelDecided());
    EXPECT_EQ(logs.Count(LogLevel::Error), 0u);
}

// Full lock through a U-turn in the yard and straight again: the trailer
// stays on the coupling, upright, inside the joint's yaw limit, and lines up
// behind the truck; the front volume never mistakes it for a new hitch.
TEST_P(CampaignHitch, TheTrailerFollowsThroughAFullLockUTurn) {
    Drive(GetParam());
    BackOntoTheTrailer();
    Seconds(1.2f + static_cast<float>(HitchCutscene::seconds));
    ASSERT_TRUE(gm->trailerHitched());
    GameObject* hint = Hint();
    ASSERT_NE(hint, nullptr);
    float turned = 0.0f, last = Heading(truckTransform()), widest = 0.0f, worstGap = 0.0f, lowestUp = 1.0f;
    bool hinted = false;
    for (int i = 0; i < 3000 && turned < 180.0f; ++i) {
        InputSystem::PushAxis("Vertical", gm->currentPlayerRcc->speed() < 12.0f ? 0.7f : 0.0f);
        InputSystem::PushAxis("Horizontal", -1.0f);
        Frames(1);
        const float h = Heading(truckTransform());
        float step = last - h;
        while (step > 180.0f) step -= 360.0f;
        while (step < -180.0f) step += 360.0f;
        turned += step;
        last = h;
        widest = std::max(widest, std::fabs(YawBetween(truckTransform(), gm->trailer->transform())));
        worstGap = std::max(worstGap, PhysicsWorld::Current()->JointSeparation(trailer()->joint()));
        lowestUp = std::min(lowestUp, gm->trailer->transform()->up().y);
        hinted = hinted || (hint && hint->activeInHierarchy());
    }
    ASSERT_GE(turned, 180.0f) << "the U-turn was driven";
    InputSystem::PushAxis("Horizontal", 0.0f);
    for (int i = 0; i < 400; ++i) {
        InputSystem::PushAxis("Vertical", gm->currentPlayerRcc->speed() < 15.0f ? 0.7f : 0.0f);
        Frames(1);
        worstGap = std::max(worstGap, PhysicsWorld::Current()->JointSeparation(trailer()->joint()));
    }
    EXPECT_TRUE(trailer()->attached());
    EXPECT_GT(widest, 20.0f) << "the rig folded in the turn";
    EXPECT_LT(widest, TrailerHitchDef{}.yawLimit);
    EXPECT_LT(worstGap, 0.05f);
    EXPECT_GT(lowestUp, 0.95f) << "the trailer stays on its wheels";
    EXPECT_LT(std::fabs(YawBetween(truckTransform(), gm->trailer->transform())), 10.0f) << "lined up again";
    EXPECT_FALSE(hinted);
    EXPECT_FALSE(gm->levelDecided());
}

// Paused while the cutscene plays: its end waits under the pause panel, and
// the resume gives back the hitched rig, let go, with its HUD.
TEST_P(CampaignHitch, APauseThroughTheCutsceneResumesOnTheHitchedRig) {
    Drive(GetParam());
    BackOntoTheTrailer();
    Seconds(2.0f);
    gm->PauseFn();
    Seconds(static_cast<float>(HitchCutscene::seconds));
    ASSERT_TRUE(gm->trailerHitched());
    EXPECT_FALSE(gm->UI->activeSelf()) << "under the pause panel";
    gm->ResumeFn();
    Frames(1);
    EXPECT_TRUE(gm->UI->activeSelf());
    EXPECT_FALSE(gm->truckHeld());
    EXPECT_EQ(gm->truckBody()->drag(), CampaignRules::releasedDrag);
}

// The hitch volumes ride on the truck but meet only the trailer: the front
// one inside the toll's volume opens nothing; the bumper does.
TEST_P(CampaignHitch, TheRouteVolumesNeverSeeTheHitchVolumes) {
    Drive(GetParam());
    GameObject* toll = GameObject::Find("TollVolume");
    ASSERT_NE(toll, nullptr);
    const Vector3 size = toll->GetComponent<BoxCollider>()->size();
    const Vector3 back = toll->transform()->TransformPoint({0, 0, -size.z * 0.5f});
    const Vector3 forward = toll->transform()->forward();
    const float yaw = toll->transform()->eulerAngles().y;
    Place(Vector3(back.x, 0.2f, back.z) - forward * 4.4f, yaw);  // only the front volume reaches in
    Seconds(0.5f);
    EXPECT_FALSE(gm->toolGateEntryPanel->activeSelf());
    Place(Vector3(back.x, 0.2f, back.z) - forward * 2.5f, yaw);  // now the bumper
    Seconds(0.2f);
    EXPECT_TRUE(gm->toolGateEntryPanel->activeSelf());
}

// Nosing into the trailer shows the hint for two seconds and hitches nothing.
TEST_P(CampaignHitch, TheFrontVolumeShowsTheHintAndDoesNotHitch) {
    Drive(GetParam());
    Transform* pose = gm->trailerAttachPos[static_cast<std::size_t>(GetParam())].get();
    const Vector3 eye = gm->trailer->transform()->TransformPoint({0, 0, 3.6f});
    // Facing the trailer, the bumper a metre from its eye.
    Place(Vector3(eye.x, 0.2f, eye.z) + pose->forward() * 4.6f, pose->eulerAngles().y + 180.0f);
    GameObject* hint = Hint();
    Seconds(0.2f);
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->activeInHierarchy());
    Seconds(1.7f);
    EXPECT_TRUE(hint->activeInHierarchy());
    Seconds(0.3f);
    EXPECT_FALSE(hint->activeInHierarchy());
    EXPECT_FALSE(gm->hitchStarted());
}

INSTANTIATE_TEST_SUITE_P(TrailerLevels, CampaignHitch, ::testing::Values(0, 1),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
}  // namespace fc
