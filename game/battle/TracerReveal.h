#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "game/battle/ObjectPool.h"

namespace fc {

class MeshRenderer;

// Keeps a bullet's tracer hidden for its first metres. The soldier's shots
// start half a metre in front of his eyes, and a streak drawn that near the
// camera fills half the screen; from a few metres out it reads as a tracer.
class TracerReveal : public Behaviour, public IPooled {
public:
    Ref<MeshRenderer> tracer;
    float revealDistance = 3.0f;

    void OnEnable() override { Hide(); }
    void OnTakenFromPool() override { Hide(); }
    void Update() override;

private:
    void Hide();
    Vector3 start;
    bool shown = false;
};

}  // namespace fc
