#pragma once

namespace fc {

class Scene;

// The start-up scene "Splash" (build index 0): the cycling splash pictures,
// the Splash component, and the objects that live for the whole run (the ad
// facade, the placement layer and the service starter), made here only when
// no earlier load made them.
void BuildSplashScene(Scene& scene);

}  // namespace fc
