#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace fc {

class Collider;
class GameManager;
class GameObject;

// A hitch volume on the tractor, meeting only the trailer (its layer touches
// the trailer's alone, so the route's volumes never see it). The one at the
// back (`isBackSide`) starts the hitch the first time the trailer enters it
// and then switches itself off; the one at the front shows the hint to back
// onto the trailer for two seconds.
class TrailerAttachWarning : public Behaviour {
public:
    // ---- scene-configured ----
    Ref<GameManager> Gm;
    Ref<GameObject> attachTrailerFromBackPanel;
    bool isBackSide = false;

    int attachCounter = 0;  // 1 once this volume has started the hitch

    TrailerAttachWarning();

    void OnTriggerEnter(Collider& other) override;
    void OnDisable() override;
    Routine ShowBackHint();

    // The collider belongs to the trailer (its body carries the tag).
    static bool IsTrailer(const Collider& other);

private:
    bool showingHint = false;
};

}  // namespace fc
