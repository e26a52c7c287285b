#pragma once

#include <array>
#include <initializer_list>

namespace fc {

// A value over a particle's life (t from 0 at birth to 1 at death): up to
// four keys joined by straight lines, flat before the first and after the
// last. No keys reads as 1 everywhere.
class ParticleCurve {
public:
    static constexpr int maxKeys = 4;
    struct Key {
        float time = 0.0f;
        float value = 1.0f;
    };

    ParticleCurve() = default;
    // Keys in any order; more than maxKeys are logged and the rest dropped.
    ParticleCurve(std::initializer_list<Key> keys);
    static ParticleCurve Constant(float value) { return ParticleCurve({{0.0f, value}}); }
    static ParticleCurve Linear(float start, float end) { return ParticleCurve({{0.0f, start}, {1.0f, end}}); }

    float Evaluate(float t) const;
    int keyCount() const { return count; }

private:
    std::array<Key, maxKeys> keys{};
    int count = 0;
};

}  // namespace fc
