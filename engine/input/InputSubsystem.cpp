#include "engine/input/InputSubsystem.h"

#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"

namespace fc {

// Unscaled: menus and the pause panel take touches while the time scale is 0.
void InputSubsystem::OnFrameBegin() { InputSystem::BeginFrame(Time::unscaledDeltaTime); }

void InputSubsystem::OnShutdown() { InputSystem::Reset(); }

}  // namespace fc
