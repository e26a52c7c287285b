#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace fc {

class GameManager;
class GameObject;
struct Collision;

// An explosive drum of the on-foot fights: the first bullet that hits it
// blows it up (blast shown, drum hidden, the on-foot camera shaken) and it is
// gone 1.5 s later. With a neighbour, that one blows 0.3 s after it and both
// are gone 2.1 s after the hit. The neighbour's own count is untouched, so a
// bullet that reaches it before it goes starts a blast of its own.
class DrumBlastBulletEffect : public Behaviour {
public:
    static constexpr float neighbourDelay = 0.3f;
    static constexpr float blastSeconds = 1.5f;

    // ---- scene-configured ----
    Ref<GameManager> Gm;
    Ref<GameObject> blastParticle;
    bool isNearToOther = false;
    Ref<DrumBlastBulletEffect> otherDrumBlastBulletEffect;

    int collisionCount = 0;

    void OnCollisionEnter(const Collision& collision) override;
    Routine Blast();

private:
    static void HideDrum(GameObject& drum);
};

}  // namespace fc
