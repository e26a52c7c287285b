#pragma once

namespace fc {

class Scene;

// A showcase of the renderer: a lit ground, the five basic shapes, a truck
// built from primitives, a sun with shadows, a lamp, and a looping smoke and
// spark burst, under a canvas with a button, a slider driving a filled bar and
// a title text. Object names are stable for scripts and tests:
// "Main Camera", "DemoSun", "DemoGround", "DemoBox", "DemoSphere",
// "DemoCylinder", "DemoCapsule", "DemoCone", "DemoTruck", "DemoLamp",
// "DemoBurst", "DemoCanvas", "DemoButton", "DemoSlider", "DemoFill" (its
// child "DemoFillBar" is the filled image), "DemoText".
void BuildDemoScene(Scene& scene);

}  // namespace fc
