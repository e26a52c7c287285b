#pragma once

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <string_view>

namespace fc {

class Camera;
class GameObject;
class Light;
class Scene;

// The set-up every outdoor scene of ours starts with: the sky and its haze,
// one sun, the camera that views it and the ground under it. Each scene keeps
// its own values; these put them in place the one way.
namespace Stage {

// The ambient light, the sky's gradient and an exponential-squared haze; the
// rest of RenderSettings back at its defaults (the sun too, until AddSun).
struct Look {
    Color ambient;
    Color skyTop, skyHorizon, skyBottom;
    Color fog;
    float fogDensity = 0.01f;
};
void SetLook(const Look& look);

// The directional light: it shines along its +Z turned by `euler`, with soft
// shadows, and becomes RenderSettings::sun.
struct Sun {
    std::string_view name;
    Vector3 euler;
    Color color = Color::white;
    float intensity = 1.05f;
    float shadowStrength = 0.7f;
};
Light* AddSun(Scene& scene, const Sun& sun, GameObject* parent = nullptr);

// The scene's main camera (tagged MainCamera), at the top of the scene, with
// the audio listener unless `listener` is off.
struct View {
    std::string_view name;
    Vector3 eye;
    Quaternion rotation = Quaternion::identity;
    float fieldOfView = 60.0f;
    float farClipPlane = 1000.0f;
    bool listener = true;
};
Camera* AddCamera(Scene& scene, const View& view, GameObject* parent = nullptr);
// The turn that looks from `eye` at `target`.
Quaternion Facing(const Vector3& eye, const Vector3& target);

// A flat ground of `width` x `depth` metres centred at `centre` (local to
// `parent`), one colour. It casts no shadow: nothing lies under it.
GameObject* AddGround(Scene& scene, GameObject* parent, std::string_view name, const Vector3& centre, float width,
                      float depth, const Color& colour);

}  // namespace Stage
}  // namespace fc
