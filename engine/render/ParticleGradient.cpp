/*
 * Builds a short colour gradient sorted by time and reads it by blending the two keys around t.
 * Evaluate relies on the order the constructor sets up.
 */
#include "engine/render/ParticleGradient.h"

#include "engine/platform/Log.h"

#include <algorithm>

namespace fc {

ParticleGradient::ParticleGradient(std::initializer_list<Key> list) {
    if (list.size() > static_cast<std::size_t>(maxKeys)) {
        Log::Warning("ParticleGradient: " + std::to_string(list.size()) + " keys given, only the first " +
                     std::to_string(maxKeys) + " are kept");
    }
    // The cut happens before sorting, so the keys kept are the first in the list, not the earliest
    // in time.
    for (const Key& k : list) {
        if (count == maxKeys) break;
        keys[count++] = k;
    }
    std::sort(keys.begin(), keys.begin() + count, [](const Key& a, const Key& b) { return a.time < b.time; });
}

Color ParticleGradient::Evaluate(float t) const {
    if (count == 0) return Color::white;
    if (!(t > keys[0].time)) return keys[0].color;  // also NaN
    for (int i = 1; i < count; ++i) {
        if (t <= keys[i].time) {
            const float span = keys[i].time - keys[i - 1].time;
            // Keys at 0.2 and 0.6 give t = 0.3 a factor of 0.1 / 0.4 = 0.25.
            const float f = span > 0.0f ? (t - keys[i - 1].time) / span : 1.0f;
            return Color::LerpUnclamped(keys[i - 1].color, keys[i].color, f);
        }
    }
    return keys[count - 1].color;
}

}  // namespace fc
