#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace fc {

class AudioSource;
class GameManager;
class GameObject;
class Text;
class Transform;

// The toll booth's pay animation (the controller's `toolPayAnimation`): shown
// while the toll is being settled, it raises the barrier's arm, rings the
// till and puts up a note of how the gate was settled. The arm stays up when
// it goes: the truck drives through under it.
class TollBoothBarrier : public Behaviour {
public:
    // ---- scene-configured ----
    Ref<GameManager> Gm;
    Ref<Transform> arm;
    Vector3 raisedEuler{0, 0, 80};
    float raiseSeconds = 1.2f;
    Ref<AudioSource> cashSound;
    Ref<GameObject> note;  // on the HUD, with a Text below it
    Ref<Text> noteText;

    static constexpr const char* paidText = "-200  PAID";
    static constexpr const char* freeText = "FREE PASSAGE";

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace fc
