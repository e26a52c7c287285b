/*
 * Builds the truck and the trailer as object trees: a tagged root with a drawn body from a part
 * table, simpler box colliders, a Rigidbody, wheels and named marker points. The drawn and the
 * collision shapes come from separate fixed numbers, so another def changes mass, wheels and
 * handling but not the bodywork. Both builders go through the same small helpers, then store the
 * wheels they get back in the VehicleController or the Trailer.
 */
#include "kits/vehicle/VehiclePrefabs.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "kits/vehicle/Trailer.h"
#include "kits/vehicle/VehicleController.h"
#include "kits/vehicle/VehicleEngineSound.h"

#include <array>

namespace fc {
namespace {

constexpr Color olive{0.33f, 0.37f, 0.20f, 1.0f};
constexpr Color oliveDark{0.24f, 0.27f, 0.15f, 1.0f};
constexpr Color canvas{0.45f, 0.43f, 0.30f, 1.0f};
constexpr Color tyre{0.08f, 0.08f, 0.08f, 1.0f};
constexpr Color steel{0.30f, 0.30f, 0.32f, 1.0f};
constexpr Color glass{0.35f, 0.45f, 0.55f, 1.0f};
constexpr Color lamp{1.0f, 0.92f, 0.65f, 1.0f};

// The Cab row has the same centre and size as the Cab collider in MakeTruck, so change the two
// together. Cover is turned 90 degrees about X to lay the cylinder along the bed.
const std::array<ModelPart, 10> truckBody = {{
    {"Chassis", PrimitiveType::Box, -1, {0, 1.0f, 0}, {0, 0, 0}, {2.0f, 0.35f, 6.6f}, oliveDark},
    {"Cab", PrimitiveType::Box, -1, {0, 1.9f, 2.2f}, {0, 0, 0}, {2.3f, 1.5f, 1.8f}, olive},
    {"Windscreen", PrimitiveType::Box, -1, {0, 2.25f, 3.11f}, {0, 0, 0}, {2.0f, 0.6f, 0.04f}, glass},
    {"Bumper", PrimitiveType::Box, -1, {0, 0.95f, 3.35f}, {0, 0, 0}, {2.4f, 0.3f, 0.2f}, tyre},
    {"LampL", PrimitiveType::Sphere, -1, {-0.8f, 1.25f, 3.12f}, {0, 0, 0}, {0.25f, 0.25f, 0.1f}, lamp},
    {"LampR", PrimitiveType::Sphere, -1, {0.8f, 1.25f, 3.12f}, {0, 0, 0}, {0.25f, 0.25f, 0.1f}, lamp},
    {"Bed", PrimitiveType::Box, -1, {0, 1.45f, -1.0f}, {0, 0, 0}, {2.3f, 0.5f, 4.2f}, olive},
    {"Cover", PrimitiveType::Cylinder, -1, {0, 1.85f, -1.0f}, {90, 0, 0}, {2.2f, 2.1f, 1.5f}, canvas},
    {"RearBeam", PrimitiveType::Box, -1, {0, 0.95f, -3.3f}, {0, 0, 0}, {2.2f, 0.25f, 0.15f}, tyre},
    {"Hook", PrimitiveType::Box, -1, {0, 0.95f, -3.4f}, {0, 0, 0}, {0.25f, 0.2f, 0.25f}, steel},
}};

// Eye sits at TrailerDef's default kingpin. A def with another kingpin moves the "Kingpin" point
// but not this drawn eye.
const std::array<ModelPart, 6> trailerBody = {{
    {"Bed", PrimitiveType::Box, -1, {0, 1.3f, -1.1f}, {0, 0, 0}, {2.3f, 0.3f, 5.0f}, oliveDark},
    {"Cargo", PrimitiveType::Box, -1, {0, 2.05f, -1.1f}, {0, 0, 0}, {2.2f, 1.2f, 4.8f}, canvas},
    {"Drawbar", PrimitiveType::Box, -1, {0, 1.0f, 2.45f}, {0, 0, 0}, {0.18f, 0.15f, 2.3f}, steel},
    {"DrawbarL", PrimitiveType::Box, -1, {-0.5f, 1.1f, 1.6f}, {0, -20, 0}, {0.12f, 0.12f, 1.4f}, steel},
    {"DrawbarR", PrimitiveType::Box, -1, {0.5f, 1.1f, 1.6f}, {0, 20, 0}, {0.12f, 0.12f, 1.4f}, steel},
    {"Eye", PrimitiveType::Cylinder, -1, {0, 0.95f, 3.6f}, {0, 0, 0}, {0.3f, 0.08f, 0.3f}, steel},
}};

GameObject* Child(Scene& scene, std::string_view name, GameObject* parent, const Vector3& local) {
    GameObject* go = scene.CreateGameObject(name);
    go->transform()->SetParent(parent->transform(), false);
    go->transform()->SetLocalPosition(local);
    return go;
}

void Box(Scene& scene, std::string_view name, GameObject* parent, const Vector3& centre, const Vector3& size) {
    GameObject* go = Child(scene, name, parent, centre);
    go->AddComponent<BoxCollider>()->SetSize(size);
}

Rigidbody* Body(GameObject* root, float mass, const Vector3& centerOfMass, float drag, float angularDrag) {
    auto* body = root->AddComponent<Rigidbody>();
    body->SetMass(mass);
    body->SetCenterOfMass(centerOfMass);
    body->SetDrag(drag);
    body->SetAngularDrag(angularDrag);
    body->SetInterpolation(RigidbodyInterpolation::Interpolate);
    return body;
}

// The physics wheel under "Wheels" and the visible one under "WheelVisuals":
// an empty placed by the controller each frame, carrying the tyre turned on its side.
void Wheel(Scene& scene, GameObject* root, const VehicleWheelDef& w, const WheelDef& def, WheelCollider*& collider,
           Transform*& visual) {
    // The first wheel creates the two groups and later wheels find them by name, so a vehicle's
    // wheels share one pair.
    GameObject* mounts = root->transform()->Find("Wheels") ? root->transform()->Find("Wheels")->gameObject()
                                                             : Child(scene, "Wheels", root, {});
    GameObject* visuals = root->transform()->Find("WheelVisuals")
                              ? root->transform()->Find("WheelVisuals")->gameObject()
                              : Child(scene, "WheelVisuals", root, {});
    collider = Child(scene, w.name, mounts, w.position)->AddComponent<WheelCollider>();
    collider->SetDefinition(def);
    // w.position is the top of the suspension travel, so the visible wheel starts half the travel
    // lower: mounted at 0.7 with a travel of 0.3, it would start at 0.55.
    GameObject* hub = Child(scene, w.name, visuals, w.position - Vector3(0, def.suspension.travel * 0.5f, 0));
    GameObject* tyreMesh = CreatePrimitive(scene, PrimitiveType::Cylinder, "Tyre", hub);
    tyreMesh->transform()->SetLocalEulerAngles({0, 0, 90});
    const float diameter = def.radius * 2.0f;
    // The scale applies before the turn about Z, so X and Z set the tyre's diameter and Y becomes
    // its width across the axle. A radius of 0.5 gives a diameter of 1.
    tyreMesh->transform()->SetLocalScale({diameter, 0.22f, diameter});
    tyreMesh->GetComponent<MeshRenderer>()->sharedMaterial = SharedColourMaterial(tyre);
    visual = hub->transform();
}

GameObject* Lamps(Scene& scene, GameObject* root, std::string_view name, const Vector3& at, float range,
                  float intensity) {
    GameObject* group = Child(scene, name, root, {});
    auto* light = Child(scene, "Lamp", group, at)->AddComponent<Light>();
    light->type = LightType::Point;
    light->color = Color(1.0f, 0.93f, 0.75f);
    light->range = range;
    light->intensity = intensity;
    // Starts off, in line with the controller's two head lamp flags, which default to false.
    group->SetActive(false);
    return group;
}

}  // namespace

GameObject* MakeTruck(Scene& scene, const VehicleDef& def, std::string_view name) {
    GameObject* root = scene.CreateGameObject(name);
    root->SetTag("Player");
    BuildCompositeModel(scene, "Body", truckBody, root);
    GameObject* colliders = Child(scene, "Colliders", root, {});
    // Three boxes stand in for the ten drawn parts. The chassis box spans 0.8 to 1.3 in height,
    // which leaves the space below 0.8 to the wheels.
    Box(scene, "Chassis", colliders, {0, 1.05f, 0}, {2.2f, 0.5f, 6.6f});
    Box(scene, "Cab", colliders, {0, 1.9f, 2.2f}, {2.3f, 1.5f, 1.8f});
    Box(scene, "Bed", colliders, {0, 1.6f, -1.0f}, {2.3f, 0.8f, 4.2f});
    Body(root, def.mass, def.centerOfMass, def.drag, def.angularDrag);

    auto* controller = root->AddComponent<VehicleController>();
    controller->Configure(def);
    for (const VehicleWheelDef& w : def.wheels) {
        WheelCollider* collider = nullptr;
        Transform* visual = nullptr;
        Wheel(scene, root, w, def.wheel, collider, visual);
        VehicleWheel entry;
        entry.collider = collider;
        entry.visual = visual;
        entry.steer = w.steer;
        entry.drive = w.drive;
        entry.handbrake = w.handbrake;
        controller->wheels.push_back(entry);
    }
    // A single point light serves both lamps of a beam. It hangs ahead of the bumper, which is at
    // z 3.35, so that it lights the ground in front rather than the cab.
    controller->lowBeamHeadLights = Lamps(scene, root, "HeadLightsLow", {0, 1.3f, 5.0f}, 14.0f, 1.4f);
    controller->highBeamHeadLights = Lamps(scene, root, "HeadLightsHigh", {0, 1.6f, 10.0f}, 28.0f, 1.8f);

    // Only the default hitch is used here: a level file with another coupling doesn't move this
    // point. Its height of 0.95 equals the default kingpin's, so the two meet with the trailer
    // level.
    const TrailerHitchDef hitch;
    Child(scene, "Coupling", root, hitch.coupling);
    Child(scene, "FpsCameraPos", root, {-0.5f, 2.4f, 2.6f});
    Child(scene, "CameraTarget", root, {0, 1.6f, 0});

    // VehicleEngineSound::Awake looks for an AudioSource on its own object and adds one if it
    // finds none, so this one goes in first.
    root->AddComponent<AudioSource>();
    root->AddComponent<VehicleEngineSound>()->controller = controller;
    return root;
}

GameObject* MakeTrailer(Scene& scene, const TrailerDef& def, std::string_view name) {
    GameObject* root = scene.CreateGameObject(name);
    root->SetTag("Trailer");
    BuildCompositeModel(scene, "Body", trailerBody, root);
    GameObject* colliders = Child(scene, "Colliders", root, {});
    // One box covers bed and cargo from the bed's underside at 1.15 up to 2.35, a little below the
    // cargo's top at 2.65. It ends at z 1.4, where the drawbar's box begins and runs on to the
    // default kingpin at 3.6.
    Box(scene, "Box", colliders, {0, 1.75f, -1.1f}, {2.3f, 1.2f, 5.0f});
    Box(scene, "Drawbar", colliders, {0, 1.0f, 2.5f}, {0.3f, 0.2f, 2.2f});
    Rigidbody* body = Body(root, def.mass, def.centerOfMass, def.drag, def.angularDrag);
    (void)body;

    auto* trailer = root->AddComponent<Trailer>();
    trailer->def = def;
    for (const VehicleWheelDef& w : def.wheels) {
        WheelCollider* collider = nullptr;
        Transform* visual = nullptr;
        Wheel(scene, root, w, def.wheel, collider, visual);
        collider->SetBrakeTorque(def.parkBrakeTorque);
        // Both lists grow together, so the same index means the same wheel in each.
        trailer->wheels.push_back(collider);
        trailer->wheelVisuals.push_back(visual);
    }
    // The leg stands just clear of the ground at rest; it takes the nose when the trailer stands alone.
    GameObject* leg = Child(scene, "LandingLeg", root, {0, 0.5f, 3.0f});
    // Centred at 0.5 and 0.96 high, the leg ends 0.5 - 0.48 = 0.02 above the ground. Changing the
    // height or the centre alone would lift it further or push it into the ground.
    leg->AddComponent<BoxCollider>()->SetSize({0.3f, 0.96f, 0.3f});
    GameObject* legMesh = CreatePrimitive(scene, PrimitiveType::Box, "Leg", leg);
    legMesh->transform()->SetLocalScale({0.15f, 0.96f, 0.15f});
    legMesh->GetComponent<MeshRenderer>()->sharedMaterial = SharedColourMaterial(steel);
    trailer->landingLeg = leg;
    Child(scene, "Kingpin", root, def.kingpin);
    return root;
}

}  // namespace fc
