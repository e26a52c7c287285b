/*
 * Builds soldiers with MakeSoldier and checks their bones, poses, animation states, grips and
 * materials. Most tests set animator parameters, run frames until the fades end, then compare the
 * current state of the base and upper-body layers or the world positions of named parts. Tests
 * that switch animation off read the pose as built, without running a frame. Several tests also
 * require that no warning was logged, which catches problems that the animator or the rig would
 * only report.
 */
#include "kits/character/SoldierController.h"
#include "kits/character/SoldierModel.h"
#include "kits/character/SoldierRig.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/LogCapture.h"
#include "engine/render/MeshRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace fc {
namespace {

using P = SoldierParameters;
using S = SoldierStates;

// Frame counts below convert at 60 to the second.
constexpr float dt = 1.0f / 60.0f;

// Runs a test's hook inside the IK pass, after the rig (added later, so it runs later).
class IKProbe : public Behaviour {
public:
    // Has to be set before onIK, because the hook is handed this object by reference.
    Animator* animator = nullptr;
    std::function<void(Animator&)> onIK;
    void OnAnimatorIK(int layer) override {
        // Reacts to layer 0 only, so that a pass over several layers does not run the hook once
        // for each of them.
        if (layer == 0 && onIK) onIK(*animator);
    }
};

class SoldierModelTest : public ::testing::Test {
protected:
    // The animation subsystem is in place before any test makes a soldier.
    SoldierModelTest() { engine.GetOrAddSubsystem<AnimationSystem>(); }

    GameObject* Make(const SoldierDef& def = {}) { return MakeSoldier(SceneManager::GetActiveScene(), def); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(dt);
    }

    // Frames until neither layer fades any more (at most two seconds).
    void Settle(Animator* animator) {
        // A frame runs before each check, so bools set just before the call get a chance to start
        // their fade. Without that the old state would pass for the settled one. Both layers have
        // to be still in the same frame.
        for (int i = 0; i < 120; ++i) {
            engine.Frame(dt);
            if (!animator->IsInTransition(S::BaseLayer) && !animator->IsInTransition(S::UpperBodyLayer)) return;
        }
        ADD_FAILURE() << "the animator kept fading";
    }

    static std::string_view StateOf(Animator* animator, int layer) {
        return animator->GetCurrentAnimatorStateInfo(layer).name;
    }

    // The part has to exist, since the result of the lookup is used straight away.
    static Vector3 World(GameObject* soldier, std::string_view part) { return SoldierPart(soldier, part)->position(); }

    // The lowest point of the soldier's visible parts (world y), and which part it is.
    static float Lowest(GameObject* soldier, std::string* part = nullptr) {
        // Starting from infinity makes the first renderer count, and a soldier with no renderers
        // gives infinity. Inactive parts are left out, unlike in the material test, which passes
        // true to include them.
        float lowest = std::numeric_limits<float>::infinity();
        for (MeshRenderer* r : soldier->GetComponentsInChildren<MeshRenderer>()) {
            if (r->bounds().min().y >= lowest) continue;
            lowest = r->bounds().min().y;
            if (part) *part = r->gameObject()->name();
        }
        return lowest;
    }

    LogCapture logs;
    Engine engine;
};

TEST_F(SoldierModelTest, HasEveryBoneTheAnimatorNamesUnscaledAndInItsChain) {
    GameObject* soldier = Make();
    for (std::string_view bone : SoldierBones::All()) {
        Transform* t = SoldierPart(soldier, bone);
        ASSERT_NE(t, nullptr) << bone;
        // A scaled bone would skew every part below it as it turns.
        EXPECT_EQ(t->localScale(), Vector3::one) << bone;
    }
    Animator* animator = soldier->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    // Each limb has to be a direct chain, upper to middle to end. A bone put in between would add
    // a joint and a length that a chain of three names cannot describe.
    for (const IKChainBones& chain : animator->ikBones) {
        Transform* upper = SoldierPart(soldier, chain.upper);
        Transform* middle = SoldierPart(soldier, chain.middle);
        Transform* end = SoldierPart(soldier, chain.end);
        ASSERT_TRUE(upper && middle && end) << chain.upper;
        EXPECT_EQ(middle->parent(), upper) << chain.middle;
        EXPECT_EQ(end->parent(), middle) << chain.end;
    }
    EXPECT_TRUE(SoldierPart(soldier, animator->headBone));
    EXPECT_TRUE(SoldierPart(soldier, animator->spineBone));
    for (std::string_view part : {SoldierBones::Rifle, SoldierBones::RifleModel, SoldierBones::Muzzle,
                                  SoldierBones::RightHandGrip, SoldierBones::LeftHandGrip, SoldierBones::StockGrip}) {
        EXPECT_TRUE(SoldierPart(soldier, part)) << part;
    }
    // The names have been looked up by the test itself so far. These frames let the animator and
    // the rig do it too, and a name they miss would show as a warning.
    Frames(3);
    EXPECT_EQ(logs.Count(LogLevel::Warning), 0u);
}

TEST_F(SoldierModelTest, StandsOnTheGroundFacingForwardWithTheMuzzleAhead) {
    // Without animation the built pose can be read at once. The parts are compared along z because
    // an unturned soldier faces +Z.
    GameObject* soldier = Make(SoldierDef{.animated = false});
    EXPECT_NEAR(Lowest(soldier), 0.0f, 0.02f);
    EXPECT_NEAR(World(soldier, SoldierBones::Head).y, 1.66f, 0.05f);
    EXPECT_GT(World(soldier, "Nose").z, World(soldier, SoldierBones::Head).z);
    EXPECT_GT(World(soldier, SoldierBones::Muzzle).z, World(soldier, SoldierBones::RightHandGrip).z);
}

TEST_F(SoldierModelTest, HandAndFootGoalsMoveTheLimbs) {
    // With no rifle the rig has no grips to hold, so nothing competes with the goals set by the
    // probe.
    GameObject* soldier = Make(SoldierDef{.rifle = false});
    auto* probe = soldier->AddComponent<IKProbe>();
    probe->animator = soldier->GetComponent<Animator>();
    const Vector3 handGoal{0.35f, 1.55f, 0.35f};  // raised in front of the right shoulder
    const Vector3 footGoal{-0.15f, 0.35f, 0.3f};  // left knee lifted
    // The goals are captured by reference, which works because they live as long as the frames run
    // below.
    probe->onIK = [&](Animator& a) {
        a.SetIKPosition(AvatarIKGoal::RightHand, handGoal);
        a.SetIKPositionWeight(AvatarIKGoal::RightHand, 1.0f);
        a.SetIKPosition(AvatarIKGoal::LeftFoot, footGoal);
        a.SetIKPositionWeight(AvatarIKGoal::LeftFoot, 1.0f);
    };
    const Vector3 handBefore = World(soldier, SoldierBones::RightHand);
    Frames(2);
    // Proves that the hand had a real way to go: without it, a goal near the rest pose would pass
    // with no IK at all.
    EXPECT_GT(Vector3::Distance(handBefore, handGoal), 0.3f);
    EXPECT_LT(Vector3::Distance(World(soldier, SoldierBones::RightHand), handGoal), 0.01f);
    EXPECT_LT(Vector3::Distance(World(soldier, SoldierBones::LeftFoot), footGoal), 0.01f);
    // The other hand keeps its animated place.
    EXPECT_LT(World(soldier, SoldierBones::LeftHand).y, 1.0f);
}

// All the bools of a case are set before the next frame, so the outcome depends on the combination
// and not on one being seen earlier. The name only labels failures.
struct StateCase {
    const char* name;
    std::vector<std::string_view> bools;
    std::string_view base;
    std::string_view upper;
};

TEST_F(SoldierModelTest, EachUsersParametersLeadToTheirState) {
    // Base and upper are chosen separately: an enemy can walk with its legs while its arms fire.
    // Where bools compete, Prone beats Walk, Run beats Walk, and Prone also keeps the upper layer
    // empty even with IsInCombat and IsFiring set.
    const std::vector<StateCase> cases = {
        {"nothing set", {}, S::Idle, S::Empty},
        {"drill walk", {P::Walk}, S::Walk, S::Empty},
        {"drill prone", {P::Prone}, S::Crawl, S::Empty},
        {"prone wins over walk", {P::Prone, P::Walk}, S::Crawl, S::Empty},
        {"candidates march", {P::Move}, S::March, S::Empty},
        {"candidates idle", {P::Idle}, S::Idle, S::Empty},
        {"tug team", {P::IsPulling}, S::Pull, S::Empty},
        {"rider", {P::Sit}, S::Sit, S::Empty},
        {"enemy closing in far", {P::IsMoving, P::IsRunning}, S::Run, S::Empty},
        {"enemy closing in range", {P::IsMoving, P::IsInCombat}, S::Walk, S::Aim},
        {"enemy walking in firing", {P::IsMoving, P::IsInCombat, P::IsFiring}, S::Walk, S::Fire},
        {"enemy holding", {P::IsInCombat}, S::Idle, S::Aim},
        {"enemy holding firing", {P::IsInCombat, P::IsFiring}, S::Idle, S::Fire},
        {"on-foot run", {P::Run, P::Walk}, S::Run, S::Empty},
        {"on-foot aim", {P::Aim}, S::Idle, S::Aim},
        {"no aim while prone", {P::Prone, P::IsInCombat, P::IsFiring}, S::Crawl, S::Empty},
    };
    for (const StateCase& c : cases) {
        // A new soldier for each case, so no state or parameter carries over. The earlier ones
        // stay in the scene at rest.
        GameObject* soldier = Make();
        Animator* animator = soldier->GetComponent<Animator>();
        for (std::string_view b : c.bools) animator->SetBool(b, true);
        Settle(animator);
        EXPECT_EQ(StateOf(animator, S::BaseLayer), c.base) << c.name;
        EXPECT_EQ(StateOf(animator, S::UpperBodyLayer), c.upper) << c.name;
        // And back to rest when the bools clear.
        for (std::string_view b : c.bools) animator->SetBool(b, false);
        Settle(animator);
        EXPECT_EQ(StateOf(animator, S::BaseLayer), S::Idle) << c.name;
        EXPECT_EQ(StateOf(animator, S::UpperBodyLayer), S::Empty) << c.name;
    }
    EXPECT_EQ(logs.Count(LogLevel::Warning), 0u);
}

TEST_F(SoldierModelTest, JumpPlaysOnceAndLandsWhereTheBoolsSay) {
    GameObject* soldier = Make();
    Animator* animator = soldier->GetComponent<Animator>();
    animator->SetBool(P::Walk, true);
    Settle(animator);
    animator->SetTrigger(P::Jump);
    Frames(1);
    // After one frame the fade from Walk has only begun, so Jump is still the next state. It
    // becomes the current one once the fade is over.
    EXPECT_EQ(animator->GetNextAnimatorStateInfo(S::BaseLayer).name, S::Jump);
    Frames(30);  // past the short fade, mid-air
    EXPECT_EQ(StateOf(animator, S::BaseLayer), S::Jump);
    EXPECT_LT(World(soldier, SoldierBones::LeftFoot).y - soldier->transform()->position().y, 0.5f);
    // About 1.2 s have now passed since the trigger, enough for the jump to end. Walk is still
    // set, so it has to return there and not to Idle.
    Frames(40);
    Settle(animator);
    EXPECT_EQ(StateOf(animator, S::BaseLayer), S::Walk);
}

TEST_F(SoldierModelTest, DeathLiesDownFromAnyStateAndLowersTheAim) {
    GameObject* soldier = Make();
    Animator* animator = soldier->GetComponent<Animator>();
    animator->SetBool(P::IsInCombat, true);
    animator->SetBool(P::IsFiring, true);
    Settle(animator);
    // Makes sure the upper layer is really firing first, or finding it empty after death would
    // prove nothing.
    ASSERT_EQ(StateOf(animator, S::UpperBodyLayer), S::Fire);
    animator->SetTrigger(P::Death);
    // Settle alone would return as soon as the fade ends, which can be before the body is down.
    // Two seconds let the fall play out before the heights are measured.
    Frames(120);
    Settle(animator);
    EXPECT_EQ(StateOf(animator, S::BaseLayer), S::Death);
    // The test sets only the trigger, so this bool has to be set as a result of the death itself.
    EXPECT_TRUE(animator->GetBool(P::Dead));
    // The bools still say "firing" (a dead enemy stops updating them), yet the aim is gone.
    EXPECT_EQ(StateOf(animator, S::UpperBodyLayer), S::Empty);
    EXPECT_LT(World(soldier, SoldierBones::Hips).y, 0.3f);
    EXPECT_LT(World(soldier, SoldierBones::Head).y, 0.4f);
    std::string part;
    EXPECT_GT(Lowest(soldier, &part), -0.05f) << part;
    // A vehicle plays the state by name on a rider; the trigger after it changes nothing.
    animator->SetTrigger(P::Death);
    Frames(5);
    EXPECT_EQ(StateOf(animator, S::BaseLayer), S::Death);
    EXPECT_EQ(logs.Count(LogLevel::Warning), 0u);
}

// Says which hands are expected on the rifle. A hand expected to be free is not measured, so its
// worst distance stays 0 and passes.
struct HoldCase {
    const char* name;
    std::vector<std::string_view> bools;
    bool rightOnGrip;
    std::string_view leftOn;  // a grip name, or empty: the left hand is free
};

// Through whole cycles of every holding state, the hands stay on the rifle:
// a pose that puts a grip out of the arm's reach leaves a hand in the air.
TEST_F(SoldierModelTest, HandsStayOnTheRifleThroughEveryHoldingState) {
    // March is the odd one out: the left hand holds the stock and the right swings free.
    const std::vector<HoldCase> cases = {
        {"idle", {}, true, SoldierBones::LeftHandGrip},
        {"walk", {P::Walk}, true, SoldierBones::LeftHandGrip},
        {"run", {P::Run}, true, SoldierBones::LeftHandGrip},
        {"crawl", {P::Prone}, true, SoldierBones::LeftHandGrip},
        {"sit", {P::Sit}, true, SoldierBones::LeftHandGrip},
        {"march", {P::Move}, false, SoldierBones::StockGrip},
        {"aim", {P::IsInCombat}, true, SoldierBones::LeftHandGrip},
        {"fire", {P::IsInCombat, P::IsFiring}, true, SoldierBones::LeftHandGrip},
        {"walk and fire", {P::IsMoving, P::IsInCombat, P::IsFiring}, true, SoldierBones::LeftHandGrip},
    };
    for (const HoldCase& c : cases) {
        GameObject* soldier = Make();
        Animator* animator = soldier->GetComponent<Animator>();
        for (std::string_view b : c.bools) animator->SetBool(b, true);
        Settle(animator);
        // Keeps the largest gap over all the frames, since a hand may leave its grip for only part
        // of a cycle and an average or a final sample would hide that.
        float worstRight = 0.0f, worstLeft = 0.0f;
        for (int i = 0; i < 100; ++i) {  // 1.7 s: a full cycle of every state
            Frames(1);
            if (c.rightOnGrip) {
                worstRight = std::max(worstRight, Vector3::Distance(World(soldier, SoldierBones::RightHand),
                                                                    World(soldier, SoldierBones::RightHandGrip)));
            }
            if (!c.leftOn.empty()) {
                worstLeft = std::max(worstLeft, Vector3::Distance(World(soldier, SoldierBones::LeftHand),
                                                                  World(soldier, c.leftOn)));
            }
        }
        EXPECT_LT(worstRight, 0.02f) << c.name;
        EXPECT_LT(worstLeft, 0.02f) << c.name;
    }
}

TEST_F(SoldierModelTest, FeetStayOnTheGroundWhileWalkingAndRunning) {
    // A run has a moment in the air between strides; a walk and a march do not.
    const std::vector<std::pair<std::string_view, float>> cases = {{P::Walk, 0.05f}, {P::Run, 0.15f}, {P::Move, 0.05f}};
    for (const auto& [walk, flight] : cases) {
        GameObject* soldier = Make();
        Animator* animator = soldier->GetComponent<Animator>();
        animator->SetBool(walk, true);
        Settle(animator);
        // The second initialiser uses the first, so highest starts at minus infinity and the first
        // frame sets both.
        float lowest = std::numeric_limits<float>::infinity(), highest = -lowest;
        std::string sunk;
        for (int i = 0; i < 60; ++i) {
            Frames(1);
            std::string part;
            const float y = Lowest(soldier, &part);
            // Has to come before lowest is updated, or y could never be below it and the name of
            // the sunken part would be lost.
            if (y < lowest) sunk = part;
            lowest = std::min(lowest, y);
            highest = std::max(highest, y);
        }
        // Some foot is always near the ground: never sunk deep, never all in the air.
        EXPECT_GT(lowest, -0.05f) << walk << " " << sunk;
        EXPECT_LT(highest, flight) << walk;
    }
}

TEST_F(SoldierModelTest, AimedRiflePointsWhereTheSoldierFaces) {
    GameObject* soldier = Make();
    // Turned away from the default heading, so that a rifle aimed along a fixed world direction
    // would fail.
    soldier->transform()->SetEulerAngles({0.0f, 90.0f, 0.0f});  // facing +X
    Animator* animator = soldier->GetComponent<Animator>();
    animator->SetBool(P::IsInCombat, true);
    Settle(animator);
    Frames(10);
    const Vector3 aim = SoldierPart(soldier, SoldierBones::Muzzle)->forward();
    // A dot product of 0.99 allows about 8 degrees between the muzzle and the heading.
    EXPECT_GT(Vector3::Dot(aim, Vector3::right), 0.99f);
    EXPECT_GT(SoldierPart(soldier, SoldierBones::Muzzle)->position().y, 1.3f);
}

TEST_F(SoldierModelTest, DefinitionSwitchesPartsAndScales) {
    GameObject* bare = Make(SoldierDef{.helmet = false, .vest = false, .rifle = false, .scale = 1.2f});
    // Left-out gear is switched off rather than missing, so the lookup still finds it and the
    // result can be used.
    EXPECT_FALSE(SoldierPart(bare, SoldierBones::Helmet)->gameObject()->activeSelf());
    EXPECT_FALSE(SoldierPart(bare, SoldierBones::Vest)->gameObject()->activeSelf());
    EXPECT_FALSE(SoldierPart(bare, SoldierBones::Rifle)->gameObject()->activeSelf());
    // The head's height grows with the scale: 1.66 * 1.2 is about 1.99.
    EXPECT_NEAR(World(bare, SoldierBones::Head).y, 1.66f * 1.2f, 0.07f);
    Frames(3);  // no rifle: the rig holds nothing and complains of nothing
    EXPECT_EQ(logs.Count(LogLevel::Warning), 0u);

    GameObject* statue = Make(SoldierDef{.animated = false});
    EXPECT_EQ(statue->GetComponent<Animator>(), nullptr);
    EXPECT_EQ(statue->GetComponent<SoldierRig>(), nullptr);
}

TEST_F(SoldierModelTest, SoldiersOfOneUniformShareMaterials) {
    GameObject* a = Make();
    GameObject* b = Make();
    GameObject* enemy = Make(SoldierDef::EnemyInfantry());
    // Gives the material's address, so the checks below ask whether it is the same object and not
    // merely an equal colour.
    auto material = [](GameObject* s, const char* part) {
        return SoldierPart(s, part)->GetComponent<MeshRenderer>()->sharedMaterial.get();
    };
    EXPECT_EQ(material(a, "Torso"), material(b, "Torso"));
    EXPECT_EQ(material(a, "Torso"), material(a, "ArmL"));  // one shirt, one material
    EXPECT_NE(material(a, "Torso"), material(enemy, "Torso"));
    // The uniform changes the cloth but not the skin, so the face is shared even with the enemy.
    EXPECT_EQ(material(a, "Face"), material(enemy, "Face"));
    // Every part is opaque: a see-through part would sort and blend with the smoke.
    for (MeshRenderer* r : enemy->GetComponentsInChildren<MeshRenderer>(true)) {
        EXPECT_EQ(r->sharedMaterial->shader, ShaderKind::Lit) << r->gameObject()->name();
    }
    // Both kinds run on one controller object, so a change made to it for one soldier would reach
    // every other that uses it.
    EXPECT_EQ(a->GetComponent<Animator>()->runtimeAnimatorController(),
              enemy->GetComponent<Animator>()->runtimeAnimatorController());
}

TEST_F(SoldierModelTest, OutfitSlotsNameTheirParts) {
    GameObject* soldier = Make();
    for (SoldierSlot slot : {SoldierSlot::Shirt, SoldierSlot::Trousers, SoldierSlot::Boots, SoldierSlot::Vest}) {
        // A new list for each slot, so that an empty slot cannot pass on renderers left by the one
        // before.
        std::vector<MeshRenderer*> renderers;
        SoldierSlotRenderers(soldier, slot, renderers);
        EXPECT_FALSE(renderers.empty()) << static_cast<int>(slot);
    }
    std::vector<MeshRenderer*> shirt;
    SoldierSlotRenderers(soldier, SoldierSlot::Shirt, shirt);
    // Pins the exact number, so a shirt part that is added or dropped without its slot being
    // updated fails here.
    EXPECT_EQ(shirt.size(), 6u);
    std::vector<MeshRenderer*> none;
    // A null soldier is allowed and leaves the list empty.
    SoldierSlotRenderers(nullptr, SoldierSlot::Shirt, none);
    EXPECT_TRUE(none.empty());
}

}  // namespace
}  // namespace fc
