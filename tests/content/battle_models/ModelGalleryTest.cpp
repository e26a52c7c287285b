/*
 * Loads the gallery scene into a fresh engine for each test and checks that its models carry their
 * named parts, that its tour plays through, restarts and wraps, and that its camera changes
 * viewpoint. The fixture steps the engine at a fixed 60 frames a second, so a test turns the
 * show's step length into a frame count and then looks at which step, animator state or effect is
 * current. Tests reach the show and the touring soldier through the fixture's helpers, which look
 * the show up anew at each call.
 */
#include "content/battle/models/BattleModelNames.h"
#include "content/battle/models/ModelGalleryScene.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorPoseBinding.h"
#include "engine/core/AllocationStats.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/LogCapture.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/ScreenSubsystems.h"
#include "game/gallery/ModelGalleryShow.h"
#include "kits/character/SoldierController.h"
#include "kits/character/SoldierModel.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace fc {
namespace {

using N = BattleModelNames;
using S = SoldierStates;
constexpr float dt = 1.0f / 60.0f;

// The gallery as the game runs it headless: the screen's subsystems with the
// null renderer.
class ModelGalleryTest : public ::testing::Test {
protected:
    // The subsystems go in and the scene is registered before it is loaded by name. The two frames
    // that follow count towards the tour's first step, so timed tests need a little slack.
    ModelGalleryTest() {
        InstallScreenSubsystems(engine, nullptr);
        SceneManager::RegisterScene("ModelGallery", BuildModelGalleryScene);
        SceneManager::LoadScene("ModelGallery");
        engine.Frame(dt);
        engine.Frame(dt);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(dt);
    }
    // A missing model gives a null part, so a wrong model name shows up as a failed expectation
    // and not as a crash.
    static Transform* Part(GameObject* model, std::string_view name) {
        return model ? AnimatorPoseBinding::FindBone(*model->transform(), name) : nullptr;
    }
    ModelGalleryShow* show() { return GameObject::FindObjectOfType<ModelGalleryShow>(); }
    Animator* touring() { return show()->cyclingSoldier.get(); }

    // Declared before the engine, so it is built first and destroyed last, and messages logged
    // while the scene loads count in the checks for warnings and errors.
    LogCapture logs;
    Engine engine;
};

TEST_F(ModelGalleryTest, ShowsEveryModelWithTheNamedPartsTheEnemiesUse) {
    ASSERT_NE(show(), nullptr);
    const struct {
        const char* model;
        std::vector<std::string_view> parts;
    } expected[] = {
        {"Tank", {N::Turret, N::Gun, N::Barrel, N::Muzzle}},
        {"Helicopter", {N::MainRotor, N::TailRotor, N::Turret, N::GunMounts[0], N::GunMounts[1]}},
        {"Truck", {N::Turret, N::GunMounts[0], N::Seats[0], N::Seats[5], N::Drops[0]}},
        {"Jeep", {N::Turret, N::GunMounts[0], N::Seats[0], N::Seats[2]}},
        {"Drum", {N::BlastEffect}},
        {"TouringSoldier", {SoldierBones::Hips, SoldierBones::LeftHand, SoldierBones::RightFoot, SoldierBones::Muzzle}},
    };
    for (const auto& e : expected) {
        GameObject* model = GameObject::Find(e.model);
        ASSERT_NE(model, nullptr) << e.model;
        for (std::string_view part : e.parts) EXPECT_NE(Part(model, part), nullptr) << e.model << " " << part;
    }
    for (std::string_view bone : SoldierBones::All()) EXPECT_NE(Part(GameObject::Find("SoldierIdle"), bone), nullptr);
}

// One whole tour: the soldier passes through every state of his controller
// (the riders on the truck sit), the blasts go off, and nothing complains.
TEST_F(ModelGalleryTest, TheTourReachesEveryStateWithoutWarnings) {
    // The sets keep the name of each state met on either layer. Frames are sampled one by one
    // because a short state could come and go between wider samples.
    std::set<std::string> base, upper;
    bool drumBlew = false, explosionShown = false;
    GameObject* drumBlast = show()->drumBlast.get();
    // The step length is cut to whole frames before it is multiplied by the number of steps. A
    // step of 2.51 s, for instance, would count as 150 frames, not 150.6.
    const int tourFrames = static_cast<int>(show()->stepSeconds / dt) * static_cast<int>(ModelGalleryShow::Steps().size());
    for (int i = 0; i < tourFrames; ++i) {
        engine.Frame(dt);
        base.insert(std::string(touring()->GetCurrentAnimatorStateInfo(S::BaseLayer).name));
        upper.insert(std::string(touring()->GetCurrentAnimatorStateInfo(S::UpperBodyLayer).name));
        // Both blast flags latch: an effect seen in a single frame is enough, since it may be over
        // by the end of the tour.
        drumBlew = drumBlew || drumBlast->activeInHierarchy();
        // Looked up again in each frame, and a frame in which the name finds nothing is simply
        // passed over.
        if (GameObject* blast = GameObject::Find("GalleryExplosion"))
            explosionShown = explosionShown || blast->GetComponent<ParticleSystem>()->particleCount() > 0;
    }
    for (std::string_view state : {S::Idle, S::Walk, S::Run, S::Jump, S::March, S::Crawl, S::Pull, S::Death})
        EXPECT_TRUE(base.count(std::string(state))) << state;
    for (std::string_view state : {S::Empty, S::Aim, S::Fire}) EXPECT_TRUE(upper.count(std::string(state))) << state;
    EXPECT_EQ(GameObject::Find("Rider")->GetComponent<Animator>()->GetCurrentAnimatorStateInfo(S::BaseLayer).name, S::Sit);
    EXPECT_TRUE(drumBlew);
    EXPECT_TRUE(explosionShown);
    // Back from the death to the start of the tour, on his feet.
    Frames(30);
    // The 30 frames are half a second into the next round, enough to leave the death state, and
    // the index has wrapped to 0 instead of running past the last step.
    EXPECT_EQ(show()->stepIndex(), 0);
    EXPECT_EQ(touring()->GetCurrentAnimatorStateInfo(S::BaseLayer).name, S::Idle);
    EXPECT_EQ(logs.Count(LogLevel::Warning), 0u);
    EXPECT_EQ(logs.Count(LogLevel::Error), 0u);
}

TEST_F(ModelGalleryTest, ShownAgainTheTourStartsOver) {
    // Three and a half steps end in the middle of the step with index 3. The half step of margin
    // on either side absorbs the two frames of the constructor and the rounding.
    Frames(static_cast<int>(show()->stepSeconds * 3.5f / dt));
    ASSERT_EQ(show()->stepIndex(), 3);
    GameObject* gallery = GameObject::Find("Gallery");
    gallery->SetActive(false);
    Frames(2);
    gallery->SetActive(true);
    Frames(2);
    // Index 0 shows that the show does not resume at step 3, where it was hidden.
    EXPECT_EQ(show()->stepIndex(), 0);
    // With the two frames already run since the gallery came back, this is about four frames past
    // one full step, so the index has just moved to 1.
    Frames(static_cast<int>(show()->stepSeconds / dt) + 2);
    EXPECT_EQ(show()->stepIndex(), 1);
}

TEST_F(ModelGalleryTest, ArrowKeysMoveTheCameraBetweenViewpoints) {
    ModelGalleryShow* gallery = show();
    Transform* camera = gallery->viewCamera.get();
    // An assertion, not an expectation, because the lines below index the list up to 3.
    ASSERT_GE(gallery->viewpoints.size(), 7u);
    EXPECT_EQ(camera->position(), gallery->viewpoints[0]->position());
    gallery->ShowViewpoint(3);
    // Compared exactly and with no frame run in between: the camera is placed at the viewpoint
    // within the call, not eased towards it.
    EXPECT_EQ(camera->position(), gallery->viewpoints[3]->position());
    gallery->ShowViewpoint(-1);  // wraps round
    EXPECT_EQ(gallery->viewpoint(), static_cast<int>(gallery->viewpoints.size()) - 1);
}

// After a whole tour has run every path once, a frame of the gallery (two
// dozen animated soldiers with IK, rotors, turrets, particles, sounds and the
// blasts going off in turn) allocates nothing.
TEST_F(ModelGalleryTest, NoAllocationPerFrameAfterWarmUp) {
    const int tourFrames = static_cast<int>(show()->stepSeconds / dt) * static_cast<int>(ModelGalleryShow::Steps().size());
    // The extra 60 frames carry the warm-up over the wrap into the second round, so the return to
    // the first step is also behind it when counting begins.
    Frames(tourFrames + 60);
    AllocationStats::Enable();
    const std::uint64_t before = AllocationStats::allocations();
    Frames(tourFrames / 2);
    const std::uint64_t after = AllocationStats::allocations();
    // The difference of two readings is tested, so whatever the counter held before the measured
    // half tour does not matter.
    EXPECT_EQ(after - before, 0u) << "allocations over " << tourFrames / 2 << " frames";
}

}  // namespace
}  // namespace fc
