#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

#include <vector>

namespace fc {

class Manager;
class Transform;

// The opening of the first battle: a camera flies over the field through a
// few shots while the briefing shows; at its end (or on skip) the level
// starts. Armed each time it is shown.
class BattleIntro : public Behaviour {
public:
    struct Shot {
        Vector3 position;
        Vector3 eulerAngles;
    };

    // ---- scene-configured ----
    Ref<Manager> manager;
    Ref<Transform> introCamera;
    std::vector<Shot> shots;  // the camera eases from each to the next
    float duration = 8.0f;

    // ---- run time ----
    float elapsed = 0.0f;

    BattleIntro();

    void OnEnable() override;
    void Update() override;
    void Skip();

private:
    void PlaceCamera();
    bool finished = false;
};

}  // namespace fc
