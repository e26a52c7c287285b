#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace fc {

class GameObject;

// The soldiers seen riding on a vehicle's seats. The fighting riders wait,
// hidden, in the vehicle's rider folder until it arrives; while that folder
// is off these figures sit in their places, and once it is on (the riders
// have got down) they are gone. Killed on board, they stay in their seats
// with the wreck.
class SeatedRiders : public Behaviour {
public:
    Ref<GameObject> riderFolder;
    Ref<GameObject> seated;

    void OnEnable() override { Refresh(); }
    void LateUpdate() override { Refresh(); }

private:
    void Refresh();
};

}  // namespace fc
