#pragma once

#include "engine/anim/AnimationPose.h"
#include "engine/core/MethodArg.h"

#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace fc {

// How a transition condition reads its parameter.
enum class AnimatorConditionMode {
    If,        // bool is true, or trigger is set
    IfNot,     // bool is false
    Greater,   // float or int above the threshold
    Less,      // float or int below the threshold
    Equals,    // int equal to the threshold
    NotEqual,  // int different from the threshold
};

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter;
    int parameterHash = 0;
    float threshold = 0.0f;
};

// A move from one state (or from any state) to `destinationState`, taken when
// every condition holds and, with an exit time, once the source state's
// normalised time has reached it. Triggers named in the conditions are
// consumed when the transition is taken.
struct AnimatorStateTransition {
    int destinationState = -1;  // index in the layer; -1: a rejected transition, never taken
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    // Normalised time of the source. Below 1 on a looping source it is met
    // once in every loop; otherwise from that time on.
    float exitTime = 1.0f;
    bool hasFixedDuration = true;  // duration in seconds; else a fraction of the source's length
    float duration = 0.25f;
    float offset = 0.0f;  // normalised time the destination starts at
    // Any-state transitions only: may restart the state that is playing.
    bool canTransitionToSelf = false;

    // ---- building (each returns the transition for chaining) ----
    AnimatorStateTransition& If(std::string_view parameter);
    AnimatorStateTransition& IfNot(std::string_view parameter);
    AnimatorStateTransition& Greater(std::string_view parameter, float threshold);
    AnimatorStateTransition& Less(std::string_view parameter, float threshold);
    AnimatorStateTransition& Equals(std::string_view parameter, int value);
    AnimatorStateTransition& NotEqual(std::string_view parameter, int value);
    AnimatorStateTransition& AddCondition(AnimatorConditionMode mode, std::string_view parameter,
                                          float threshold = 0.0f);
    AnimatorStateTransition& WithExitTime(float normalizedTime);
    AnimatorStateTransition& WithDuration(float seconds);
    AnimatorStateTransition& WithNormalizedDuration(float fractionOfSource);
    AnimatorStateTransition& WithOffset(float normalizedTime);
};

// Calls `functionName` on the animator's game object (SendMessage) when the
// state's normalised time passes `time` (0..1), once per pass.
struct AnimationEvent {
    float time = 0.0f;
    std::string functionName;
    MethodArg parameter;
};

// One state of a layer: its length, looping, speed, pose and events, and the
// transitions that leave it.
struct AnimatorState {
    std::string name;
    int nameHash = 0;      // of the name
    int fullPathHash = 0;  // of "<layer name>.<state name>"
    float length = 1.0f;   // seconds of one pass at speed 1
    bool loop = false;
    float speed = 1.0f;
    // A float parameter multiplying the speed (empty: none).
    std::string speedParameter;
    int speedParameterHash = 0;
    AnimationPose pose;
    std::vector<AnimationEvent> events;  // sorted by time
    std::deque<AnimatorStateTransition> transitions;

    // ---- building ----
    AnimatorState& WithSpeed(float value);
    AnimatorState& WithSpeedParameter(std::string_view floatParameter);
    // An event at normalised time 0..1 (outside: logged and clamped).
    AnimatorState& AddEvent(float time, std::string_view functionName, MethodArg parameter = {});
    // Shorthand for pose.Track(...).
    PoseTrack& Track(std::string_view bone, PoseProperty property,
                     KeyInterpolation interpolation = KeyInterpolation::Linear) {
        return pose.Track(bone, property, interpolation);
    }
};

}  // namespace fc
