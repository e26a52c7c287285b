/*
 * Forwards a peg's contact to the wheel, if there is one.
 */
#include "game/economy/DotForSound.h"

#include "game/economy/FortuneWheel.h"

namespace fc {

void DotForSound::OnCollisionEnter2D() {
    if (FortuneWheel* wheel = FortuneWheel::Instance()) wheel->PlayHitClip();
}

}  // namespace fc
