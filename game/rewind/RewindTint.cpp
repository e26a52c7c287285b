/*
 * Copies the manager's rewinding flag onto the graphic every LateUpdate and on enabling; disabling
 * switches it off, and without a manager it stays off.
 */
#include "game/rewind/RewindTint.h"

#include "engine/ui/Graphic.h"
#include "game/rewind/RewindManager.h"

namespace fc {

void RewindTint::OnEnable() { LateUpdate(); }

void RewindTint::LateUpdate() {
    const RewindManager* manager = RewindManager::Instance();
    Show(manager != nullptr && manager->IsBeingRewinded());
}

void RewindTint::OnDisable() { Show(false); }

void RewindTint::Show(bool on) {
    if (Graphic* g = tint.get(); g && g->enabled() != on) g->SetEnabled(on);
}

}  // namespace fc
