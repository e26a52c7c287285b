#pragma once

namespace fc {

class Scene;

// The start-up scene "Splash" (build index 0): the cycling splash pictures,
// the Splash component, and the objects that live for the whole run (the ad
// facade, the placement layer and the service starter), made here only when
// no earlier load made them.
void BuildSplashScene(Scene& scene);

// The objects that live for the whole run (ad facade, placement layer, service
// starter), made in `scene` unless they exist. The host calls it before a run
// that starts at another scene, so every run has them.
void SpawnPersistentServices(Scene& scene);

}  // namespace fc
