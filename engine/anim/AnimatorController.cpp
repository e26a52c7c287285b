/*
 * Builds the description that animators play: a parameter list plus layers, each owning its states
 * and its any-state transitions. Names are hashed as entries are added, and parameters, states and
 * transition ends are then found by a linear search on those hashes, while layers are matched by
 * their text. Order matters when building: a layer must exist before its states, and both ends of
 * a transition before the transition, because links are stored as indices. Bad input ends in a log
 * line and a fallback (an existing entry, a default value or a scratch object), so the builder
 * functions throw nothing of their own.
 */
#include "engine/anim/AnimatorController.h"

#include "engine/anim/AnimatorHash.h"
#include "engine/platform/Log.h"

#include <cmath>

namespace fc {

namespace {

std::string Quote(std::string_view text) { return "'" + std::string(text) + "'"; }

}  // namespace

AnimatorController::AnimatorController(std::string_view name) : controllerName(name) {
    // Layer 0 must exist from construction, since the state and transition functions default to
    // it. It keeps the struct's weight of 1.
    AnimatorControllerLayer& base = layerList.emplace_back();
    base.name = "Base Layer";
}

std::shared_ptr<AnimatorController> AnimatorController::Create(std::string_view name) {
    return std::make_shared<AnimatorController>(name);
}

// ---- parameters ----

void AnimatorController::AddParameter(std::string_view name, AnimatorControllerParameterType type) {
    if (name.empty()) {
        Log::Warning("AnimatorController " + Quote(controllerName) + ": a parameter needs a name; ignored");
        return;
    }
    const int hash = AnimatorHash::Of(name);
    // Duplicates are judged by hash, so the type plays no part: adding "Speed" as a Bool after a
    // Float "Speed" is refused and the Float stays.
    if (FindParameter(hash) >= 0) {
        Log::Warning("AnimatorController " + Quote(controllerName) + ": parameter " + Quote(name) +
                     " already exists; ignored");
        return;
    }
    AnimatorControllerParameter& p = parameterList.emplace_back();
    p.name = name;
    p.nameHash = hash;
    p.type = type;
}

void AnimatorController::AddFloat(std::string_view name, float defaultValue) {
    // AddParameter returns nothing, so a grown count is the sign that it accepted the name.
    // Without the check, a refused name would overwrite the default of whichever parameter was
    // added last, or call back() on an empty vector.
    const int before = parameterCount();
    AddParameter(name, AnimatorControllerParameterType::Float);
    if (parameterCount() > before)
        parameterList.back().defaultFloat = std::isfinite(defaultValue) ? defaultValue : 0.0f;
}

void AnimatorController::AddInt(std::string_view name, int defaultValue) {
    const int before = parameterCount();
    AddParameter(name, AnimatorControllerParameterType::Int);
    if (parameterCount() > before) parameterList.back().defaultInt = defaultValue;
}

void AnimatorController::AddBool(std::string_view name, bool defaultValue) {
    const int before = parameterCount();
    AddParameter(name, AnimatorControllerParameterType::Bool);
    if (parameterCount() > before) parameterList.back().defaultBool = defaultValue;
}

// Takes no default, so the entry keeps the cleared values of the struct and no count check is
// needed.
void AnimatorController::AddTrigger(std::string_view name) {
    AddParameter(name, AnimatorControllerParameterType::Trigger);
}

const AnimatorControllerParameter& AnimatorController::GetParameter(int index) const {
    // Static because a reference to it is returned and must outlive the call.
    static const AnimatorControllerParameter none;
    if (index < 0 || index >= parameterCount()) {
        Log::Warning("AnimatorController " + Quote(controllerName) + ": no parameter at index " +
                     std::to_string(index));
        return none;
    }
    return parameterList[static_cast<std::size_t>(index)];
}

int AnimatorController::FindParameter(int nameHash) const {
    for (std::size_t i = 0; i < parameterList.size(); ++i) {
        if (parameterList[i].nameHash == nameHash) return static_cast<int>(i);
    }
    return -1;
}

// ---- layers ----

int AnimatorController::AddLayer(std::string_view name, float defaultWeight, bool ikPass) {
    // A repeated name yields the index of the layer already there, and the weight and IK arguments
    // of this call are dropped. Adding "Base Layer" therefore returns 0.
    if (FindLayer(name) >= 0) {
        Log::Warning("AnimatorController " + Quote(controllerName) + ": layer " + Quote(name) +
                     " already exists; the existing one is used");
        return FindLayer(name);
    }
    AnimatorControllerLayer& layer = layerList.emplace_back();
    layer.name = name;
    // Finite weights are clamped, so 1.7 becomes 1 and -0.2 becomes 0; NaN and infinity fall back
    // to full weight.
    layer.defaultWeight = std::isfinite(defaultWeight) ? Mathf::Clamp01(defaultWeight) : 1.0f;
    layer.ikPass = ikPass;
    return layerCount() - 1;
}

void AnimatorController::SetIKPass(int layer, bool enabled) {
    if (ValidLayer(layer, "SetIKPass")) layerList[static_cast<std::size_t>(layer)].ikPass = enabled;
}

// Unlike GetParameter, a bad index is not logged here. The empty layer it yields has no states and
// a default state of -1, so callers must be ready for that index.
const AnimatorControllerLayer& AnimatorController::layer(int index) const {
    static const AnimatorControllerLayer none;
    if (index < 0 || index >= layerCount()) return none;
    return layerList[static_cast<std::size_t>(index)];
}

int AnimatorController::FindLayer(std::string_view name) const {
    for (std::size_t i = 0; i < layerList.size(); ++i) {
        if (layerList[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

// Scans the layers on each call instead of caching, so a later SetIKPass is reflected at once.
bool AnimatorController::hasIKPass() const {
    for (const AnimatorControllerLayer& l : layerList) {
        if (l.ikPass) return true;
    }
    return false;
}

// Shared guard for the functions that change a layer; the action text names the refused call in
// the log. Read-only lookups do their own silent range check.
bool AnimatorController::ValidLayer(int layer, std::string_view action) const {
    if (layer >= 0 && layer < layerCount()) return true;
    Log::Warning("AnimatorController " + Quote(controllerName) + ": " + std::string(action) + " on layer " +
                 std::to_string(layer) + ", which does not exist; ignored");
    return false;
}

// ---- states ----

AnimatorState& AnimatorController::AddState(std::string_view name, float length, bool loop, int layer) {
    if (!ValidLayer(layer, "AddState " + Quote(name))) {
        // Cleared on each refusal so that settings chained onto an earlier refused state do not
        // carry over. All refusals share this one object.
        rejectedState = AnimatorState();
        return rejectedState;
    }
    AnimatorControllerLayer& target = layerList[static_cast<std::size_t>(layer)];
    const int hash = AnimatorHash::Of(name);
    // The search also compares full paths, so on the base layer "Base Layer.Idle" counts as a
    // duplicate of "Idle". The existing state keeps its own length and loop flag.
    if (const int existing = FindState(layer, hash); existing >= 0) {
        Log::Warning("AnimatorController " + Quote(controllerName) + ": state " + Quote(name) +
                     " already exists on layer " + Quote(target.name) + "; the existing one is used");
        return target.states[static_cast<std::size_t>(existing)];
    }
    // Written as a negated comparison so that NaN, which fails every ordering test, is caught
    // along with zero and negatives; isfinite then rejects positive infinity.
    if (!(length > 0.0f) || !std::isfinite(length)) {
        Log::Warning("AnimatorController " + Quote(controllerName) + ": state " + Quote(name) +
                     " needs a length above 0; 1 s is used");
        length = 1.0f;
    }
    AnimatorState& state = target.states.emplace_back();
    state.name = name;
    state.nameHash = hash;
    // "Idle" on "Base Layer" gets the hash of "Base Layer.Idle", which tells it apart from an
    // "Idle" on another layer.
    state.fullPathHash = AnimatorHash::Of(target.name + "." + std::string(name));
    state.length = length;
    state.loop = loop;
    // Only the first state finds -1 here and becomes index 0. Later additions leave the choice
    // alone, including one made by SetDefaultState.
    if (target.defaultState < 0) target.defaultState = static_cast<int>(target.states.size()) - 1;
    return state;
}

void AnimatorController::SetDefaultState(std::string_view name, int layer) {
    if (!ValidLayer(layer, "SetDefaultState")) return;
    const int index = FindState(layer, AnimatorHash::Of(name));
    if (index < 0) {
        Log::Warning("AnimatorController " + Quote(controllerName) + ": SetDefaultState: no state " + Quote(name));
        return;
    }
    layerList[static_cast<std::size_t>(layer)].defaultState = index;
}

// Accepts the hash of either the short name or the full path, which lets callers of the add
// functions use both forms. The first match in insertion order wins. A bad layer gives -1 without
// a log line.
int AnimatorController::FindState(int layer, int nameHash) const {
    if (layer < 0 || layer >= layerCount()) return -1;
    const auto& states = layerList[static_cast<std::size_t>(layer)].states;
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i].nameHash == nameHash || states[i].fullPathHash == nameHash) return static_cast<int>(i);
    }
    return -1;
}

// ---- transitions ----

AnimatorStateTransition& AnimatorController::Rejected() {
    // Reset first, so conditions chained onto a previous refused transition do not pile up.
    rejectedTransition = AnimatorStateTransition();
    return rejectedTransition;
}

AnimatorStateTransition& AnimatorController::AddTransition(std::string_view from, std::string_view to, int layer) {
    if (!ValidLayer(layer, "AddTransition")) return Rejected();
    const int source = FindState(layer, AnimatorHash::Of(from));
    const int destination = FindState(layer, AnimatorHash::Of(to));
    if (source < 0 || destination < 0) {
        Log::Warning("AnimatorController " + Quote(controllerName) + ": transition " + Quote(from) + " -> " +
                     Quote(to) + " names a state that does not exist; ignored");
        return Rejected();
    }
    // The source state owns the transition and the target is kept as an index into the same layer.
    // States are only ever appended, so that index stays right as more are added. Repeating the
    // same pair adds a second transition, not a duplicate warning.
    AnimatorState& state = layerList[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(source)];
    AnimatorStateTransition& transition = state.transitions.emplace_back();
    transition.destinationState = destination;
    return transition;
}

AnimatorStateTransition& AnimatorController::AddAnyStateTransition(std::string_view to, int layer) {
    if (!ValidLayer(layer, "AddAnyStateTransition")) return Rejected();
    const int destination = FindState(layer, AnimatorHash::Of(to));
    if (destination < 0) {
        Log::Warning("AnimatorController " + Quote(controllerName) + ": any-state transition to " + Quote(to) +
                     " names a state that does not exist; ignored");
        return Rejected();
    }
    // Stored on the layer because it has no source state; only the destination has to be looked
    // up.
    AnimatorStateTransition& transition = layerList[static_cast<std::size_t>(layer)].anyStateTransitions.emplace_back();
    transition.destinationState = destination;
    return transition;
}

}  // namespace fc
