/*
 * Holds the longer Mathf helpers: extremes of a list, movement toward a target, power-of-two
 * rounding and the sRGB curve. The angle versions hand over to the scalar ones after replacing the
 * target with current plus the shortest difference. No state is kept here, so SmoothDamp's caller
 * must pass the same velocity variable back each frame.
 */
#include "engine/math/Mathf.h"

namespace fc {

namespace {

// Ties keep the earlier value. A NaN in first place stays, since no comparison with it succeeds,
// while a later one is passed over.
template <typename T, typename Better>
T Pick(std::initializer_list<T> values, Better better) {
    if (values.size() == 0) return T{};
    T result = *values.begin();
    for (T v : values) {
        if (better(v, result)) result = v;
    }
    return result;
}

}  // namespace

float Mathf::Min(std::initializer_list<float> values) {
    return Pick(values, [](float a, float b) { return a < b; });
}
float Mathf::Max(std::initializer_list<float> values) {
    return Pick(values, [](float a, float b) { return a > b; });
}
int Mathf::Min(std::initializer_list<int> values) {
    return Pick(values, [](int a, int b) { return a < b; });
}
int Mathf::Max(std::initializer_list<int> values) {
    return Pick(values, [](int a, int b) { return a > b; });
}

float Mathf::MoveTowardsAngle(float current, float target, float maxDelta) {
    float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) return target;
    // The result is not wrapped to 0..360: from 358 toward 10 with maxDelta 5, delta is 12 and the
    // answer is 363.
    return MoveTowards(current, current + delta, maxDelta);
}

float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
    // A paused frame must not touch the velocity (the overshoot fix below divides by it).
    if (!(deltaTime > 0.0f)) return current;
    // Keeps omega finite when smoothTime is zero or negative.
    smoothTime = Max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // Approximates exp(-x); the denominator exceeds 1 for positive x, so decay stays below 1.
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    float originalTarget = target;
    float maxChange = maxSpeed * smoothTime;
    // Speed is limited by pulling the goal closer: the spring chases a point at most maxChange
    // away, while originalTarget is kept for the overshoot test.
    float change = Clamp(current - target, -maxChange, maxChange);
    target = current - change;

    float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;

    // The polynomial decay can step past the goal on a long frame; stop on it instead.
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        output = originalTarget;
        currentVelocity = 0.0f;
    }
    return output;
}

float Mathf::SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime,
                             float maxSpeed, float deltaTime) {
    // The goal may leave 0..360 so that the spring takes the short way: 350 toward 10 becomes 350
    // toward 370.
    target = current + DeltaAngle(current, target);
    return SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

int Mathf::ClosestPowerOfTwo(int value) {
    if (value <= 1) return 1;
    // The largest power of two an int holds; returning early also keeps the doubling below from
    // overflowing.
    constexpr int largest = 1 << 30;
    if (value >= largest) return largest;
    int lower = 1;
    while (lower * 2 <= value) lower *= 2;
    int upper = lower * 2;
    // For 5 the distances are 1 and 3, giving 4; for 6 both are 2, giving 8.
    return (value - lower < upper - value) ? lower : upper;
}

int Mathf::NextPowerOfTwo(int value) {
    constexpr int largest = 1 << 30;
    // Larger inputs come back smaller than they went in; zero and negatives give 1.
    if (value >= largest) return largest;
    int p = 1;
    while (p < value) p *= 2;
    return p;
}

float Mathf::GammaToLinearSpace(float value) {
    // The linear part near black also takes negative values, so pow never sees a negative base.
    if (value <= 0.04045f) return value / 12.92f;
    return std::pow((value + 0.055f) / 1.055f, 2.4f);
}

float Mathf::LinearToGammaSpace(float value) {
    if (value <= 0.0031308f) return value * 12.92f;
    return 1.055f * std::pow(value, 1.0f / 2.4f) - 0.055f;
}

}  // namespace fc
