#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <vector>

namespace fc {

class GameObject;

// The soldiers seen riding on a vehicle's seats. The fighting riders wait,
// hidden, in the vehicle's rider folder until it arrives; while that folder
// is off these figures sit in their places, and once it is on (the riders
// have got down) they are gone. Killed on board, they stay in their seats
// with the wreck. A seated figure does not move: once it has settled into
// its pose its animation is switched off, and the pose stays.
class SeatedRiders : public Behaviour {
public:
    Ref<GameObject> riderFolder;
    Ref<GameObject> seated;
    std::vector<Ref<Behaviour>> poses;  // the figures' animators and rigs
    float settleSeconds = 1.0f;

    void OnEnable() override;
    void LateUpdate() override;

private:
    void Refresh();
    float sinceEnabled = 0.0f;
    bool settled = false;
};

}  // namespace fc
