/*
 * Plays a controller's states on one or more layers and writes the blended result to the bones.
 * Update is the main path: it binds if needed, advances each layer, fires the events passed, tries
 * transitions, writes the pose, then runs the IK callbacks and solvers on top of it. Play,
 * CrossFade and the parameter setters change stored state that a later step reads. Event and IK
 * handlers may call back in while a step is running, so a counter for the controller and one for
 * each layer tell the running code when its data has been replaced.
 */
#include "engine/anim/Animator.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/IKSolver.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"

#include <algorithm>
#include <cmath>

namespace fc {

namespace {

// A frame longer than this many passes of a looping state fires only the
// events of the latest passes: the ones skipped over would all land at once.
constexpr long maxPassesPerStep = 16;

// Keys of the once-only complaints that have no name to hash.
constexpr int noControllerKey = 1;
constexpr int badStepKey = 2;
// Shared by SetLayerWeight and GetCurrentAnimatorStateInfo, so the two together warn about a bad
// layer once per animator.
constexpr int badLayerKey = 3;

const char* TypeName(AnimatorControllerParameterType type) {
    switch (type) {
        case AnimatorControllerParameterType::Float:
            return "Float";
        case AnimatorControllerParameterType::Int:
            return "Int";
        case AnimatorControllerParameterType::Bool:
            return "Bool";
        case AnimatorControllerParameterType::Trigger:
            return "Trigger";
    }
    return "?";
}

const char* GoalName(AvatarIKGoal goal) {
    switch (goal) {
        case AvatarIKGoal::LeftFoot:
            return "LeftFoot";
        case AvatarIKGoal::RightFoot:
            return "RightFoot";
        case AvatarIKGoal::LeftHand:
            return "LeftHand";
        case AvatarIKGoal::RightHand:
            return "RightHand";
    }
    return "?";
}

// The hash overloads have no name to print, so an empty name is shown as its hash, such as #1234.
std::string Shown(std::string_view name, int hash) {
    return name.empty() ? "#" + std::to_string(hash) : "'" + std::string(name) + "'";
}

double FiniteOr(double value, double fallback) { return std::isfinite(value) ? value : fallback; }

// NaN and both infinities become 0, so a bad weight turns its effect off instead of spreading into
// the pose.
float Weight01(float value) { return std::isfinite(value) ? Mathf::Clamp01(value) : 0.0f; }

// Keeps the result usable as an index into the limb and goal arrays: a goal outside 0..3 lands on
// slot 0.
std::size_t Slot(AvatarIKGoal goal) {
    const int index = static_cast<int>(goal);
    return static_cast<std::size_t>(index >= 0 && index < 4 ? index : 0);
}

}  // namespace

// ---- set-up ----

Animator::~Animator() {
    // An animator can be destroyed while still registered, so it leaves the system here as well as
    // in OnDisable.
    if (system) system->Unregister(*this);
}

void Animator::OnEnable() {
    Engine* engine = Engine::Current();
    // With no current engine there is no system to join, and the animator stays unregistered.
    AnimationSystem* animation = engine ? engine->GetOrAddSubsystem<AnimationSystem>() : nullptr;
    if (animation) animation->Register(*this);
}

void Animator::OnDisable() {
    if (system) system->Unregister(*this);
}

void Animator::SetRuntimeAnimatorController(std::shared_ptr<const AnimatorController> value) {
    controller = std::move(value);
    // Counts up on each assignment, even of the same controller, so that an Update or event loop
    // further up the call stack can tell that its layers were rebuilt. Binding to bones waits for
    // the next Update.
    ++controllerGeneration;
    ResetToDefaults();
}

// The rest pose goes back first so the new binding does not take the
// animated pose for the rest.
void Animator::Rebind() {
    pose.RestoreRest();
    // Parameters and layer playback are left alone; the next Update looks up the bones again
    // through EnsureBound.
    bound = false;
}

void Animator::ResetToDefaults() {
    bound = false;
    // The rest pose has to go back while the pose still has its binding, so this comes before
    // Clear.
    pose.RestoreRest();
    pose.Clear();
    parameters.clear();
    layers.clear();
    // With no controller both lists stay empty, and the range checks on them then turn down any
    // index.
    if (!controller) return;
    parameters.resize(static_cast<std::size_t>(controller->parameterCount()));
    for (int i = 0; i < controller->parameterCount(); ++i) {
        const AnimatorControllerParameter& p = controller->GetParameter(i);
        ParameterValue& v = parameters[static_cast<std::size_t>(i)];
        v.f = p.defaultFloat;
        v.i = p.defaultInt;
        v.b = p.defaultBool;
    }
    layers.resize(static_cast<std::size_t>(controller->layerCount()));
    for (int l = 0; l < controller->layerCount(); ++l) {
        LayerRuntime& rt = layers[static_cast<std::size_t>(l)];
        rt.current.state = controller->layer(l).defaultState;
        // Layer 0 starts at full weight whatever default the controller gives it.
        rt.weight = l == 0 ? 1.0f : controller->layer(l).defaultWeight;
    }
}

// Ties the pose to the bones under this transform once per binding. The work is put off until a
// step needs it, so a controller can be assigned before the bones are in place.
void Animator::EnsureBound() {
    if (bound || !controller) return;
    bound = true;
    // The controller may have grown since it was assigned.
    if (static_cast<int>(parameters.size()) != controller->parameterCount() ||
        static_cast<int>(layers.size()) != controller->layerCount()) {
        ResetToDefaults();
        // ResetToDefaults has just cleared the flag; without setting it again each Update would
        // bind anew.
        bound = true;
    }
    pose.Bind(*controller, *transform());
    hasIKLayer = controller->hasIKPass();
    // Must follow pose.Bind, since it adds further channels to the binding made there.
    if (hasIKLayer) BindLimbs(*transform());
}

void Animator::BindLimbs(Transform& root) {
    for (std::size_t g = 0; g < limbs.size(); ++g) {
        Limb& limb = limbs[g];
        Transform* upper = AnimatorPoseBinding::FindBone(root, ikBones[g].upper);
        Transform* middle = AnimatorPoseBinding::FindBone(root, ikBones[g].middle);
        Transform* end = AnimatorPoseBinding::FindBone(root, ikBones[g].end);
        // A usable limb is three different bones, each below the one before it. A limb that fails
        // this stays in the array marked invalid, and ApplyLimb reports it only if its goal is
        // used.
        limb.valid = upper && middle && end && middle != upper && end != middle && middle->IsChildOf(upper) &&
                     end->IsChildOf(middle);
        limb.upper = upper;
        limb.middle = middle;
        limb.end = end;
        limb.loggedMissing = false;
        if (!limb.valid) continue;
        // IK turns these bones even where no clip animates them, so the pose has to know their
        // rest values as well.
        pose.AddRestChannel(*upper);
        pose.AddRestChannel(*middle);
        pose.AddRestChannel(*end);
    }
    head = AnimatorPoseBinding::FindBone(root, headBone);
    spine = AnimatorPoseBinding::FindBone(root, spineBone);
    if (Transform* h = head.get()) pose.AddRestChannel(*h);
    if (Transform* s = spine.get()) pose.AddRestChannel(*s);
}

// Returns true the first time a key is seen and records it, which keeps a complaint repeated each
// frame to one log line. Keys are mostly name hashes, XORed with a constant, a type or another
// hash to tell kinds of complaint apart. ResetToDefaults does not clear the list, so a new
// controller does not bring old complaints back.
bool Animator::FirstTime(int key) const {
    if (std::find(loggedKeys.begin(), loggedKeys.end(), key) != loggedKeys.end()) return false;
    loggedKeys.push_back(key);
    return true;
}

std::string Animator::Who() const { return "Animator on '" + gameObject()->name() + "'"; }

// ---- parameters ----

const Animator::ParameterValue* Animator::Parameter(int nameHash, AnimatorControllerParameterType type,
                                                    std::string_view name, std::string_view action) const {
    // The typed getters and setters all pass through this lookup. On a null result a setter does
    // nothing and a getter returns 0 or false.
    if (!controller) {
        if (FirstTime(noControllerKey)) Log::Warning(Who() + " has no controller; " + std::string(action) + " ignored");
        return nullptr;
    }
    const int index = controller->FindParameter(nameHash);
    // The index comes from the controller but is used on our own list, which can be shorter if
    // parameters were added after the last reset.
    if (index < 0 || index >= static_cast<int>(parameters.size())) {
        if (FirstTime(nameHash)) {
            Log::Warning(Who() + ": controller '" + controller->name() + "' has no parameter " + Shown(name, nameHash) +
                         "; " + std::string(action) + " ignored");
        }
        return nullptr;
    }
    const AnimatorControllerParameterType actual = controller->GetParameter(index).type;
    if (actual != type) {
        // Mixing the type into the key gives a wrong-type access its own warning, apart from the
        // one for a missing name.
        if (FirstTime(nameHash ^ static_cast<int>(type))) {
            Log::Warning(Who() + ": parameter " + Shown(name, nameHash) + " is a " + TypeName(actual) + ", not a " +
                         TypeName(type) + "; " + std::string(action) + " ignored");
        }
        return nullptr;
    }
    return &parameters[static_cast<std::size_t>(index)];
}

Animator::ParameterValue* Animator::Parameter(int nameHash, AnimatorControllerParameterType type, std::string_view name,
                                              std::string_view action) {
    // Casting const away is sound here because this overload runs on a non-const animator, whose
    // parameters are writable.
    return const_cast<ParameterValue*>(std::as_const(*this).Parameter(nameHash, type, name, action));
}

void Animator::SetBool(std::string_view name, bool value) {
    if (ParameterValue* p = Parameter(StringToHash(name), AnimatorControllerParameterType::Bool, name, "SetBool")) {
        p->b = value;
    }
}
void Animator::SetBool(int nameHash, bool value) {
    if (ParameterValue* p = Parameter(nameHash, AnimatorControllerParameterType::Bool, {}, "SetBool")) p->b = value;
}
bool Animator::GetBool(std::string_view name) const {
    const ParameterValue* p = Parameter(StringToHash(name), AnimatorControllerParameterType::Bool, name, "GetBool");
    return p && p->b;
}
bool Animator::GetBool(int nameHash) const {
    const ParameterValue* p = Parameter(nameHash, AnimatorControllerParameterType::Bool, {}, "GetBool");
    return p && p->b;
}

// A damp time of 0 takes the branch that sets the value directly, so plain and damped calls by
// name share one set of checks.
void Animator::SetFloat(std::string_view name, float value) { SetFloat(name, value, 0.0f, 0.0f); }
void Animator::SetFloat(int nameHash, float value) {
    ParameterValue* p = Parameter(nameHash, AnimatorControllerParameterType::Float, {}, "SetFloat");
    if (!p) return;
    if (!std::isfinite(value)) {
        if (FirstTime(nameHash ^ 0x5f5f))
            Log::Warning(Who() + ": SetFloat " + Shown({}, nameHash) + " with a value that is not a number; ignored");
        return;
    }
    p->f = value;
    // A direct set drops any smoothing in progress, so a later damped call starts from rest.
    p->velocity = 0.0f;
}
void Animator::SetFloat(std::string_view name, float value, float dampTime, float deltaTime) {
    ParameterValue* p = Parameter(StringToHash(name), AnimatorControllerParameterType::Float, name, "SetFloat");
    if (!p) return;
    // One NaN stored here would stay in the value and velocity and spoil each later damped call,
    // so the whole call is refused.
    if (!std::isfinite(value) || !std::isfinite(dampTime) || !std::isfinite(deltaTime)) {
        if (FirstTime(StringToHash(name) ^ 0x5f5f)) {
            Log::Warning(Who() + ": SetFloat " + Shown(name, 0) + " with a value that is not a number; ignored");
        }
        return;
    }
    if (dampTime <= 0.0f) {
        p->f = value;
        p->velocity = 0.0f;
        return;
    }
    // Moves the value part of the way on each call, so the caller has to repeat the call every
    // frame until it arrives. The velocity stored beside the value carries the motion from one
    // call to the next, and a negative step counts as 0.
    p->f = Mathf::SmoothDamp(p->f, value, p->velocity, dampTime, Mathf::Infinity, std::max(deltaTime, 0.0f));
}
float Animator::GetFloat(std::string_view name) const {
    const ParameterValue* p = Parameter(StringToHash(name), AnimatorControllerParameterType::Float, name, "GetFloat");
    return p ? p->f : 0.0f;
}
float Animator::GetFloat(int nameHash) const {
    const ParameterValue* p = Parameter(nameHash, AnimatorControllerParameterType::Float, {}, "GetFloat");
    return p ? p->f : 0.0f;
}

void Animator::SetInteger(std::string_view name, int value) {
    if (ParameterValue* p = Parameter(StringToHash(name), AnimatorControllerParameterType::Int, name, "SetInteger")) {
        p->i = value;
    }
}
void Animator::SetInteger(int nameHash, int value) {
    if (ParameterValue* p = Parameter(nameHash, AnimatorControllerParameterType::Int, {}, "SetInteger")) p->i = value;
}
int Animator::GetInteger(std::string_view name) const {
    const ParameterValue* p = Parameter(StringToHash(name), AnimatorControllerParameterType::Int, name, "GetInteger");
    return p ? p->i : 0;
}
int Animator::GetInteger(int nameHash) const {
    const ParameterValue* p = Parameter(nameHash, AnimatorControllerParameterType::Int, {}, "GetInteger");
    return p ? p->i : 0;
}

void Animator::SetTrigger(std::string_view name) {
    if (ParameterValue* p =
            Parameter(StringToHash(name), AnimatorControllerParameterType::Trigger, name, "SetTrigger")) {
        // A trigger is a bool that stays up until a transition testing it is taken, ResetTrigger
        // lowers it or the defaults are restored.
        p->b = true;
    }
}
void Animator::SetTrigger(int nameHash) {
    if (ParameterValue* p = Parameter(nameHash, AnimatorControllerParameterType::Trigger, {}, "SetTrigger"))
        p->b = true;
}
void Animator::ResetTrigger(std::string_view name) {
    if (ParameterValue* p =
            Parameter(StringToHash(name), AnimatorControllerParameterType::Trigger, name, "ResetTrigger")) {
        p->b = false;
    }
}
void Animator::ResetTrigger(int nameHash) {
    if (ParameterValue* p = Parameter(nameHash, AnimatorControllerParameterType::Trigger, {}, "ResetTrigger")) {
        p->b = false;
    }
}

int Animator::parameterCount() const { return controller ? controller->parameterCount() : 0; }

const AnimatorControllerParameter& Animator::GetParameter(int index) const {
    // A static object, so the reference returned without a controller stays valid after the call.
    static const AnimatorControllerParameter none;
    return controller ? controller->GetParameter(index) : none;
}

// The mode has to suit the parameter's type: If and IfNot work on Bool and Trigger, the other
// modes on Float and Int. A mismatch is false for both a test and its opposite, so IfNot on a
// Float does not hold either. Callers make sure there is a controller.
bool Animator::ConditionHolds(const AnimatorCondition& condition) const {
    const int index = controller->FindParameter(condition.parameterHash);
    if (index < 0 || index >= static_cast<int>(parameters.size())) {
        if (FirstTime(condition.parameterHash)) {
            Log::Warning(Who() + ": a transition tests parameter '" + condition.parameter + "', which controller '" +
                         controller->name() + "' does not have; the transition is never taken");
        }
        return false;
    }
    const ParameterValue& v = parameters[static_cast<std::size_t>(index)];
    const AnimatorControllerParameterType type = controller->GetParameter(index).type;
    const bool isFlag =
        type == AnimatorControllerParameterType::Bool || type == AnimatorControllerParameterType::Trigger;
    const float number = type == AnimatorControllerParameterType::Int ? static_cast<float>(v.i) : v.f;
    switch (condition.mode) {
        case AnimatorConditionMode::If:
            return isFlag && v.b;
        case AnimatorConditionMode::IfNot:
            return isFlag && !v.b;
        case AnimatorConditionMode::Greater:
            return !isFlag && number > condition.threshold;
        case AnimatorConditionMode::Less:
            return !isFlag && number < condition.threshold;
        case AnimatorConditionMode::Equals:
            // Int parameters are compared as integers with the threshold rounded, so a threshold
            // of 2.9999 still equals 3. Floats need an exact match.
            if (type == AnimatorControllerParameterType::Int) return v.i == Mathf::RoundToInt(condition.threshold);
            return !isFlag && number == condition.threshold;
        case AnimatorConditionMode::NotEqual:
            if (type == AnimatorControllerParameterType::Int) return v.i != Mathf::RoundToInt(condition.threshold);
            return !isFlag && number != condition.threshold;
    }
    return false;
}

float Animator::SpeedMultiplier(const AnimatorState& state) const {
    // Hash 0 marks a state that takes no speed from a parameter. A missing or non-Float parameter
    // also gives 1, so the state keeps playing at its own speed.
    if (state.speedParameterHash == 0 || !controller) return 1.0f;
    const int index = controller->FindParameter(state.speedParameterHash);
    if (index < 0 || index >= static_cast<int>(parameters.size()) ||
        controller->GetParameter(index).type != AnimatorControllerParameterType::Float) {
        if (FirstTime(state.speedParameterHash)) {
            Log::Warning(Who() + ": state '" + state.name + "' takes its speed from '" + state.speedParameter +
                         "', which is not a Float parameter; speed 1 is used");
        }
        return 1.0f;
    }
    return parameters[static_cast<std::size_t>(index)].f;
}

// ---- layers ----

int Animator::layerCount() const { return controller ? controller->layerCount() : 0; }

std::string_view Animator::GetLayerName(int layer) const {
    // The view points into the controller's own data, so it must not be kept beyond the
    // controller's life.
    return controller ? std::string_view(controller->layer(layer).name) : std::string_view();
}

int Animator::GetLayerIndex(std::string_view name) const { return controller ? controller->FindLayer(name) : -1; }

float Animator::GetLayerWeight(int layer) const {
    if (layer < 0 || layer >= static_cast<int>(layers.size())) return 0.0f;
    return layers[static_cast<std::size_t>(layer)].weight;
}

void Animator::SetLayerWeight(int layer, float weight) {
    if (layer < 0 || layer >= static_cast<int>(layers.size())) {
        if (FirstTime(badLayerKey))
            Log::Warning(Who() + ": SetLayerWeight on layer " + std::to_string(layer) +
                         ", which does not exist; ignored");
        return;
    }
    // A weight set on layer 0 is stored and can be read back, but ApplyPose blends that layer at 1
    // regardless.
    layers[static_cast<std::size_t>(layer)].weight = Weight01(weight);
}

// ---- states ----

const AnimatorState* Animator::StateAt(int layer, int index) const {
    // The one place where state indices are checked. An index of -1, used for no state, comes back
    // as null, and a pointer returned is good only as long as the controller lives.
    if (!controller || layer < 0 || layer >= controller->layerCount()) return nullptr;
    const auto& states = controller->layer(layer).states;
    if (index < 0 || index >= static_cast<int>(states.size())) return nullptr;
    return &states[static_cast<std::size_t>(index)];
}

bool Animator::HasState(int layer, int stateNameHash) const {
    return controller && controller->FindState(layer, stateNameHash) >= 0;
}

// Turns a state hash into a layer and index for the Play and CrossFade families. `layer` is both
// input and output: -1 searches the layers from 0 upwards and is replaced by the first that has
// the state. On false nothing was found and the caller must not use either value.
bool Animator::Resolve(int nameHash, std::string_view name, int& layer, int& index, std::string_view action) const {
    if (!controller) {
        if (FirstTime(noControllerKey)) Log::Warning(Who() + " has no controller; " + std::string(action) + " ignored");
        return false;
    }
    if (layer == -1) {
        for (int l = 0; l < controller->layerCount(); ++l) {
            index = controller->FindState(l, nameHash);
            if (index >= 0) {
                layer = l;
                return true;
            }
        }
    } else if (layer >= 0 && layer < static_cast<int>(layers.size())) {
        index = controller->FindState(layer, nameHash);
        if (index >= 0) return true;
    }
    if (FirstTime(nameHash ^ 0x0a0a)) {
        Log::Warning(Who() + ": no state " + Shown(name, nameHash) +
                     (layer == -1 ? std::string() : " on layer " + std::to_string(layer)) + " in controller '" +
                     controller->name() + "'; " + std::string(action) + " ignored");
    }
    return false;
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    int index = -1;
    if (Resolve(StringToHash(stateName), stateName, layer, index, "Play")) {
        // Below 0 and non-finite times start at 0. Values above 1 are kept: 2.25 on a looping
        // state means a quarter into the third pass.
        PlayAt(layer, index, std::max(0.0, FiniteOr(normalizedTime, 0.0)));
    }
}

void Animator::Play(int stateNameHash, int layer, float normalizedTime) {
    int index = -1;
    if (Resolve(stateNameHash, {}, layer, index, "Play")) {
        PlayAt(layer, index, std::max(0.0, FiniteOr(normalizedTime, 0.0)));
    }
}

void Animator::PlayInFixedTime(std::string_view stateName, int layer, float fixedTime) {
    int index = -1;
    if (Resolve(StringToHash(stateName), stateName, layer, index, "PlayInFixedTime")) {
        // Seconds become passes of the state: 0.5 s into a state 2 s long is 0.25. Resolve has
        // just checked the layer and index, so StateAt is not null here.
        PlayAt(layer, index, std::max(0.0, FiniteOr(fixedTime, 0.0)) / StateAt(layer, index)->length);
    }
}

void Animator::PlayInFixedTime(int stateNameHash, int layer, float fixedTime) {
    int index = -1;
    if (Resolve(stateNameHash, {}, layer, index, "PlayInFixedTime")) {
        PlayAt(layer, index, std::max(0.0, FiniteOr(fixedTime, 0.0)) / StateAt(layer, index)->length);
    }
}

void Animator::CrossFade(std::string_view stateName, float normalizedTransitionDuration, int layer,
                         float normalizedTimeOffset, float normalizedTransitionTime) {
    int index = -1;
    if (Resolve(StringToHash(stateName), stateName, layer, index, "CrossFade")) {
        StartCrossFade(layer, index, normalizedTransitionDuration, DurationUnit::Normalized, normalizedTimeOffset,
                       normalizedTransitionTime);
    }
}

void Animator::CrossFade(int stateNameHash, float normalizedTransitionDuration, int layer, float normalizedTimeOffset,
                         float normalizedTransitionTime) {
    int index = -1;
    if (Resolve(stateNameHash, {}, layer, index, "CrossFade")) {
        StartCrossFade(layer, index, normalizedTransitionDuration, DurationUnit::Normalized, normalizedTimeOffset,
                       normalizedTransitionTime);
    }
}

void Animator::CrossFadeInFixedTime(std::string_view stateName, float fixedTransitionDuration, int layer,
                                    float fixedTimeOffset, float normalizedTransitionTime) {
    int index = -1;
    if (Resolve(StringToHash(stateName), stateName, layer, index, "CrossFadeInFixedTime")) {
        StartCrossFade(layer, index, fixedTransitionDuration, DurationUnit::Fixed, fixedTimeOffset,
                       normalizedTransitionTime);
    }
}

void Animator::CrossFadeInFixedTime(int stateNameHash, float fixedTransitionDuration, int layer, float fixedTimeOffset,
                                    float normalizedTransitionTime) {
    int index = -1;
    if (Resolve(stateNameHash, {}, layer, index, "CrossFadeInFixedTime")) {
        StartCrossFade(layer, index, fixedTransitionDuration, DurationUnit::Fixed, fixedTimeOffset,
                       normalizedTransitionTime);
    }
}

// Normalized: duration is a fraction of the current state's length and the
// offset a normalised time; Fixed: both in seconds.
void Animator::StartCrossFade(int layer, int index, float duration, DurationUnit unit, float offset,
                              float transitionTime) {
    // Read before FadeTo changes the layer, because a normalized duration is measured against the
    // state playing now.
    const AnimatorState* source = StateAt(layer, layers[static_cast<std::size_t>(layer)].current.state);
    const AnimatorState* destination = StateAt(layer, index);
    const double value = std::max(0.0, FiniteOr(duration, 0.0));
    const double start = std::max(0.0, FiniteOr(offset, 0.0));
    const bool fixed = unit == DurationUnit::Fixed;
    // A normalized 0.25 from a state 2 s long is a fade of 0.5 s. With no state playing the result
    // is 0, which FadeTo treats as a straight jump.
    const double seconds = fixed ? value : (source ? value * source->length : 0.0);
    const double normalizedOffset = fixed ? start / destination->length : start;
    // The duration is passed twice: in seconds to run the fade, and in the caller's own unit for
    // GetAnimatorTransitionInfo to report.
    FadeTo(layer, index, seconds, static_cast<float>(value), unit, normalizedOffset, Weight01(transitionTime), false);
}

// Jumps straight to a state and drops any fade under way. The new playback is marked fresh, so an
// event lying exactly on the start time fires on its first forward step. Raising the layer's
// generation stops an event loop still running for the old state.
void Animator::PlayAt(int layer, int index, double normalizedTime) {
    LayerRuntime& rt = layers[static_cast<std::size_t>(layer)];
    rt.current = {index, normalizedTime, true};
    rt.next = {};
    rt.inTransition = false;
    ++rt.generation;
}

// Starts a fade from the current state to `index`. It is used both by script cross-fades and by
// transitions of the controller.
void Animator::FadeTo(int layer, int index, double durationSeconds, float durationValue, DurationUnit unit,
                      double normalizedOffset, float transitionTime, bool anyState) {
    LayerRuntime& rt = layers[static_cast<std::size_t>(layer)];
    // With nothing to fade from, or no time to do it in, the state starts at once. This also means
    // a running fade has a duration above 0, which the divisions by fadeDuration rely on.
    if (rt.current.state < 0 || durationSeconds <= 0.0) {
        PlayAt(layer, index, normalizedOffset);
        return;
    }
    // A layer holds two states at most, so a fade that interrupts another must drop one. The one
    // with more weight stays: at 0.6 of the old fade its target becomes the source, at 0.4 the old
    // source is kept.
    if (rt.inTransition && rt.fadeElapsed >= 0.5 * rt.fadeDuration) rt.current = rt.next;
    rt.next = {index, normalizedOffset, true};
    rt.inTransition = true;
    rt.anyState = anyState;
    rt.fadeDuration = durationSeconds;
    // Lets a fade begin part way through: 0.5 of a 2 s fade starts with 1 s already elapsed.
    rt.fadeElapsed = transitionTime * durationSeconds;
    rt.fadeValue = durationValue;
    rt.fadeUnit = unit;
    ++rt.generation;
}

AnimatorStateInfo Animator::InfoFor(int layer, const Playback& playback) const {
    AnimatorStateInfo info;
    const AnimatorState* s = StateAt(layer, playback.state);
    if (!s) return info;
    info.name = s->name;
    info.shortNameHash = s->nameHash;
    info.fullPathHash = s->fullPathHash;
    // Not wrapped to 0..1: the whole part counts the passes done, so 2.25 is a quarter into the
    // third pass.
    info.normalizedTime = static_cast<float>(playback.time);
    info.length = s->length;
    info.speed = s->speed;
    info.speedMultiplier = SpeedMultiplier(*s);
    info.loop = s->loop;
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (layer < 0 || layer >= static_cast<int>(layers.size())) {
        // Without a controller no layer exists and no warning is given, so the once-only key is
        // not used up.
        if (controller && FirstTime(badLayerKey)) Log::Warning(Who() + ": no layer " + std::to_string(layer));
        return {};
    }
    return InfoFor(layer, layers[static_cast<std::size_t>(layer)].current);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    // IsInTransition also checks the layer's range, so the index below is good.
    if (!IsInTransition(layer)) return {};
    return InfoFor(layer, layers[static_cast<std::size_t>(layer)].next);
}

AnimatorTransitionInfo Animator::GetAnimatorTransitionInfo(int layer) const {
    AnimatorTransitionInfo info;
    if (!IsInTransition(layer)) return info;
    const LayerRuntime& rt = layers[static_cast<std::size_t>(layer)];
    const AnimatorState* next = StateAt(layer, rt.next.state);
    info.nameHash = next ? next->nameHash : 0;
    info.normalizedTime = static_cast<float>(std::clamp(rt.fadeElapsed / rt.fadeDuration, 0.0, 1.0));
    info.duration = rt.fadeValue;
    info.durationUnit = rt.fadeUnit;
    info.anyState = rt.anyState;
    return info;
}

bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && layer < static_cast<int>(layers.size()) &&
           layers[static_cast<std::size_t>(layer)].inTransition;
}

// ---- stepping ----

void Animator::Update(float deltaTime) {
    if (!controller) return;
    // Refused before anything changes, because a NaN step would get into each layer's time and
    // stay there.
    if (!std::isfinite(deltaTime) || !std::isfinite(speed)) {
        if (FirstTime(badStepKey)) Log::Warning(Who() + ": step or speed is not a number; the step is skipped");
        return;
    }
    // Keeps the controller alive even if an event handler swaps it.
    const std::shared_ptr<const AnimatorController> keep = controller;
    EnsureBound();
    // Taken after EnsureBound and compared after each layer: once a handler has assigned a
    // controller, the remaining layers belong to the new one and wait for the next step.
    const int generation = controllerGeneration;
    const float step = deltaTime * speed;
    for (int l = 0; l < static_cast<int>(layers.size()); ++l) {
        StepLayer(l, step);
        if (generation != controllerGeneration) return;
    }
    // Posing comes after all layers have moved, so their blend shows one moment. IK follows
    // because it corrects the bones just written.
    ApplyPose();
    if (hasIKLayer) RunIKPasses();
}

// Moves one layer on by a step. While a fade runs both states advance and no transition is tried,
// so only a Play or CrossFade call can break into it. Otherwise the state advances first, its
// events fire, and then its transitions are tested over the time just covered.
void Animator::StepLayer(int layer, float deltaTime) {
    const std::size_t l = static_cast<std::size_t>(layer);
    if (layers[l].current.state < 0) return;
    if (layers[l].inTransition) {
        // False means a handler restarted this layer or swapped the controller; going on would
        // move the new playback by a step meant for the old.
        if (!Advance(layer, layers[l].current, deltaTime)) return;
        if (!Advance(layer, layers[l].next, deltaTime)) return;
        // Taken only now because the events above could have replaced the layer list.
        LayerRuntime& rt = layers[l];
        // A fade moves on in real step time whatever the speed of its states, and a negative step
        // does not wind it back.
        rt.fadeElapsed += std::max(0.0f, deltaTime);
        if (rt.fadeElapsed >= rt.fadeDuration) {
            rt.current = rt.next;
            rt.next = {};
            rt.inTransition = false;
        }
        return;
    }
    // Kept from before the advance, since exit times are tested against the whole span from here
    // to the new time.
    const double from = layers[l].current.time;
    if (!Advance(layer, layers[l].current, deltaTime)) return;
    TryTransitions(layer, from, layers[l].current.time);
}

// Moves one playback and fires the events it passes. Returns false when a handler changed the
// layer or the controller, after which the caller must not touch `playback` again.
bool Animator::Advance(int layer, Playback& playback, float deltaTime) {
    const AnimatorState* state = StateAt(layer, playback.state);
    if (!state) return true;
    // Time is counted in passes of the state: 0.1 s at speed 2 in a state 4 s long adds 0.05.
    const double delta = static_cast<double>(deltaTime) * state->speed * SpeedMultiplier(*state) / state->length;
    const double from = playback.time;
    // Playing backwards stops at 0 instead of running into negative passes.
    const double to = std::max(0.0, from + delta);
    const bool inclusiveStart = playback.fresh;
    // Stored before the events fire, so a handler asking for the state's time sees the new value,
    // and a Play it makes is not overwritten afterwards.
    playback.time = to;
    if (!(delta > 0.0)) return true;  // standing still or going back: no events
    playback.fresh = false;
    // `playback` may not outlive an event handler (it can swap the controller).
    return FireEvents(layer, *state, from, to, inclusiveStart);
}

// Fires the events in the span from `from` to `to`. The end counts and the start does not, unless
// the playback is fresh, so an event on the border of two steps fires once.
bool Animator::FireEvents(int layer, const AnimatorState& state, double from, double to, bool inclusiveStart) {
    if (state.events.empty()) return true;
    const int layerGeneration = layers[static_cast<std::size_t>(layer)].generation;
    const int generation = controllerGeneration;
    // A looping state meets its events once per pass. A step from 0.9 to 1.2 covers passes 0 and
    // 1, so an event at 0.1 is tried at 0.1, which is too early, and at 1.1, which fires. A state
    // that does not loop has pass 0 only.
    long firstPass = state.loop ? static_cast<long>(std::floor(from)) : 0;
    const long lastPass = state.loop ? static_cast<long>(std::floor(to)) : 0;
    // Limits a huge step: from 0 to 40.5 the loop starts at pass 24 instead of 0.
    firstPass = std::max(firstPass, lastPass - maxPassesPerStep);
    for (long pass = firstPass; pass <= lastPass; ++pass) {
        for (const AnimationEvent& event : state.events) {
            const double at = static_cast<double>(pass) + event.time;
            if (at > to || at < from || (at == from && !inclusiveStart)) continue;
            // The handler runs inside this call and can do anything to the animator, including
            // Play on this layer.
            if (gameObject()->SendMessage(event.functionName, event.parameter, false) == 0 &&
                FirstTime(StringToHash(event.functionName) ^ state.nameHash)) {
                Log::Warning(Who() + ": event '" + event.functionName + "' of state '" + state.name +
                             "' has no receiver on the object");
            }
            // The controller is compared first because a swap may leave fewer layers, and then the
            // index on the next line could be out of range.
            if (generation != controllerGeneration ||
                layerGeneration != layers[static_cast<std::size_t>(layer)].generation) {
                return false;
            }
        }
    }
    return true;
}

bool Animator::ExitTimeReached(const AnimatorStateTransition& t, const AnimatorState& source, double from,
                               double to) const {
    // A transition without an exit time is open at any moment, so its conditions alone decide.
    if (!t.hasExitTime) return true;
    const double exit = t.exitTime;
    if (source.loop && exit < 1.0) {
        // Met once per loop: on the step that passes it.
        const double nextPassing = std::floor(from - exit) + 1.0 + exit;
        return to > from && nextPassing <= to;
    }
    // Here the exit time stays met once reached, so conditions may come true later. In the looping
    // case above they must hold on the very step that passes it.
    return to >= exit;
}

// All conditions must hold together. With an empty list the exit time decides alone, and with no
// exit time either the transition is taken on the first step.
bool Animator::Eligible(const AnimatorStateTransition& t, const AnimatorState& source, double from, double to) const {
    if (t.destinationState < 0 || !ExitTimeReached(t, source, from, to)) return false;
    for (const AnimatorCondition& c : t.conditions) {
        if (!ConditionHolds(c)) return false;
    }
    return true;
}

// Takes at most one transition per step. The layer's any-state transitions go before the state's
// own, and within each list the first eligible one wins, so their order is their priority.
void Animator::TryTransitions(int layer, double from, double to) {
    const LayerRuntime& rt = layers[static_cast<std::size_t>(layer)];
    const AnimatorState* source = StateAt(layer, rt.current.state);
    if (!source) return;
    for (const AnimatorStateTransition& t : controller->layer(layer).anyStateTransitions) {
        // Without this skip an any-state transition whose condition stays true would restart its
        // own target again and again.
        if (t.destinationState == rt.current.state && !t.canTransitionToSelf) continue;
        if (Eligible(t, *source, from, to)) {
            TakeTransition(layer, t, true);
            return;
        }
    }
    for (const AnimatorStateTransition& t : source->transitions) {
        if (Eligible(t, *source, from, to)) {
            TakeTransition(layer, t, false);
            return;
        }
    }
}

void Animator::TakeTransition(int layer, const AnimatorStateTransition& t, bool anyState) {
    // Taking a transition uses up the triggers it tests, so one SetTrigger leads to one
    // transition. Triggers tested only by other transitions stay up.
    for (const AnimatorCondition& c : t.conditions) {
        const int index = controller->FindParameter(c.parameterHash);
        if (index >= 0 && controller->GetParameter(index).type == AnimatorControllerParameterType::Trigger) {
            parameters[static_cast<std::size_t>(index)].b = false;
        }
    }
    const AnimatorState* source = StateAt(layer, layers[static_cast<std::size_t>(layer)].current.state);
    // A duration that is not fixed is a fraction of the source state: 0.25 of a state 2 s long
    // gives 0.5 s.
    const double seconds = t.hasFixedDuration ? t.duration : t.duration * (source ? source->length : 0.0f);
    FadeTo(layer, t.destinationState, seconds, t.duration,
           t.hasFixedDuration ? DurationUnit::Fixed : DurationUnit::Normalized, t.offset, 0.0f, anyState);
}

// Turns a running count of passes into a place in the clip. A looping 2.25 samples at 0.25;
// without looping it is held at 1, the last frame.
float Animator::SampleTime(const AnimatorState& state, double normalizedTime) {
    if (state.loop) return static_cast<float>(normalizedTime - std::floor(normalizedTime));
    return static_cast<float>(std::clamp(normalizedTime, 0.0, 1.0));
}

void Animator::ApplyPose() {
    // With nothing bound there is nothing to blend or write.
    if (pose.empty()) return;
    pose.BeginFrame();
    // Layers are blended in index order, so later ones go on top of earlier ones. One without a
    // state adds nothing.
    for (int l = 0; l < static_cast<int>(layers.size()); ++l) {
        const LayerRuntime& rt = layers[static_cast<std::size_t>(l)];
        const AnimatorState* from = StateAt(l, rt.current.state);
        if (!from) continue;
        const AnimatorState* to = rt.inTransition ? StateAt(l, rt.next.state) : nullptr;
        // Share of the next state in the blend: 0.3 s into a 1.2 s fade gives 0.25. Outside a fade
        // it is 0 and the next state is passed as -1.
        const float fade = to ? static_cast<float>(std::clamp(rt.fadeElapsed / rt.fadeDuration, 0.0, 1.0)) : 0.0f;
        pose.BlendLayer(l, rt.current.state, SampleTime(*from, rt.current.time), to ? rt.next.state : -1,
                        to ? SampleTime(*to, rt.next.time) : 0.0f, fade, l == 0 ? 1.0f : rt.weight);
    }
    pose.Write();
}

// ---- IK ----

void Animator::RunIKPasses() {
    // Must run after ApplyPose has written the bones, since the goals are preset from where the
    // limbs are now.
    ResetIKGoals();
    const int generation = controllerGeneration;
    for (int l = 0; l < static_cast<int>(layers.size()); ++l) {
        if (!controller->layer(l).ikPass) continue;
        // The flag is up only around the callback, which is how AllowIKCall tells a call made in
        // time from one made elsewhere. With several IK layers each callback can override the
        // goals left by the one before, and the solvers run once at the end.
        inIKPass = true;
        gameObject()->SendAnimatorIK(l);
        inIKPass = false;
        // After a swap the layer list and the goals no longer belong to this pass, so nothing is
        // solved.
        if (generation != controllerGeneration) return;
    }
    // Looking comes first because turning the spine can carry the arms with it; the hands are then
    // solved from where they ended up.
    ApplyLookAt();
    for (AvatarIKGoal goal :
         {AvatarIKGoal::LeftHand, AvatarIKGoal::RightHand, AvatarIKGoal::LeftFoot, AvatarIKGoal::RightFoot}) {
        ApplyLimb(goal);
    }
}

// Weights fall back to 0 each pass, so a handler has to set them every time to keep a goal active.
// Positions and rotations start at the animated limb end, which lets a handler read the pose and
// shift it. A limb without an end bone keeps its last values.
void Animator::ResetIKGoals() {
    for (std::size_t g = 0; g < goals.size(); ++g) {
        IKGoalState& goal = goals[g];
        goal.positionWeight = goal.rotationWeight = 0.0f;
        if (Transform* end = limbs[g].end.get()) {
            end->GetPositionAndRotation(goal.position, goal.rotation);
        }
    }
    // Only the look-at point outlives the reset; its weights return to their defaults.
    const Vector3 keepPosition = look.position;
    look = LookAtState();
    look.position = keepPosition;
}

void Animator::ApplyLookAt() {
    if (look.weight <= 0.0f) return;
    // The clamp narrows the allowed turn: 0 permits 180 degrees, 0.5 permits 90 and 1 permits
    // none.
    const float maxDegrees = 180.0f * (1.0f - look.clamp);
    Transform* spineBone = spine.get();
    Transform* headBoneTransform = head.get();
    if (!headBoneTransform && FirstTime(StringToHash(headBone) ^ 0x1c1c)) {
        Log::Warning(Who() + ": look-at needs a head bone '" + headBone + "'; the head is not turned");
    }
    // The spine turns before the head, so the head aims from where the body has left it. The
    // weights multiply: 0.8 overall with 0.5 for the body turns the spine by 0.4.
    if (spineBone && look.body > 0.0f)
        IKSolver::TurnTowards(*spineBone, look.position, look.weight * look.body, maxDegrees);
    if (headBoneTransform && look.head > 0.0f) {
        IKSolver::TurnTowards(*headBoneTransform, look.position, look.weight * look.head, maxDegrees);
    }
}

void Animator::ApplyLimb(AvatarIKGoal goal) {
    const std::size_t g = Slot(goal);
    const IKGoalState& state = goals[g];
    // Checked before the chain, so a model without this limb gets no warning unless a handler asks
    // for the goal.
    if (state.positionWeight <= 0.0f && state.rotationWeight <= 0.0f) return;
    Limb& limb = limbs[g];
    Transform* upper = limb.upper.get();
    Transform* middle = limb.middle.get();
    Transform* end = limb.end.get();
    // The bones are checked again beside the flag, because a reference that was good at binding
    // can be null by now.
    if (!limb.valid || !upper || !middle || !end) {
        if (!limb.loggedMissing) {
            limb.loggedMissing = true;
            Log::Warning(Who() + ": IK goal " + GoalName(goal) + " needs the chain '" + ikBones[g].upper + "' > '" +
                         ikBones[g].middle + "' > '" + ikBones[g].end + "'; the goal is skipped");
        }
        return;
    }
    if (state.positionWeight > 0.0f) {
        // The weight moves the target, not the result: at 0.5 the limb reaches for the point
        // halfway between its animated place and the goal.
        const Vector3 target = Vector3::Lerp(end->position(), state.position, state.positionWeight);
        // Elbows bend back, knees forward, when a limb starts out straight.
        const bool arm = goal == AvatarIKGoal::LeftHand || goal == AvatarIKGoal::RightHand;
        const Vector3 hint = transform()->TransformDirection(arm ? Vector3::back : Vector3::forward);
        IKSolver::SolveTwoBone(*upper, *middle, *end, target, hint);
    }
    // Comes after the two-bone solve, because turning the upper bones also turns the end and would
    // undo a rotation set earlier.
    if (state.rotationWeight > 0.0f) {
        end->SetRotation(Quaternion::Slerp(end->rotation(), state.rotation, state.rotationWeight));
    }
}

// Goals set outside the callback would be wiped by ResetIKGoals before use, so such calls are
// dropped. One warning covers all the setters.
bool Animator::AllowIKCall(std::string_view call) {
    if (inIKPass) return true;
    if (!loggedIKOutside) {
        loggedIKOutside = true;
        Log::Warning(Who() + ": " + std::string(call) + " outside OnAnimatorIK is ignored");
    }
    return false;
}

void Animator::SetIKPosition(AvatarIKGoal goal, const Vector3& position) {
    if (!AllowIKCall("SetIKPosition")) return;
    // A position that is not finite is dropped without a message, and the earlier one stays.
    if (std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(position.z)) {
        goals[Slot(goal)].position = position;
    }
}

void Animator::SetIKRotation(AvatarIKGoal goal, const Quaternion& rotation) {
    // Normalized on the way in, so Slerp in ApplyLimb works with a unit quaternion.
    if (AllowIKCall("SetIKRotation")) goals[Slot(goal)].rotation = rotation.normalized();
}

void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
    if (AllowIKCall("SetIKPositionWeight")) goals[Slot(goal)].positionWeight = Weight01(weight);
}

void Animator::SetIKRotationWeight(AvatarIKGoal goal, float weight) {
    if (AllowIKCall("SetIKRotationWeight")) goals[Slot(goal)].rotationWeight = Weight01(weight);
}

void Animator::SetLookAtPosition(const Vector3& position) {
    if (!AllowIKCall("SetLookAtPosition")) return;
    if (std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(position.z)) look.position = position;
}

// Stores the overall weight and the share of each part separately; ApplyLookAt multiplies them.
// Each is clamped to 0..1 on its own.
void Animator::SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight, float clampWeight) {
    if (!AllowIKCall("SetLookAtWeight")) return;
    look.weight = Weight01(weight);
    look.body = Weight01(bodyWeight);
    look.head = Weight01(headWeight);
    look.eyes = Weight01(eyesWeight);
    look.clamp = Weight01(clampWeight);
}

// Reading is allowed at any time. Outside the IK callback these getters return what the last pass
// left behind.
Vector3 Animator::GetIKPosition(AvatarIKGoal goal) const { return goals[Slot(goal)].position; }
Quaternion Animator::GetIKRotation(AvatarIKGoal goal) const { return goals[Slot(goal)].rotation; }
float Animator::GetIKPositionWeight(AvatarIKGoal goal) const { return goals[Slot(goal)].positionWeight; }
float Animator::GetIKRotationWeight(AvatarIKGoal goal) const { return goals[Slot(goal)].rotationWeight; }

}  // namespace fc
