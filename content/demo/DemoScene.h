#pragma once

namespace fc {

class Scene;

// A showcase of the renderer: a lit ground, the five basic shapes, a truck
// built from primitives, a sun with shadows, a lamp, and a looping smoke and
// spark burst. Object names are stable for scripts and tests:
// "Main Camera", "DemoSun", "DemoGround", "DemoBox", "DemoSphere",
// "DemoCylinder", "DemoCapsule", "DemoCone", "DemoTruck", "DemoLamp",
// "DemoBurst".
void BuildDemoScene(Scene& scene);

}  // namespace fc
