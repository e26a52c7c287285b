/*
 * Supplies the wheel's numbers: the easing of a turn, the prize of a sector and the grouped text
 * of an amount. The wheel reaches the scene's config through Instance, which searches again while
 * none is found.
 */
#include "game/economy/FortuneWheelConfig.h"

#include "engine/core/GameObject.h"

#include <algorithm>
#include <cstdlib>

namespace fc {

namespace {
// The game speaks English; a locale layer would supply this.
constexpr char groupSeparator = ',';
}  // namespace

float EaseCurve::Evaluate(float time) const {
    if (keys.empty()) return time;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // Finds the first key later than time, so keys must be sorted by time. The two returns above
    // ensure that a key exists on both sides.
    auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
    const Key& a = *(next - 1);
    const Key& b = *next;
    const float span = b.time - a.time;
    if (span <= 0.0f) return b.value;
    const float t = (time - a.time) / span;
    const float t2 = t * t;
    const float t3 = t2 * t;
    const float h00 = 2 * t3 - 3 * t2 + 1;
    const float h10 = t3 - 2 * t2 + t;
    const float h01 = -2 * t3 + 3 * t2;
    const float h11 = t3 - t2;
    // Slopes are per unit of time, so they are scaled by the span. EaseOut with slope 2.5 gives
    // 0.125 * 2.5 + 0.5 = 0.8125 at half time.
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

// A start slope above 3 carries the curve past 1 before it settles back.
EaseCurve EaseCurve::EaseOut(float startSlope) {
    return EaseCurve{{{0.0f, 0.0f, startSlope, startSlope}, {1.0f, 1.0f, 0.0f, 0.0f}}};
}

EaseCurve EaseCurve::Linear() { return EaseCurve{{{0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}}}; }

FortuneWheelConfig* FortuneWheelConfig::Instance() {
    if (!found) found = GameObject::FindObjectOfType<FortuneWheelConfig>(true);
    return found.get();
}

std::string FortuneWheelConfig::GetValueFormated(long long value) {
    const bool negative = value < 0;
    // Digits of the magnitude, without overflow at the most negative value.
    unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(value)
                                            : static_cast<unsigned long long>(value);
    std::string digits = std::to_string(magnitude);
    std::string out;
    out.reserve(digits.size() + digits.size() / 3 + 1);
    if (negative) out.push_back('-');
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // Separates wherever a multiple of three digits remains: 1234567 becomes 1,234,567.
        if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(groupSeparator);
        out.push_back(digits[i]);
    }
    return out;
}

int FortuneWheelConfig::PrizeOf(int sector) const {
    if (sector < 0 || sector >= static_cast<int>(prizes.size())) return 0;
    return prizes[static_cast<std::size_t>(sector)];
}

}  // namespace fc
