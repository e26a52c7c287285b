#pragma once

#include "engine/anim/AnimatorState.h"

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fc {

// Values match the stored parameter types of rewind records.
enum class AnimatorControllerParameterType { Float = 1, Int = 3, Bool = 4, Trigger = 9 };

struct AnimatorControllerParameter {
    std::string name;
    int nameHash = 0;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

struct AnimatorControllerLayer {
    std::string name;
    float defaultWeight = 1.0f;  // the base layer always counts fully
    bool ikPass = false;         // OnAnimatorIK(layer) runs for it each frame
    std::deque<AnimatorState> states;
    std::deque<AnimatorStateTransition> anyStateTransitions;
    int defaultState = -1;  // index in states; the first state added unless set
};

// The shared description of how a kind of object animates: parameters,
// layers, states and transitions. Content builds one in code and hands the
// same pointer to every animator that uses it:
//
//     auto soldier = AnimatorController::Create("Soldier");
//     soldier->AddBool("IsRunning");
//     soldier->AddTrigger("Death");
//     soldier->AddState("Idle", 1.0f, true);
//     soldier->AddState("Run", 0.6f, true).AddEvent(0.5f, "FootStep");
//     soldier->AddState("Death", 1.2f);
//     soldier->AddTransition("Idle", "Run").If("IsRunning").WithDuration(0.15f);
//     soldier->AddTransition("Run", "Idle").IfNot("IsRunning");
//     soldier->AddAnyStateTransition("Death").If("Death").WithDuration(0.1f);
//     animator->SetRuntimeAnimatorController(soldier);
//
// Build it completely before the first animator plays it; references returned
// by the Add functions stay valid as more is added. Mistakes (unknown state,
// duplicate name, bad layer) are logged and the call has no effect.
class AnimatorController {
public:
    explicit AnimatorController(std::string_view name = "AnimatorController");
    static std::shared_ptr<AnimatorController> Create(std::string_view name);

    const std::string& name() const { return controllerName; }

    // ---- parameters ----
    void AddParameter(std::string_view name, AnimatorControllerParameterType type);
    void AddFloat(std::string_view name, float defaultValue = 0.0f);
    void AddInt(std::string_view name, int defaultValue = 0);
    void AddBool(std::string_view name, bool defaultValue = false);
    void AddTrigger(std::string_view name);
    int parameterCount() const { return static_cast<int>(parameterList.size()); }
    // Index 0..parameterCount()-1; out of range reads an empty Float parameter.
    const AnimatorControllerParameter& GetParameter(int index) const;
    // -1 when there is none.
    int FindParameter(int nameHash) const;

    // ---- layers ----
    // Layer 0, "Base Layer", exists from the start. Returns the new index.
    int AddLayer(std::string_view name, float defaultWeight = 1.0f, bool ikPass = false);
    void SetIKPass(int layer, bool enabled);
    int layerCount() const { return static_cast<int>(layerList.size()); }
    // Out of range reads an empty layer.
    const AnimatorControllerLayer& layer(int index) const;
    int FindLayer(std::string_view name) const;
    bool hasIKPass() const;

    // ---- states ----
    // length: seconds of one pass at speed 1 (<= 0 is logged and becomes 1).
    AnimatorState& AddState(std::string_view name, float length, bool loop = false, int layer = 0);
    void SetDefaultState(std::string_view name, int layer = 0);
    // Index in the layer, or -1.
    int FindState(int layer, int nameHash) const;

    // ---- transitions ----
    // Both states must exist already on that layer.
    AnimatorStateTransition& AddTransition(std::string_view from, std::string_view to, int layer = 0);
    AnimatorStateTransition& AddAnyStateTransition(std::string_view to, int layer = 0);

private:
    bool ValidLayer(int layer, std::string_view action) const;
    AnimatorStateTransition& Rejected();

    std::string controllerName;
    std::vector<AnimatorControllerParameter> parameterList;
    std::deque<AnimatorControllerLayer> layerList;
    // Where rejected calls write, so a builder chain after a mistake is harmless.
    AnimatorState rejectedState;
    AnimatorStateTransition rejectedTransition;
};

}  // namespace fc
