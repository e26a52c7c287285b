#pragma once

#include "engine/math/Color.h"

#include <array>
#include <initializer_list>

namespace fc {

// A colour (alpha included) over a particle's life, t from 0 to 1: up to four
// keys blended linearly, flat outside them. No keys reads as white.
class ParticleGradient {
public:
    static constexpr int maxKeys = 4;
    struct Key {
        float time = 0.0f;
        Color color = Color::white;
    };

    ParticleGradient() = default;
    // Keys in any order; more than maxKeys are logged and the rest dropped.
    ParticleGradient(std::initializer_list<Key> keys);
    static ParticleGradient Linear(const Color& start, const Color& end) {
        return ParticleGradient({{0.0f, start}, {1.0f, end}});
    }

    Color Evaluate(float t) const;
    int keyCount() const { return count; }

private:
    std::array<Key, maxKeys> keys{};
    int count = 0;
};

}  // namespace fc
