#pragma once
#include "app/ScriptDriver.h"

namespace fc {

// The script driver's hooks onto the UI and the renderer: clicks go through
// the event system's hit-testing, texts are read from Text and InputField,
// screenshots come from the render system (the window's frame, or the null
// renderer's picture headless).
ScriptHooks MakeEngineScriptHooks();

}  // namespace fc
