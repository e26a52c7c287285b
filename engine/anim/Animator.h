#pragma once

#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorHash.h"
#include "engine/anim/AnimatorPoseBinding.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fc {

class AnimationSystem;

enum class AvatarIKGoal { LeftFoot = 0, RightFoot = 1, LeftHand = 2, RightHand = 3 };

enum class AnimatorUpdateMode {
    Normal,        // scaled game time: frozen while the time scale is 0
    UnscaledTime,  // real time, for menus that animate while the game is paused
};

enum class DurationUnit { Fixed = 0, Normalized = 1 };

// What a layer is playing. Copied out; `name` points into the controller.
struct AnimatorStateInfo {
    std::string_view name;  // empty when nothing plays
    int shortNameHash = 0;
    int fullPathHash = 0;  // of "<layer>.<state>"
    // Passes played so far: 0..1 in the first, grows past 1 (for looping and
    // for finished one-shot states alike).
    float normalizedTime = 0.0f;
    float length = 0.0f;           // seconds of one pass
    float speed = 1.0f;            // the state's own speed
    float speedMultiplier = 1.0f;  // its speed parameter, 1 without one
    bool loop = false;

    // True for the state's name or its "<layer>.<state>" path.
    bool IsName(std::string_view stateName) const {
        const int hash = AnimatorHash::Of(stateName);
        return shortNameHash != 0 && (hash == shortNameHash || hash == fullPathHash);
    }
};

struct AnimatorTransitionInfo {
    int nameHash = 0;             // destination state's short name hash; 0 when not in transition
    float normalizedTime = 0.0f;  // progress of the fade, 0..1
    float duration = 0.0f;        // in durationUnit
    DurationUnit durationUnit = DurationUnit::Fixed;
    bool anyState = false;
};

// The three bones of a limb the IK bends: shoulder (or hip) -> elbow (knee)
// -> hand (foot), found by name below the animator.
struct IKChainBones {
    std::string upper;
    std::string middle;
    std::string end;
};

// Plays an AnimatorController on its game object: parameters drive the
// transitions between states, each state poses named child bones over its
// normalised time and fires its events, and layers with an IK pass let the
// object's behaviours pin hands and feet and aim the head in OnAnimatorIK.
// The AnimationSystem steps every enabled animator after Update (and the
// delayed calls), before LateUpdate.
//
// Unknown state or parameter names, and a wrong parameter type, are logged
// once per name and otherwise ignored.
class Animator : public Behaviour {
public:
    bool receivesContactCallbacks() const override { return false; }
    float speed = 1.0f;            // multiplies every state's speed
    bool applyRootMotion = false;  // kept for game code; poses never move the animator's own object
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    // Bones of each limb (indexed by AvatarIKGoal) and of the look-at; read
    // when the animator binds (its first step, or after Rebind).
    std::array<IKChainBones, 4> ikBones{{{"LeftUpperLeg", "LeftLowerLeg", "LeftFoot"},
                                         {"RightUpperLeg", "RightLowerLeg", "RightFoot"},
                                         {"LeftUpperArm", "LeftForearm", "LeftHand"},
                                         {"RightUpperArm", "RightForearm", "RightHand"}}};
    std::string headBone = "Head";
    std::string spineBone = "Spine";

    static int StringToHash(std::string_view name) { return AnimatorHash::Of(name); }

    // ---- controller ----
    const std::shared_ptr<const AnimatorController>& runtimeAnimatorController() const { return controller; }
    // Starts every layer in its default state with the parameters at their
    // defaults; the bones the old one drove go back to rest. Null stops animating.
    void SetRuntimeAnimatorController(std::shared_ptr<const AnimatorController> value);
    // Looks the bones up again (after the model changed), from the rest pose.
    void Rebind();

    // ---- parameters ----
    void SetBool(std::string_view name, bool value);
    void SetBool(int nameHash, bool value);
    bool GetBool(std::string_view name) const;
    bool GetBool(int nameHash) const;
    void SetFloat(std::string_view name, float value);
    void SetFloat(int nameHash, float value);
    // Moves towards value over about dampTime seconds (a critically damped spring).
    void SetFloat(std::string_view name, float value, float dampTime, float deltaTime);
    float GetFloat(std::string_view name) const;
    float GetFloat(int nameHash) const;
    void SetInteger(std::string_view name, int value);
    void SetInteger(int nameHash, int value);
    int GetInteger(std::string_view name) const;
    int GetInteger(int nameHash) const;
    // Stays set until a transition uses it (or ResetTrigger).
    void SetTrigger(std::string_view name);
    void SetTrigger(int nameHash);
    void ResetTrigger(std::string_view name);
    void ResetTrigger(int nameHash);
    int parameterCount() const;
    // The controller's parameter description, in its order.
    const AnimatorControllerParameter& GetParameter(int index) const;

    // ---- layers ----
    int layerCount() const;
    std::string_view GetLayerName(int layer) const;
    int GetLayerIndex(std::string_view name) const;
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);

    // ---- states ----
    // Jumps to the state at once (no fade, no events skipped over fire).
    // layer -1: the first layer that has the state.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = 0.0f);
    void Play(int stateNameHash, int layer = -1, float normalizedTime = 0.0f);
    void PlayInFixedTime(std::string_view stateName, int layer = -1, float fixedTime = 0.0f);
    void PlayInFixedTime(int stateNameHash, int layer = -1, float fixedTime = 0.0f);
    // Fades from the current state to this one over a fraction of the current
    // state's length. Fading again mid-fade carries on from whichever of the
    // two states weighs more.
    void CrossFade(std::string_view stateName, float normalizedTransitionDuration, int layer = -1,
                   float normalizedTimeOffset = 0.0f, float normalizedTransitionTime = 0.0f);
    void CrossFade(int stateNameHash, float normalizedTransitionDuration, int layer = -1,
                   float normalizedTimeOffset = 0.0f, float normalizedTransitionTime = 0.0f);
    // Same with the fade in seconds and the offset in seconds.
    void CrossFadeInFixedTime(std::string_view stateName, float fixedTransitionDuration, int layer = -1,
                              float fixedTimeOffset = 0.0f, float normalizedTransitionTime = 0.0f);
    void CrossFadeInFixedTime(int stateNameHash, float fixedTransitionDuration, int layer = -1,
                              float fixedTimeOffset = 0.0f, float normalizedTransitionTime = 0.0f);
    bool HasState(int layer, int stateNameHash) const;
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    // The state being faded in; empty when the layer is not in transition.
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    AnimatorTransitionInfo GetAnimatorTransitionInfo(int layer) const;
    bool IsInTransition(int layer) const;

    // ---- IK (only inside OnAnimatorIK; elsewhere logged once and ignored) ----
    // Goals and weights start each frame from zero weight at the animated pose.
    void SetIKPosition(AvatarIKGoal goal, const Vector3& position);
    void SetIKRotation(AvatarIKGoal goal, const Quaternion& rotation);
    void SetIKPositionWeight(AvatarIKGoal goal, float weight);
    void SetIKRotationWeight(AvatarIKGoal goal, float weight);
    void SetLookAtPosition(const Vector3& position);
    // weight scales the others; body turns the spine, head the head; eyes is
    // kept (the models have no eyes to turn); clamp 0 lets the look swing
    // freely, 0.5 up to 90 degrees, 1 not at all.
    void SetLookAtWeight(float weight, float bodyWeight = 0.0f, float headWeight = 1.0f, float eyesWeight = 0.0f,
                         float clampWeight = 0.5f);
    Vector3 GetIKPosition(AvatarIKGoal goal) const;
    Quaternion GetIKRotation(AvatarIKGoal goal) const;
    float GetIKPositionWeight(AvatarIKGoal goal) const;
    float GetIKRotationWeight(AvatarIKGoal goal) const;
    Vector3 lookAtPosition() const { return look.position; }
    float lookAtWeight() const { return look.weight; }
    float lookAtBodyWeight() const { return look.body; }
    float lookAtHeadWeight() const { return look.head; }
    float lookAtEyesWeight() const { return look.eyes; }
    float lookAtClampWeight() const { return look.clamp; }

    // ---- stepping ----
    // One step of deltaTime seconds (times speed): states advance, events
    // fire, transitions are taken, the pose is written and the IK passes run.
    // The AnimationSystem calls it; a zero step only re-applies the pose.
    using Behaviour::Update;
    void Update(float deltaTime);

    void OnEnable() override;
    void OnDisable() override;
    ~Animator() override;

private:
    friend class AnimationSystem;

    struct Playback {
        int state = -1;
        double time = 0.0;  // normalised
        bool fresh = true;  // entered and not yet moved: events at the entry time still fire
    };
    struct LayerRuntime {
        Playback current;
        Playback next;
        bool inTransition = false;
        bool anyState = false;
        double fadeElapsed = 0.0;   // seconds
        double fadeDuration = 0.0;  // seconds
        float fadeValue = 0.0f;     // as given, in fadeUnit
        DurationUnit fadeUnit = DurationUnit::Fixed;
        float weight = 1.0f;
        int generation = 0;  // bumped whenever the layer jumps; stale work stops
    };
    struct ParameterValue {
        float f = 0.0f;
        int i = 0;
        bool b = false;
        float velocity = 0.0f;  // of the damped SetFloat
    };
    struct IKGoalState {
        Vector3 position;
        Quaternion rotation;
        float positionWeight = 0.0f;
        float rotationWeight = 0.0f;
    };
    struct LookAtState {
        Vector3 position;
        float weight = 0.0f;
        float body = 0.0f;
        float head = 1.0f;
        float eyes = 0.0f;
        float clamp = 0.5f;
    };
    struct Limb {
        Ref<Transform> upper;
        Ref<Transform> middle;
        Ref<Transform> end;
        bool valid = false;
        bool loggedMissing = false;
    };

    // ---- set-up ----
    void ResetToDefaults();
    void EnsureBound();
    void BindLimbs(Transform& root);

    // ---- parameters ----
    ParameterValue* Parameter(int nameHash, AnimatorControllerParameterType type, std::string_view name,
                              std::string_view action);
    const ParameterValue* Parameter(int nameHash, AnimatorControllerParameterType type, std::string_view name,
                                    std::string_view action) const;
    bool ConditionHolds(const AnimatorCondition& condition) const;
    float SpeedMultiplier(const AnimatorState& state) const;

    // ---- states ----
    const AnimatorState* StateAt(int layer, int index) const;
    bool Resolve(int nameHash, std::string_view name, int& layer, int& index, std::string_view action) const;
    void PlayAt(int layer, int index, double normalizedTime);
    void StartCrossFade(int layer, int index, float duration, DurationUnit unit, float offset, float transitionTime);
    void FadeTo(int layer, int index, double durationSeconds, float durationValue, DurationUnit unit,
                double normalizedOffset, float transitionTime, bool anyState);
    AnimatorStateInfo InfoFor(int layer, const Playback& playback) const;

    // ---- stepping ----
    void StepLayer(int layer, float deltaTime);
    // Advances one playback and fires its events; false when an event made the layer jump.
    bool Advance(int layer, Playback& playback, float deltaTime);
    bool FireEvents(int layer, const AnimatorState& state, double from, double to, bool inclusiveStart);
    void TryTransitions(int layer, double from, double to);
    bool ExitTimeReached(const AnimatorStateTransition& t, const AnimatorState& source, double from, double to) const;
    bool Eligible(const AnimatorStateTransition& t, const AnimatorState& source, double from, double to) const;
    void TakeTransition(int layer, const AnimatorStateTransition& t, bool anyState);
    void ApplyPose();
    static float SampleTime(const AnimatorState& state, double normalizedTime);

    // ---- IK ----
    void RunIKPasses();
    void ResetIKGoals();
    void ApplyLookAt();
    void ApplyLimb(AvatarIKGoal goal);
    bool AllowIKCall(std::string_view call);

    // True the first time a complaint with this key comes up.
    bool FirstTime(int key) const;
    std::string Who() const;

    std::shared_ptr<const AnimatorController> controller;
    std::vector<ParameterValue> parameters;
    std::vector<LayerRuntime> layers;
    AnimatorPoseBinding pose;
    bool bound = false;
    bool hasIKLayer = false;
    std::array<Limb, 4> limbs;
    Ref<Transform> head;
    Ref<Transform> spine;
    std::array<IKGoalState, 4> goals;
    LookAtState look;
    bool inIKPass = false;
    bool loggedIKOutside = false;
    int controllerGeneration = 0;  // bumped when the controller changes mid-step
    AnimationSystem* system = nullptr;
    mutable std::vector<int> loggedKeys;  // names already complained about
};

}  // namespace fc
