/*
 * Enabling starts the arm's tween and the sound and fills the note before showing it; disabling
 * hides the note alone.
 */
#include "game/campaign/TollBoothBarrier.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/campaign/GameManager.h"
#include "kits/tween/Tween.h"

namespace fc {

void TollBoothBarrier::OnEnable() {
    if (arm) Tween::LocalRotate(arm.get(), raisedEuler, raiseSeconds, RotateMode::Fast, Ease::InOutSine);
    if (cashSound) cashSound->Play();
    // With no manager set, the note reads as a free passage.
    const bool paid = Gm && Gm->lastTollPaidInCash();
    if (noteText) noteText->SetText(paid ? paidText : freeText);
    if (note) note->SetActive(true);
}

void TollBoothBarrier::OnDisable() {
    if (note) note->SetActive(false);
}

}  // namespace fc
