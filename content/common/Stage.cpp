/*
 * Puts the shared parts of an outdoor scene in place from small value structs. SetLook and AddSun
 * write to the global RenderSettings, so one look holds at a time. SetLook has to run before
 * AddSun, because its reset drops the sun stored there. The other functions only add objects to
 * the scene they are given.
 */
#include "content/common/Stage.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSettings.h"

namespace fc::Stage {
namespace {

constexpr float planeSide = 10.0f;  // the primitive plane's side at scale 1, metres

}  // namespace

void SetLook(const Look& look) {
    RenderSettings::Reset();
    RenderSettings::ambientLight = look.ambient;
    RenderSettings::skyTopColor = look.skyTop;
    RenderSettings::skyHorizonColor = look.skyHorizon;
    RenderSettings::skyBottomColor = look.skyBottom;
    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::ExponentialSquared;
    RenderSettings::fogColor = look.fog;
    RenderSettings::fogDensity = look.fogDensity;
}

Light* AddSun(Scene& scene, const Sun& sun, GameObject* parent) {
    GameObject* go = scene.CreateGameObject(sun.name, parent);
    // Local angles: under a parent the light turns with it.
    go->transform()->SetLocalEulerAngles(sun.euler);
    auto* light = go->AddComponent<Light>();
    light->type = LightType::Directional;
    light->color = sun.color;
    light->intensity = sun.intensity;
    light->shadows = LightShadows::Soft;
    light->shadowStrength = sun.shadowStrength;
    RenderSettings::sun = light;
    return light;
}

Camera* AddCamera(Scene& scene, const View& view, GameObject* parent) {
    GameObject* go = scene.CreateGameObject(view.name, parent);
    go->SetTag("MainCamera");
    go->transform()->SetPositionAndRotation(view.eye, view.rotation);
    auto* camera = go->AddComponent<Camera>();
    camera->fieldOfView = view.fieldOfView;
    camera->farClipPlane = view.farClipPlane;
    if (view.listener) go->AddComponent<AudioListener>();
    return camera;
}

// Only the direction matters, not the distance. The two points must differ, or there is no
// direction to look in.
Quaternion Facing(const Vector3& eye, const Vector3& target) { return Quaternion::LookRotation(target - eye); }

GameObject* AddGround(Scene& scene, GameObject* parent, std::string_view name, const Vector3& centre, float width,
                      float depth, const Color& colour) {
    // The plane is scaled from its own side length: 80 m wide gives 80 / 10 = 8. It is flat, so
    // its height scale stays 1.
    GameObject* go = CreateColouredPrimitive(scene, PrimitiveType::Plane, name, parent, centre,
                                             {width / planeSide, 1.0f, depth / planeSide}, colour);
    go->GetComponent<MeshRenderer>()->castShadows = false;
    return go;
}

}  // namespace fc::Stage
