/*
 * Assembles the campaign's truck and trailer from coloured primitives and places them in the
 * level. MakeCampaignTruck and MakeCampaignTrailer take the vehicle kit's prefab, replace its Body
 * and keep the rest; the truck's working and story parts are handed to its Player through fields.
 * BuildCampaignRig calls them, applies the level file's poses and fills the GameManager's
 * per-level lists, leaving both vehicles inactive. It needs b.gm and the level data in place, and
 * the rain, if there is any, built before it.
 */
#include "content/campaign/CampaignBuild.h"
#include "content/campaign/CampaignScene.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/PlayableDirector.h"
#include "engine/anim/TimelineAsset.h"
#include "engine/anim/TransformTrack.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "game/campaign/CampaignRules.h"
#include "game/campaign/GameManager.h"
#include "game/campaign/LookAtExample.h"
#include "game/campaign/Player.h"
#include "game/campaign/SoundCue.h"
#include "kits/character/SoldierModel.h"
#include "kits/minimap/MiniMapItem.h"
#include "kits/vehicle/Trailer.h"
#include "kits/vehicle/VehicleController.h"
#include "kits/vehicle/VehiclePrefabs.h"

namespace fc {
namespace {

using A = CampaignArt;

// The low alpha keeps the driver visible behind the glass.
constexpr Color glassTint{0.45f, 0.55f, 0.62f, 0.38f};
constexpr Color tailRed{0.9f, 0.1f, 0.08f, 1.0f};

// One row of a body table: a primitive with its transform in the parent's space. Rows are read in
// member order, so a new field has to go at the end or every table shifts.
struct Part {
    const char* name;
    PrimitiveType shape;
    Vector3 position;
    Vector3 euler;
    Vector3 scale;
    Color colour;
};

void Parts(Scene& scene, GameObject* parent, std::initializer_list<Part> parts) {
    for (const Part& p : parts) {
        GameObject* go = CreatePrimitive(scene, p.shape, p.name, parent);
        go->transform()->SetLocalPosition(p.position);
        go->transform()->SetLocalEulerAngles(p.euler);
        go->transform()->SetLocalScale(p.scale);
        go->GetComponent<MeshRenderer>()->sharedMaterial = SharedColourMaterial(p.colour);
    }
}

GameObject* Child(Scene& scene, std::string_view name, GameObject* parent, const Vector3& at,
                  const Vector3& euler = Vector3::zero) {
    GameObject* go = scene.CreateGameObject(name, parent);
    go->transform()->SetLocalPosition(at);
    go->transform()->SetLocalEulerAngles(euler);
    return go;
}

// The single-piece counterpart of Parts for lit pieces. It returns the object, so callers can tilt
// it or switch it off.
GameObject* Glow(Scene& scene, std::string_view name, GameObject* parent, PrimitiveType shape, const Vector3& at,
                 const Vector3& scale, const Color& colour, float glow) {
    GameObject* go = CreatePrimitive(scene, shape, name, parent);
    go->transform()->SetLocalPosition(at);
    go->transform()->SetLocalScale(scale);
    go->GetComponent<MeshRenderer>()->sharedMaterial = CampaignArt::Glowing(colour, glow);
    return go;
}

// The two wiper blades and their animator: "speed" 0 parks them, 1 and 2 sweep.
Animator* Wipers(Scene& scene, GameObject* body, const Vector3& base, float spread) {
    GameObject* root = Child(scene, "Wipers", body, base);
    for (int side = 0; side < 2; ++side) {
        // The pivots are not mirrored, because both blades swing the same way: a spread of 0.55
        // puts them at -0.55 and 0.11.
        GameObject* pivot = Child(scene, side == 0 ? "WiperL" : "WiperR", root, {side == 0 ? -spread : spread * 0.2f, 0, 0},
                                  {0, 0, 82});
        // Raised by half its length of 0.68, so the blade turns about its foot and not about its
        // middle.
        Parts(scene, pivot, {{"Blade", PrimitiveType::Box, {0, 0.34f, 0}, {}, {0.035f, 0.68f, 0.03f}, A::tyre}});
    }
    // Built on the first call and shared by later trucks. Its tracks find the blades by name, so
    // "WiperL" and "WiperR" must stay the same here and on the pivots above.
    static const std::shared_ptr<AnimatorController> controller = [] {
        auto c = AnimatorController::Create("Wipers");
        c->AddFloat("speed");
        c->AddState("Parked", 1.0f, true);
        // The parameter both starts the wiping and scales its pace, so at 2 the blades sweep twice
        // as fast as at 1.
        AnimatorState& wipe = c->AddState("Wipe", 1.1f, true).WithSpeedParameter("speed");
        // The first and last keys are equal, which closes the loop without a jump; between them
        // the blade swings 90 degrees, from 82 to -8, and back.
        for (const char* blade : {"WiperL", "WiperR"}) {
            wipe.Track(blade, PoseProperty::LocalRotation, KeyInterpolation::Smooth)
                .Key(0.0f, Vector3(0, 0, 82))
                .Key(0.5f, Vector3(0, 0, -8))
                .Key(1.0f, Vector3(0, 0, 82));
        }
        // Fires where the blades turn at the far end of the stroke, once per loop.
        wipe.AddEvent(0.5f, "Cue");
        // The limit of 0.5 lies between the parked value 0 and the slowest sweep 1. At exactly 0.5
        // neither transition fires and the current state holds.
        c->AddTransition("Parked", "Wipe").Greater("speed", 0.5f).WithDuration(0.1f);
        c->AddTransition("Wipe", "Parked").Less("speed", 0.5f).WithDuration(0.3f);
        return c;
    }();
    auto* animator = root->AddComponent<Animator>();
    animator->SetRuntimeAnimatorController(controller);
    auto* source = root->AddComponent<AudioSource>();
    source->playOnAwake = false;
    source->volume = 0.5f;
    source->spatialBlend = 0.0f;
    auto* cue = root->AddComponent<SoundCue>();
    cue->source = source;
    cue->clip = AudioLibrary::Get("wipers");
    return animator;
}

// A driver seated at the wheel: the soldier model with his legs bent under him.
GameObject* Driver(Scene& scene, GameObject* body, const Vector3& seat) {
    SoldierDef def;
    // With no animation running on him, the limb angles set below stay as they are.
    def.animated = false;
    def.rifle = false;
    GameObject* driver = MakeSoldier(scene, def, body, "Driver");
    driver->transform()->SetLocalPosition(seat);
    // A bone the model lacks is skipped, so a changed skeleton costs the pose but not the driver.
    auto bend = [&](std::string_view bone, const Vector3& euler) {
        if (Transform* t = SoldierPart(driver, bone)) t->SetLocalEulerAngles(euler);
    };
    // Angles add up down the limb: the thigh turns -85 to lie almost level, and the shin's +80
    // leaves it at -5, hanging nearly straight down.
    bend(SoldierBones::LeftUpperLeg, {-85, 0, 0});
    bend(SoldierBones::RightUpperLeg, {-85, 0, 0});
    bend(SoldierBones::LeftLowerLeg, {80, 0, 0});
    bend(SoldierBones::RightLowerLeg, {80, 0, 0});
    bend(SoldierBones::LeftUpperArm, {-55, 0, 8});
    bend(SoldierBones::RightUpperArm, {-55, 0, -8});
    bend(SoldierBones::LeftForearm, {-30, 0, 0});
    bend(SoldierBones::RightForearm, {-30, 0, 0});
    return driver;
}

// The windscreen, drawn with the rain shader from "_Blur" and "_Distortion".
std::shared_ptr<Material> Windscreen(Scene& scene, GameObject* body, const Vector3& at, const Vector3& size,
                                     float tilt) {
    // A material of its own for each truck: the Player gets it and can change its floats, and on a
    // shared material that would show on other glass too.
    auto material = std::make_shared<Material>(ShaderKind::Windscreen, glassTint);
    material->name = "CarWindow";
    // Both rain values start at zero, which is a dry, clear screen.
    material->SetFloat("_Blur", 0.0f);
    material->SetFloat("_Distortion", 0.0f);
    GameObject* glass = CreatePrimitive(scene, PrimitiveType::Box, "Windscreen", body);
    glass->transform()->SetLocalPosition(at);
    glass->transform()->SetLocalEulerAngles({tilt, 0, 0});
    glass->transform()->SetLocalScale(size);
    auto* renderer = glass->GetComponent<MeshRenderer>();
    renderer->sharedMaterial = material;
    renderer->castShadows = false;
    return material;
}

// The lamps only look lit. No Light component is added, so they throw nothing on the road.
void Lamps(Scene& scene, GameObject* body, float z, float y, float spread) {
    Glow(scene, "LampL", body, PrimitiveType::Sphere, {-spread, y, z}, {0.26f, 0.26f, 0.1f}, A::lampGlow, 0.6f);
    Glow(scene, "LampR", body, PrimitiveType::Sphere, {spread, y, z}, {0.26f, 0.26f, 0.1f}, A::lampGlow, 0.6f);
}

void TailLamps(Scene& scene, GameObject* body, float z) {
    Glow(scene, "TailL", body, PrimitiveType::Box, {-0.95f, 1.05f, z}, {0.22f, 0.12f, 0.05f}, tailRed, 0.5f);
    Glow(scene, "TailR", body, PrimitiveType::Box, {0.95f, 1.05f, z}, {0.22f, 0.12f, 0.05f}, tailRed, 0.5f);
}

// The tractor of levels 0 and 1: a long hood, a sleeper cab, stacks, and a bare deck with the coupling.
void TractorBody(Scene& scene, GameObject* body) {
    // Ground is at y 0 and the nose points to +z. Thin pieces stand slightly proud of the face
    // behind them so the surfaces don't flicker: the cab's front is at 0.55 + 0.9 = 1.45 and the
    // star at 1.46. Moving the cab means moving its windows, its star and the windscreen numbers
    // in MakeCampaignTruck as well.
    Parts(scene, body, {
        {"Chassis", PrimitiveType::Box, {0, 1.0f, -0.2f}, {}, {1.9f, 0.32f, 6.8f}, A::oliveDark},
        {"Hood", PrimitiveType::Box, {0, 1.62f, 2.35f}, {}, {2.05f, 1.05f, 1.9f}, A::olive},
        {"HoodTop", PrimitiveType::Box, {0, 2.16f, 2.3f}, {-3, 0, 0}, {1.8f, 0.06f, 1.8f}, A::olive},
        {"Grille", PrimitiveType::Box, {0, 1.6f, 3.31f}, {}, {1.55f, 0.85f, 0.05f}, A::chrome},
        {"Bumper", PrimitiveType::Box, {0, 0.9f, 3.38f}, {}, {2.4f, 0.3f, 0.22f}, A::tyre},
        {"Cab", PrimitiveType::Box, {0, 2.25f, 0.55f}, {}, {2.35f, 1.7f, 1.8f}, A::olive},
        {"CabRoof", PrimitiveType::Box, {0, 3.14f, 0.45f}, {}, {2.2f, 0.1f, 1.9f}, A::oliveDark},
        {"Sleeper", PrimitiveType::Box, {0, 2.35f, -0.75f}, {}, {2.3f, 1.9f, 0.9f}, A::olive},
        {"SideWindowL", PrimitiveType::Box, {-1.18f, 2.55f, 0.75f}, {}, {0.04f, 0.65f, 0.9f}, A::windowDark},
        {"SideWindowR", PrimitiveType::Box, {1.18f, 2.55f, 0.75f}, {}, {0.04f, 0.65f, 0.9f}, A::windowDark},
        {"StackL", PrimitiveType::Cylinder, {-1.22f, 2.75f, -0.35f}, {}, {0.16f, 0.9f, 0.16f}, A::chrome},
        {"StackR", PrimitiveType::Cylinder, {1.22f, 2.75f, -0.35f}, {}, {0.16f, 0.9f, 0.16f}, A::chrome},
        {"TankL", PrimitiveType::Cylinder, {-1.18f, 1.05f, -0.1f}, {0, 0, 90}, {0.55f, 0.35f, 0.55f}, A::chrome},
        {"TankR", PrimitiveType::Cylinder, {1.18f, 1.05f, -0.1f}, {0, 0, 90}, {0.55f, 0.35f, 0.55f}, A::chrome},
        {"Deck", PrimitiveType::Box, {0, 1.24f, -2.25f}, {}, {2.2f, 0.12f, 2.3f}, A::steel},
        {"Spare", PrimitiveType::Cylinder, {0, 1.45f, -1.6f}, {}, {0.9f, 0.12f, 0.9f}, A::tyre},
        {"RearBeam", PrimitiveType::Box, {0, 0.95f, -3.3f}, {}, {2.2f, 0.25f, 0.15f}, A::tyre},
        {"Hook", PrimitiveType::Box, {0, 0.95f, -3.42f}, {}, {0.25f, 0.2f, 0.25f}, A::steel},
        {"FenderFL", PrimitiveType::Box, {-1.05f, 1.3f, 2.0f}, {}, {0.5f, 0.12f, 1.3f}, A::oliveDark},
        {"FenderFR", PrimitiveType::Box, {1.05f, 1.3f, 2.0f}, {}, {0.5f, 0.12f, 1.3f}, A::oliveDark},
        {"Star", PrimitiveType::Box, {0, 2.3f, 1.46f}, {}, {0.5f, 0.5f, 0.02f}, A::concrete},
    });
    Lamps(scene, body, 3.33f, 1.25f, 0.82f);
    TailLamps(scene, body, -3.4f);
}

// The cargo truck of levels 2 to 4: a cab over the engine and a covered bed with benches.
void CargoBody(Scene& scene, GameObject* body) {
    // Same axes as the tractor, but the cab sits further forward, with its front at 2.3 + 0.95 =
    // 3.25. The Cover is a cylinder laid along z by its 90 degree tilt, so its scale reads as 2.25
    // wide, 3.6 long and 1.3 high.
    Parts(scene, body, {
        {"Chassis", PrimitiveType::Box, {0, 1.0f, 0}, {}, {2.0f, 0.35f, 6.6f}, A::oliveDark},
        {"Cab", PrimitiveType::Box, {0, 2.05f, 2.3f}, {}, {2.35f, 1.75f, 1.9f}, A::olive},
        {"CabRoof", PrimitiveType::Box, {0, 2.97f, 2.25f}, {}, {2.2f, 0.1f, 1.95f}, A::oliveDark},
        {"Grille", PrimitiveType::Box, {0, 1.45f, 3.27f}, {}, {1.7f, 0.55f, 0.05f}, A::steel},
        {"Bumper", PrimitiveType::Box, {0, 0.95f, 3.36f}, {}, {2.4f, 0.3f, 0.2f}, A::tyre},
        {"SideWindowL", PrimitiveType::Box, {-1.19f, 2.4f, 2.45f}, {}, {0.04f, 0.6f, 0.9f}, A::windowDark},
        {"SideWindowR", PrimitiveType::Box, {1.19f, 2.4f, 2.45f}, {}, {0.04f, 0.6f, 0.9f}, A::windowDark},
        {"Bed", PrimitiveType::Box, {0, 1.45f, -1.0f}, {}, {2.35f, 0.45f, 4.3f}, A::olive},
        {"BedSideL", PrimitiveType::Box, {-1.15f, 1.95f, -1.0f}, {}, {0.06f, 0.6f, 4.3f}, A::olive},
        {"BedSideR", PrimitiveType::Box, {1.15f, 1.95f, -1.0f}, {}, {0.06f, 0.6f, 4.3f}, A::olive},
        {"Cover", PrimitiveType::Cylinder, {0, 2.2f, -0.7f}, {90, 0, 0}, {2.25f, 1.8f, 1.3f}, A::canvas},
        {"BenchL", PrimitiveType::Box, {-0.8f, 1.9f, -1.0f}, {}, {0.4f, 0.1f, 3.8f}, A::bark},
        {"BenchR", PrimitiveType::Box, {0.8f, 1.9f, -1.0f}, {}, {0.4f, 0.1f, 3.8f}, A::bark},
        {"RearBeam", PrimitiveType::Box, {0, 0.95f, -3.3f}, {}, {2.2f, 0.25f, 0.15f}, A::tyre},
        {"Star", PrimitiveType::Box, {1.19f, 1.9f, 2.0f}, {}, {0.02f, 0.5f, 0.5f}, A::concrete},
        {"Jerrycan", PrimitiveType::Box, {-1.25f, 1.4f, 0.9f}, {}, {0.18f, 0.45f, 0.35f}, A::oliveDark},
    });
    Lamps(scene, body, 3.29f, 1.3f, 0.85f);
    TailLamps(scene, body, -3.32f);
}

// Two soldiers who ride in the back (level 4, after the mid stop).
GameObject* Friends(Scene& scene, GameObject* body) {
    GameObject* friends = Child(scene, "Friends", body, {});
    for (int i = 0; i < 2; ++i) {
        SoldierDef def;
        def.animated = false;
        GameObject* s = MakeSoldier(scene, def, friends, i == 0 ? "FriendA" : "FriendB");
        // One man sits on each side, over the benches at x -0.8 and 0.8, the second 1.2 further
        // forward. The yaws of 90 and -90 turn them inward to face across the bed.
        s->transform()->SetLocalPosition({i == 0 ? -0.8f : 0.8f, 1.25f, -1.6f + 1.2f * static_cast<float>(i)});
        s->transform()->SetLocalEulerAngles({0, i == 0 ? 90.0f : -90.0f, 0});
        for (std::string_view leg : {SoldierBones::LeftUpperLeg, SoldierBones::RightUpperLeg}) {
            if (Transform* t = SoldierPart(s, leg)) t->SetLocalEulerAngles({-85, 0, 0});
        }
        for (std::string_view leg : {SoldierBones::LeftLowerLeg, SoldierBones::RightLowerLeg}) {
            if (Transform* t = SoldierPart(s, leg)) t->SetLocalEulerAngles({80, 0, 0});
        }
    }
    // Hidden as a group, so one SetActive on the parent brings both men in.
    friends->SetActive(false);
    return friends;
}

// What the story plays on the truck: the mid-stop cutscene, with its own camera.
GameObject* CutsceneRig(Scene& scene, GameObject* truck, std::string_view name, std::string_view cameraName,
                        const Vector3& eye, const Vector3& euler) {
    GameObject* rig = Child(scene, name, truck, {});
    GameObject* camera = Child(scene, cameraName, rig, eye, euler);
    auto* cam = camera->AddComponent<Camera>();
    cam->fieldOfView = 50.0f;
    // A raised depth draws this camera over those with a lower one, so activating the rig is
    // enough to take the picture.
    cam->depth = 5.0f;
    // The whole rig is off, not just the camera, so whoever plays the scene switches a single
    // object.
    rig->SetActive(false);
    return rig;
}

}  // namespace

// Takes the kit's truck, swaps its body and adds the campaign's parts. The level decides between
// two sets of positions, so each number chosen by `tractor` below has to fit the matching body
// table.
GameObject* MakeCampaignTruck(Scene& scene, int level) {
    const bool tractor = CampaignRules::HasTrailer(level);
    VehicleDef def;
    // The truck starts with the figures of speed mode 0 for its level, so its handling is set
    // before any mode is chosen.
    const CampaignRules::Speed start = CampaignRules::SpeedMode(level, 0, false);
    def.maxEngineTorque = start.torque;
    def.topSpeed = start.topSpeed;
    GameObject* truck = MakeTruck(scene, def, "Truck");
    // Destroyed at once and not at the end of the frame: the new child is also called "Body", and
    // a lookup by name could otherwise still find the old one.
    if (Transform* kitBody = truck->transform()->Find("Body")) Object::DestroyImmediate(kitBody->gameObject());
    GameObject* body = Child(scene, "Body", truck, {});
    if (tractor) {
        TractorBody(scene, body);
    } else {
        CargoBody(scene, body);
    }

    auto* player = truck->AddComponent<Player>();
    // These put the glass at the front face of each cab, 1.45 on the tractor and 3.25 on the cargo
    // truck. The tractor's also leans back a little.
    const float cabZ = tractor ? 1.44f : 3.27f;
    const float screenY = tractor ? 2.62f : 2.45f;
    player->CarWindowMaterial = Windscreen(scene, body, {0, screenY, cabZ}, {2.05f, 0.8f, 0.04f}, tractor ? -6.0f : 0.0f);
    // The base lies 0.42 below the middle of a screen 0.8 high, so just under its lower edge, and
    // 0.04 ahead of it to keep the blades out of the glass.
    player->wipers = Wipers(scene, body, {0, screenY - 0.42f, cabZ + 0.04f}, 0.55f);
    const Vector3 seat = tractor ? Vector3(-0.5f, 1.05f, 0.45f) : Vector3(-0.5f, 0.85f, 2.15f);
    player->driver = Driver(scene, body, seat);
    // The kit's eye point is moved to the driver's side, at the same x of -0.5 as his seat. If the
    // kit has no such child, fpsCameraPos stays unset.
    if (Transform* cabEye = truck->transform()->Find("FpsCameraPos")) {
        cabEye->SetLocalPosition(tractor ? Vector3(-0.5f, 2.72f, 0.75f) : Vector3(-0.5f, 2.55f, 2.55f));
        player->fpsCameraPos = cabEye;
    }
    // The hitch cutscene is the hitch's own (CampaignHitch.cpp), on the tractor only.
    player->lvl3MidAnimationFolder = CutsceneRig(scene, truck, "MidStopAnimation", "MidStopAnimationCamera", {-8, 3, 10}, {10, 140, 0});
    // The cutscene rig and the friends are made for every level, so the Player's fields are filled
    // whichever truck is built. Under the body, the men ride along with it.
    player->lvl3Friends = Friends(scene, body);
    // Shown once the trailer is hitched: a marker on the coupling.
    GameObject* attach = Glow(scene, "AttachPoint", truck, PrimitiveType::Cylinder, {0, 1.05f, -3.35f},
                              {0.5f, 0.04f, 0.5f}, A::ringGold, 0.8f);
    attach->SetActive(false);
    player->attachPoint = attach;

    // Floats clear of each cab roof: at 4.1 over the tractor, whose roof ends at 3.19, and at 3.9
    // over the cargo truck, whose roof ends at 3.02. Tip and shaft lie along the root's +z, so
    // turning the root aims the arrow.
    GameObject* arrowRoot = Child(scene, "DirectionArrow", truck, {0, tractor ? 4.1f : 3.9f, tractor ? 0.6f : 2.0f});
    Glow(scene, "Tip", arrowRoot, PrimitiveType::Cone, {0, 0, 0.4f}, {0.5f, 0.9f, 0.5f}, A::ringGold, 0.7f)
        ->transform()
        ->SetLocalEulerAngles({90, 0, 0});
    Glow(scene, "Shaft", arrowRoot, PrimitiveType::Box, {0, 0, -0.35f}, {0.18f, 0.12f, 0.7f}, A::ringGold, 0.7f);
    for (MeshRenderer* r : arrowRoot->GetComponentsInChildren<MeshRenderer>(true)) r->castShadows = false;
    player->lookAtExample = arrowRoot->AddComponent<LookAtExample>();

    auto* airBrake = Child(scene, "AirBrake", truck, {0, 1, -1})->AddComponent<AudioSource>();
    airBrake->clip = AudioLibrary::Get("air_brake");
    // Otherwise showing the truck would set off the brake sound.
    airBrake->playOnAwake = false;
    airBrake->spatialBlend = 0.6f;
    player->airBrakeSound = airBrake;

    auto* item = truck->AddComponent<MiniMapItem>();
    // The truck's mark is an arrow, so the map shows its heading; the trailer's item leaves this
    // setting alone.
    item->arrow = true;
    item->color = Color(0.4f, 0.75f, 1.0f);
    item->size = 20.0f;
    return truck;
}

// Replaces whatever `cargo` held. Both loads come back hidden, and the caller decides which one
// belongs to the level.
GameObject* MakeCampaignTrailer(Scene& scene, std::vector<Ref<GameObject>>& cargo) {
    GameObject* trailer = MakeTrailer(scene);
    if (Transform* kitBody = trailer->transform()->Find("Body")) Object::DestroyImmediate(kitBody->gameObject());
    GameObject* body = Child(scene, "Body", trailer, {});
    // The Eye at height 0.95 matches the tractor's Hook, so the two have to move together. The
    // drawbar reaches from the bed to 2.45 + 1.15 = 3.6, the centre of the Eye.
    Parts(scene, body, {
        {"Bed", PrimitiveType::Box, {0, 1.3f, -1.1f}, {}, {2.35f, 0.25f, 5.0f}, A::oliveDark},
        {"RailL", PrimitiveType::Box, {-1.15f, 1.6f, -1.1f}, {}, {0.08f, 0.35f, 5.0f}, A::olive},
        {"RailR", PrimitiveType::Box, {1.15f, 1.6f, -1.1f}, {}, {0.08f, 0.35f, 5.0f}, A::olive},
        {"Headboard", PrimitiveType::Box, {0, 1.75f, 1.35f}, {}, {2.35f, 0.9f, 0.1f}, A::olive},
        {"Drawbar", PrimitiveType::Box, {0, 1.0f, 2.45f}, {}, {0.18f, 0.15f, 2.3f}, A::steel},
        {"DrawbarL", PrimitiveType::Box, {-0.5f, 1.1f, 1.6f}, {0, -20, 0}, {0.12f, 0.12f, 1.4f}, A::steel},
        {"DrawbarR", PrimitiveType::Box, {0.5f, 1.1f, 1.6f}, {0, 20, 0}, {0.12f, 0.12f, 1.4f}, A::steel},
        {"Eye", PrimitiveType::Cylinder, {0, 0.95f, 3.6f}, {}, {0.3f, 0.08f, 0.3f}, A::steel},
    });
    TailLamps(scene, body, -3.62f);
    // Level 0 carries supply crates; level 1 a missile in its cradle.
    GameObject* crates = Child(scene, "SupplyCrates", body, {});
    // The lowest loads stand on the bed, whose top is at 1.3 + 0.125 = 1.425: CrateA's centre of
    // 1.85 less half its height of 0.85 gives the same. A change in the bed's height has to be
    // carried into these rows.
    Parts(scene, crates, {
        {"CrateA", PrimitiveType::Box, {-0.5f, 1.85f, 0.3f}, {}, {1.0f, 0.85f, 1.1f}, A::bark},
        {"CrateB", PrimitiveType::Box, {0.55f, 1.85f, 0.2f}, {0, 8, 0}, {0.95f, 0.85f, 1.0f}, A::bark},
        {"CrateC", PrimitiveType::Box, {0, 1.8f, -1.3f}, {}, {2.0f, 0.75f, 1.4f}, A::oliveDark},
        {"CrateD", PrimitiveType::Box, {-0.4f, 2.45f, -1.3f}, {}, {0.9f, 0.5f, 0.9f}, A::bark},
        {"Drums", PrimitiveType::Cylinder, {0.4f, 2.0f, -2.9f}, {}, {0.6f, 0.55f, 0.6f}, A::drumRed},
    });
    crates->SetActive(false);
    GameObject* missile = Child(scene, "MissileCradle", body, {});
    // The two flat fins cross at right angles in the same place, which gives a four-finned tail
    // from two boxes.
    Parts(scene, missile, {
        {"CradleA", PrimitiveType::Box, {0, 1.6f, 0.4f}, {}, {1.6f, 0.35f, 0.3f}, A::steel},
        {"CradleB", PrimitiveType::Box, {0, 1.6f, -2.4f}, {}, {1.6f, 0.35f, 0.3f}, A::steel},
        {"Missile", PrimitiveType::Cylinder, {0, 2.05f, -1.2f}, {90, 0, 0}, {0.7f, 2.0f, 0.7f}, A::concrete},
        {"Nose", PrimitiveType::Cone, {0, 2.05f, 1.1f}, {90, 0, 0}, {0.7f, 0.6f, 0.7f}, A::gateRed},
        {"FinA", PrimitiveType::Box, {0, 2.05f, -3.1f}, {}, {1.5f, 0.05f, 0.5f}, A::steel},
        {"FinB", PrimitiveType::Box, {0, 2.05f, -3.1f}, {}, {0.05f, 1.5f, 0.5f}, A::steel},
    });
    missile->SetActive(false);
    // The position in the list is the level number, so the order matters. Levels 2 to 4 get a null
    // entry, which lets callers index by level without a bounds case.
    cargo = {crates, missile, nullptr, nullptr, nullptr};
    auto* item = trailer->AddComponent<MiniMapItem>();
    item->color = A::hazard;
    item->size = 16.0f;
    return trailer;
}

void BuildCampaignRig(CampaignBuild& b) {
    b.truck = MakeCampaignTruck(b.scene, b.level);
    b.truck->SetActive(false);  // the end of the intro puts it at its start and shows it
    b.player = b.truck->GetComponent<Player>();
    // The pose is set while the truck is inactive, so it is in place before it first shows.
    b.truck->transform()->SetPositionAndRotation(b.levelData.truck.position, Quaternion::Euler(0, b.levelData.truck.yaw, 0));
    b.player->Gm = b.gm;
    b.player->lookAtExample->allParkingRings = b.rings;
    // The rain hangs from the truck, 14 above and 8 ahead, so it travels with it and a small area
    // is enough. Levels without rain have no object here.
    if (b.rainFall) {
        b.rainFall->transform()->SetParent(b.truck->transform(), false);
        b.rainFall->transform()->SetLocalPosition({0, 14, 8});
    }
    GameManager& gm = *b.gm;
    // The GameManager's lists have one entry per level. Only this level's is filled and the others
    // stay null, so the level number works directly as an index and must be below levelCount.
    gm.players.assign(CampaignRules::levelCount, nullptr);
    gm.players[static_cast<std::size_t>(b.level)] = b.truck;
    gm.truckStartPos.assign(CampaignRules::levelCount, nullptr);
    gm.trailerStartPos.assign(CampaignRules::levelCount, nullptr);
    gm.trailerAttachPos.assign(CampaignRules::levelCount, nullptr);
    GameObject* poses = b.Group("Poses", nullptr);
    // The start pose is kept as a marker of its own, because the truck drives away from it.
    gm.truckStartPos[static_cast<std::size_t>(b.level)] = b.Marker("TruckStartPos", poses, b.levelData.truck);
    std::vector<Ref<GameObject>> cargo;
    // The trailer is optional in the level file. Without one, gm.trailer is left untouched and the
    // start and attach entries stay null.
    if (b.levelData.trailer) {
        GameObject* trailer = MakeCampaignTrailer(b.scene, cargo);
        trailer->transform()->SetPositionAndRotation(b.levelData.trailer->position, Quaternion::Euler(0, b.levelData.trailer->yaw, 0));
        trailer->SetActive(false);
        gm.trailer = trailer;
        gm.trailerStartPos[static_cast<std::size_t>(b.level)] = b.Marker("TrailerStartPos", poses, *b.levelData.trailer);
        // A trailer may come without a hitch pose; its attach entry is then null.
        if (b.levelData.hitchPose) {
            gm.trailerAttachPos[static_cast<std::size_t>(b.level)] = b.Marker("TrailerAttachPos", poses, *b.levelData.hitchPose);
        }
        // Only this level's cargo rides in it.
        std::vector<Ref<GameObject>> byLevel(CampaignRules::levelCount);
        // Copies a single entry, so the other load stays hidden in the trailer and the GameManager
        // has no handle to it. The level must lie within the five entries that MakeCampaignTrailer
        // returns.
        byLevel[static_cast<std::size_t>(b.level)] = cargo[static_cast<std::size_t>(b.level)];
        gm.insideTrailerCargoThings = byLevel;
    } else {
        // Sized like the filled case, so reading this level's entry gives null and not an index
        // past the end.
        gm.insideTrailerCargoThings.assign(CampaignRules::levelCount, nullptr);
    }
    // Each pose becomes a marker under "Poses", known name or not; the names below are also stored
    // in a field. A pose the file leaves out keeps its field unset.
    for (const auto& [name, pose] : b.levelData.poses) {
        Transform* marker = b.Marker(name, poses, pose);
        if (name == "lvl3CharacterStartPos") gm.lvl3CharacterStartPos = marker;
        if (name == "lvl3PlayerAnimationEndPos") gm.lvl3PlayerAnimationEndPos = marker;
        if (name == "lvl3PlayerMidPos") gm.lvl3PlayerMidPos = marker;
        // The spelling is part of the level file's format: correcting it here alone would leave
        // the field empty.
        if (name == "lvl3PlayerAniamtionPos") gm.lvl3PlayerAniamtionPos = marker;
        if (name == "lvl4PlayerBankPos") gm.lvl4PlayerBankPos = marker;
        if (name == "lvl4TruckEndPos") gm.lvl4TruckEndPos = marker;
        if (name == "lvl5PlayerStartPos") gm.lvl5PlayerStartPos = marker;
    }
}

}  // namespace fc
