#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

#include <span>

namespace fc {

class CharacterHealth;
class Transform;

// Someone a fighter may shoot at: his body and, when he can fall, his health.
struct FightTarget {
    Ref<Transform> body;
    Ref<CharacterHealth> health;  // none: he never falls (a friend)

    bool Standing() const;
};

// The rhythm of a fighter's bursts: `shots` shots `gap` seconds apart, then
// `pause` seconds before the next burst.
struct BurstRhythm {
    int shots = 3;
    float gap = 0.2f;
    float pause = 1.5f;

    // Starts a burst `delay` seconds from now.
    void Restart(float delay);
    // Lets `dt` seconds pass; true when a shot is due now (it is counted).
    bool Step(float dt);
    bool inBurst() const { return left < shots; }

private:
    int left = 3;
    float wait = 0.0f;
};

struct FightSight {
    static constexpr float range = 35.0f;     // m
    static constexpr float eyeHeight = 1.5f;  // above the feet
    static constexpr float aimHeight = 1.1f;  // the chest

    // Whether `target`'s chest is in a clear line from `eye` within `range`
    // (what the ray meets first is the target), on `mask`.
    static bool Clear(const Vector3& eye, const Transform& target, int mask);
    // The nearest standing target in a clear line, or -1.
    static int NearestVisible(const Vector3& feet, std::span<const FightTarget> targets, int mask);
    static Vector3 Chest(const Transform& target);
    // Turns `body` about up towards `point` by at most `maxDegrees`.
    static void TurnTowards(Transform& body, const Vector3& point, float maxDegrees);
};

}  // namespace fc
