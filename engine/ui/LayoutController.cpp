/*
 * Enabling a controller enters it in the LayoutRebuilder's registry; disabling takes it out.
 */
#include "engine/ui/LayoutController.h"

#include "engine/ui/LayoutRebuilder.h"

namespace fc {

void LayoutController::OnEnable() { LayoutRebuilder::Register(this); }

void LayoutController::OnDisable() { LayoutRebuilder::Unregister(this); }

}  // namespace fc
