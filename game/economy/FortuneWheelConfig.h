#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace fc {

class Sprite;

// A curve through keys (time, value, in and out slopes), evaluated as cubic
// Hermite pieces; before the first key and after the last it holds their
// values. Without keys it is the straight line value = time.
struct EaseCurve {
    struct Key {
        float time;
        float value;
        float inTangent;
        float outTangent;
    };
    std::vector<Key> keys;

    float Evaluate(float time) const;
    // Fast start, gentle stop: the wheel's usual spin.
    static EaseCurve EaseOut(float startSlope = 2.5f);
    static EaseCurve Linear();
};

// The prize table and spin settings of the scene's wheel.
class FortuneWheelConfig : public Behaviour {
public:
    // Cash per sector, in sector order; the sector count is its length.
    std::vector<int> prizes = std::vector<int>(8, 0);
    AudioClipPtr tingSound;
    int speedMultiplier = 0;  // whole turns added to every spin
    int duration = 0;         // seconds
    // 0: light off, 1: light on.
    std::array<std::shared_ptr<const Sprite>, 2> illuminatiDots;
    // Elapsed fraction of the spin -> fraction of the turn done.
    EaseCurve animationCurve = EaseCurve::Linear();

    // The scene's config, found on first use.
    static FortuneWheelConfig* Instance();

    // No decimals, groups of three digits split by the culture's separator:
    // 1000 -> "1,000".
    static std::string GetValueFormated(long long value);

    // The prize of a sector, 0 outside the table.
    int PrizeOf(int sector) const;

private:
    static inline Ref<FortuneWheelConfig> found;
};

}  // namespace fc
