#pragma once

namespace fc {

class Engine;
class RenderSystem;
class Window;

// The subsystems of a game that is seen and touched: input first, then the
// UI's event system and drawing, then the renderer, attached to `window`
// when there is one (else the null renderer draws headless). The app host
// and the window tests set up an engine the same way through this.
RenderSystem* InstallScreenSubsystems(Engine& engine, Window* window);

}  // namespace fc
