/*
 * Builds animator states and their transitions through chained calls. Each call returns the object
 * it was made on, even when it refuses its input, so a chain carries on with the earlier values in
 * place. Parameter names are hashed here once and stored beside their text. The condition helpers
 * all end in AddCondition, and float inputs pass through Finite before they are stored.
 */
#include "engine/anim/AnimatorState.h"

#include "engine/anim/AnimatorHash.h"
#include "engine/platform/Log.h"

#include <algorithm>
#include <cmath>

namespace fc {

namespace {

// Infinities are refused as well as NaN. The check comes before the clamps, where std::max(0.0f,
// NaN) would quietly give 0.
bool Finite(float value, std::string_view what) {
    if (std::isfinite(value)) return true;
    Log::Warning(std::string("Animator state: ") + std::string(what) + " is not a number; ignored");
    return false;
}

}  // namespace

// A refused threshold adds no condition; those added earlier stay.
AnimatorStateTransition& AnimatorStateTransition::AddCondition(AnimatorConditionMode mode, std::string_view parameter,
                                                               float threshold) {
    if (!Finite(threshold, "condition threshold")) return *this;
    conditions.push_back({mode, std::string(parameter), AnimatorHash::Of(parameter), threshold});
    return *this;
}

AnimatorStateTransition& AnimatorStateTransition::If(std::string_view parameter) {
    return AddCondition(AnimatorConditionMode::If, parameter);
}

AnimatorStateTransition& AnimatorStateTransition::IfNot(std::string_view parameter) {
    return AddCondition(AnimatorConditionMode::IfNot, parameter);
}

AnimatorStateTransition& AnimatorStateTransition::Greater(std::string_view parameter, float threshold) {
    return AddCondition(AnimatorConditionMode::Greater, parameter, threshold);
}

AnimatorStateTransition& AnimatorStateTransition::Less(std::string_view parameter, float threshold) {
    return AddCondition(AnimatorConditionMode::Less, parameter, threshold);
}

// The value is stored in the shared float threshold, which holds whole numbers exactly up to
// 16777216.
AnimatorStateTransition& AnimatorStateTransition::Equals(std::string_view parameter, int value) {
    return AddCondition(AnimatorConditionMode::Equals, parameter, static_cast<float>(value));
}

AnimatorStateTransition& AnimatorStateTransition::NotEqual(std::string_view parameter, int value) {
    return AddCondition(AnimatorConditionMode::NotEqual, parameter, static_cast<float>(value));
}

// Negative times become 0, but there is no upper limit: 2.5 means halfway through the third pass
// of the source.
AnimatorStateTransition& AnimatorStateTransition::WithExitTime(float normalizedTime) {
    if (!Finite(normalizedTime, "exit time")) return *this;
    hasExitTime = true;
    exitTime = std::max(0.0f, normalizedTime);
    return *this;
}

// Shares `duration` with WithNormalizedDuration, and the flag says which unit it holds, so the
// last of the two calls wins.
AnimatorStateTransition& AnimatorStateTransition::WithDuration(float seconds) {
    if (!Finite(seconds, "transition duration")) return *this;
    hasFixedDuration = true;
    duration = std::max(0.0f, seconds);
    return *this;
}

// A value of 0.2 on a source 2 seconds long stands for 0.4 seconds.
AnimatorStateTransition& AnimatorStateTransition::WithNormalizedDuration(float fractionOfSource) {
    if (!Finite(fractionOfSource, "transition duration")) return *this;
    hasFixedDuration = false;
    duration = std::max(0.0f, fractionOfSource);
    return *this;
}

AnimatorStateTransition& AnimatorStateTransition::WithOffset(float normalizedTime) {
    if (!Finite(normalizedTime, "transition offset")) return *this;
    offset = std::max(0.0f, normalizedTime);
    return *this;
}

// Zero and negative speeds are accepted as they are.
AnimatorState& AnimatorState::WithSpeed(float value) {
    if (Finite(value, "speed")) speed = value;
    return *this;
}

// An empty name removes the multiplier and sets the hash back to 0.
AnimatorState& AnimatorState::WithSpeedParameter(std::string_view floatParameter) {
    speedParameter = floatParameter;
    speedParameterHash = floatParameter.empty() ? 0 : AnimatorHash::Of(floatParameter);
    return *this;
}

AnimatorState& AnimatorState::AddEvent(float time, std::string_view functionName, MethodArg parameter) {
    if (!Finite(time, "event time")) return *this;
    if (functionName.empty()) {
        Log::Warning("Animator state '" + name + "': event without a function name; ignored");
        return *this;
    }
    // Clamping has to come before the search below, which places the event by its final time: 1.2
    // is stored and sorted as 1.0.
    if (time < 0.0f || time > 1.0f) {
        Log::Warning("Animator state '" + name + "': event '" + std::string(functionName) + "' at " +
                     std::to_string(time) + " is outside 0..1; clamped");
        time = std::clamp(time, 0.0f, 1.0f);
    }
    AnimationEvent event{time, std::string(functionName), std::move(parameter)};
    // upper_bound puts an event after those with the same time, so events at one moment keep the
    // order they were added in.
    auto at = std::upper_bound(events.begin(), events.end(), time,
                               [](float t, const AnimationEvent& e) { return t < e.time; });
    events.insert(at, std::move(event));
    return *this;
}

}  // namespace fc
