#pragma once

#include "engine/math/Mathf.h"

namespace fc::detail {

// SmoothDamp of Vector2 and Vector3 (Mathf::SmoothDamp is the same spring on
// one float): a critically damped spring towards `target`, its speed held to
// `maxSpeed`, that stops on the goal instead of stepping past it.
template <typename V>
V VectorSmoothDamp(const V& current, const V& target, V& currentVelocity, float smoothTime, float maxSpeed,
                   float deltaTime) {
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    V change = V::ClampMagnitude(current - target, maxSpeed * smoothTime);
    V clampedTarget = current - change;
    V temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * decay;
    V output = clampedTarget + (change + temp) * decay;

    // Past the goal along the approach direction means it overshot: stop on it.
    if (V::Dot(target - current, output - target) > 0.0f) {
        output = target;
        currentVelocity = V::zero;
    }
    return output;
}

}  // namespace fc::detail
