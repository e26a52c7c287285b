/*
 * Fetches or adds the subsystems in a fixed order, reusing those the engine already has, and
 * returns the renderer so the caller can go on with it.
 */
#include "engine/ui/ScreenSubsystems.h"

#include "engine/core/Engine.h"
#include "engine/input/InputSubsystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiRenderSystem.h"

namespace fc {

RenderSystem* InstallScreenSubsystems(Engine& engine, Window* window) {
    engine.GetOrAddSubsystem<InputSubsystem>();
    EventSystem::current();
    engine.GetOrAddSubsystem<UiRenderSystem>();
    RenderSystem* render = engine.GetOrAddSubsystem<RenderSystem>();
    if (window && render) render->AttachWindow(window);
    return render;
}

}  // namespace fc
