#include "game/campaign/TrailerAttachWarning.h"

#include "engine/core/GameObject.h"
#include "engine/core/GetWaitDelay.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/campaign/GameManager.h"
#include "game/campaign/RoadStoryRules.h"
#include "kits/vehicle/Trailer.h"

namespace fc {

TrailerAttachWarning::TrailerAttachWarning() {
    RegisterMethod("ShowBackHint", [this] { StartCoroutine("ShowBackHint", ShowBackHint()); });
}

bool TrailerAttachWarning::IsTrailer(const Collider& other) {
    const Rigidbody* body = other.attachedRigidbody();
    const GameObject* who = body ? body->gameObject() : other.gameObject();
    return who && who->CompareTag("Trailer");
}

void TrailerAttachWarning::OnTriggerEnter(Collider& other) {
    if (!IsTrailer(other) || !Gm) return;
    // Once the hitch is under way, or the trailer is on a coupling already, the rig is one: nothing to hitch.
    if (Gm->hitchStarted()) return;
    const Rigidbody* body = other.attachedRigidbody();
    const Trailer* kit = body ? body->GetComponent<Trailer>() : nullptr;
    if (kit && kit->attached()) return;
    if (!isBackSide) {
        StopCoroutine("ShowBackHint");
        StartCoroutine("ShowBackHint", ShowBackHint());
        return;
    }
    if (attachCounter != 0) return;
    attachCounter = 1;
    Gm->TrailerAttachFn();
    gameObject()->SetActive(false);
}

Routine TrailerAttachWarning::ShowBackHint() {
    GameObject* hint = attachTrailerFromBackPanel.get();
    if (!hint) co_return;
    showingHint = true;
    hint->SetActive(true);
    co_await GetWaitDelay::GetWait(RoadStoryRules::hitchHintSeconds);
    hint->SetActive(false);
    showingHint = false;
}

// A volume switched off mid-hint ends its routine: the hint goes with it.
void TrailerAttachWarning::OnDisable() {
    if (!showingHint) return;
    showingHint = false;
    if (GameObject* hint = attachTrailerFromBackPanel.get()) hint->SetActive(false);
}

}  // namespace fc
