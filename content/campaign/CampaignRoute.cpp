/*
 * Walks the level's route items and builds each one's scenery, trigger volumes and components. The
 * kind picks a builder, which usually makes a posed group under the level's root and places its
 * parts in that group's local space, while trigger volumes are given in world space. Along the
 * way, objects that the game switches later (the barrier's animator, the crowd, the rings) are
 * stored in the game manager, so the manager and the level's root must exist first.
 */
#include "content/campaign/CampaignBuild.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "game/campaign/AnimationsHandler.h"
#include "game/campaign/GameManager.h"
#include "game/campaign/RainZone.h"
#include "game/campaign/SmartDoorController.h"
#include "kits/character/SoldierModel.h"
#include "kits/hudnav/HudNavigationElement.h"
#include "kits/minimap/MiniMapItem.h"

#include <cmath>

namespace fc {
namespace {

using A = CampaignArt;

// Poses the item's group in the world, so its parts can be placed as if the item stood unrotated
// at the origin.
GameObject* Root(CampaignBuild& b, const RouteItem& item) {
    GameObject* root = b.Group(item.name, b.levelRoot);
    root->transform()->SetPositionAndRotation(item.position, Quaternion::Euler(0, item.yaw, 0));
    return root;
}

AudioSource* Sound(GameObject* go, std::string_view clip, bool loop, float volume, float spatial) {
    auto* source = go->AddComponent<AudioSource>();
    source->clip = AudioLibrary::Get(clip);
    source->loop = loop;
    source->volume = volume;
    source->spatialBlend = spatial;
    // Looping sounds start by themselves; one-shots such as the gate's stay silent until something
    // plays them.
    source->playOnAwake = loop;
    return source;
}

// ---- gates ----

// A boom barrier on its own animator (bool "opn"), switched on by the level's start.
void LocalDoor(CampaignBuild& b, GameObject* gate, float width) {
    b.Solid("BoomPost", gate, PrimitiveType::Box, {-width * 0.5f - 0.4f, 0.7f, 0}, {}, {0.6f, 1.4f, 0.6f}, A::concrete);
    GameObject* pivot = b.Group("Boom", gate);
    // The pivot sits on the post, near its top, so turning it about z lifts the whole boom from
    // that end.
    pivot->transform()->SetLocalPosition({-width * 0.5f - 0.4f, 1.3f, 0});
    for (int i = 0; i < 6; ++i) {
        // Six equal stripes run from 0.3 beyond the pivot. With a width of 6 each is 1 long and
        // the centres fall at 0.8, 1.8 and so on to 5.8.
        b.Solid("Stripe", pivot, PrimitiveType::Box, {0.3f + width * (static_cast<float>(i) + 0.5f) / 6.0f, 0, 0}, {},
                {width / 6.0f, 0.22f, 0.15f}, i % 2 ? A::gateRed : Color::white);
    }
    // Built on first use and then shared by every barrier. The tracks find their target by the
    // name "Boom", so the pivot group above must keep that name.
    static const std::shared_ptr<AnimatorController> controller = [] {
        auto c = AnimatorController::Create("Barrier");
        c->AddBool("opn");
        // Each state is a single fixed pose; the visible swing comes from the 0.8 second blend
        // between them.
        c->AddState("Closed", 1.0f, true).Track("Boom", PoseProperty::LocalRotation).Key(0, Vector3(0, 0, 0));
        c->AddState("Open", 1.0f, true).Track("Boom", PoseProperty::LocalRotation).Key(0, Vector3(0, 0, 80));
        c->AddTransition("Closed", "Open").If("opn").WithDuration(0.8f);
        c->AddTransition("Open", "Closed").IfNot("opn").WithDuration(0.8f);
        return c;
    }();
    auto* animator = gate->AddComponent<Animator>();
    animator->SetRuntimeAnimatorController(controller);
    animator->SetEnabled(false);
    // The manager has one slot for this, so with several local doors the last one built is the one
    // it holds.
    b.gm->mountainBaseGate = animator;
}

void Gate(CampaignBuild& b, const RouteItem& item) {
    GameObject* gate = Root(b, item);
    // The trigger sits on the same object as the door controller, and its centre is raised by half
    // its height so that it stands on the ground.
    auto* volume = gate->AddComponent<BoxCollider>();
    volume->SetIsTrigger(true);
    volume->SetSize(item.size);
    volume->SetCenter({0, item.size.y * 0.5f, 0});
    // The opening is 4 narrower than the trigger but at least 6: a size.x of 14 gives 10, while 8
    // gives 6.
    const float width = std::max(item.size.x - 4.0f, 6.0f);
    for (float side : {-1.0f, 1.0f}) {
        // Posts stand just outside the opening: at a width of 10 their centres are at 5.35 and
        // their inner faces at 5.05.
        GameObject* post = b.Solid(side < 0 ? "PostLeft" : "PostRight", gate, PrimitiveType::Box,
                                   {side * (width * 0.5f + 0.35f), 1.75f, 0}, {}, {0.6f, 3.5f, 0.6f}, A::concrete);
        post->AddComponent<BoxCollider>();
    }
    auto* door = gate->AddComponent<SmartDoorController>();
    door->openAngle = item.openAngle;
    door->duration = item.duration;
    door->isLocalDoor = item.localDoor;
    door->gateSound = Sound(gate, "gate", false, 0.8f, 1.0f);
    if (item.localDoor) {
        LocalDoor(b, gate, width);
        // A local door has a boom instead of wings, so leftDoor and rightDoor are not assigned
        // here.
        return;
    }
    door->leftBaseX = door->leftBaseY = door->rightBaseX = door->rightBaseY = 0.0f;
    // Each wing hangs on its post and reaches to the middle; the one on the
    // +x post is the left wing as the gate is faced from its front.
    const float half = width * 0.5f;
    for (float side : {1.0f, -1.0f}) {
        GameObject* hinge = b.Group(side > 0 ? "LeftDoor" : "RightDoor", gate);
        // The hinge is the turning point and the wing is offset from it towards the middle. At a
        // width of 10 the left hinge is at x = 5 and its wing covers 0.05 to 4.95, so the closed
        // wings leave a gap of 0.1.
        hinge->transform()->SetLocalPosition({side * half, 0, 0});
        GameObject* wing = b.Solid("Wing", hinge, PrimitiveType::Box, {-side * half * 0.5f, 1.2f, 0}, {},
                                   {half - 0.1f, 1.6f, 0.12f}, A::gateRed);
        // The collider is on the wing, below the hinge, so it swings along with the door.
        wing->AddComponent<BoxCollider>();
        // Slightly deeper than the wing (0.16 against 0.12), so the white bar shows on both faces.
        b.Solid("Bar", hinge, PrimitiveType::Box, {-side * half * 0.5f, 1.2f, 0}, {}, {half - 0.1f, 0.2f, 0.16f}, Color::white);
        (side > 0 ? door->leftDoor : door->rightDoor) = hinge->transform();
    }
}

// ---- volumes ----

GameObject* Sign(CampaignBuild& b, GameObject* parent, const Vector3& at, const Color& face, float tilt) {
    // The position is local to the parent and marks the foot of the pole. A tilt of 45 turns the
    // square face into a diamond.
    GameObject* sign = b.Group("Sign", parent);
    sign->transform()->SetLocalPosition(at);
    b.Solid("Pole", sign, PrimitiveType::Cylinder, {0, 1.2f, 0}, {}, {0.12f, 1.2f, 0.12f}, A::steel);
    b.Solid("Face", sign, PrimitiveType::Box, {0, 2.7f, 0}, {0, 0, tilt}, {1.3f, 1.3f, 0.06f}, face);
    return sign;
}

void Toll(CampaignBuild& b, const RouteItem& item) {
    GameObject* toll = Root(b, item);
    // The volume starts a metre past the booth: the truck, held as its bumper
    // enters, stands by the booth.
    const Vector3 ahead = Quaternion::Euler(0, item.yaw, 0) * Vector3(0, 0, item.size.z * 0.5f + 1.0f);
    b.Volume("TollVolume", "ToolGate", toll, item.position + ahead + Vector3(0, item.size.y * 0.5f, 0), item.yaw, item.size);
    BuildTollBooth(b, item, toll);
    const float side = item.size.x * 0.5f + 2.5f;
    Sign(b, toll, {-side, 0, 6}, A::hazard, 0);
}

void MissileWarning(CampaignBuild& b, const RouteItem& item) {
    GameObject* warning = Root(b, item);
    // The box is centred on its position, so it is lifted by half its height to rest on the item's
    // ground point.
    b.Volume("MissileWarningVolume", "MissileDetectWarning", warning, item.position + Vector3(0, item.size.y * 0.5f, 0),
             item.yaw, item.size);
    Sign(b, warning, {item.size.x * 0.5f + 1.5f, 0, 0}, A::gateRed, 45);
    Sign(b, warning, {-item.size.x * 0.5f - 1.5f, 0, 0}, A::gateRed, 45);
}

// For stretches that need nothing but a trigger: the tag alone tells the game what entering it
// means.
void Plain(CampaignBuild& b, const RouteItem& item, std::string_view tag) {
    b.Volume(item.name, tag, b.levelRoot, item.position + Vector3(0, item.size.y * 0.5f, 0), item.yaw, item.size);
}

void TorqueBoost(CampaignBuild& b, const RouteItem& item) {
    GameObject* volume = b.Volume(item.name, "TorqInc", b.levelRoot, item.position + Vector3(0, item.size.y * 0.5f, 0),
                                  item.yaw, item.size);
    // A steep-climb sign beside the road (it goes with the volume).
    Sign(b, volume, {item.size.x * 0.5f + 1.5f, -item.size.y * 0.5f, 0}, A::hazard, 45);
}

// ---- rings ----

GameObject* Ring(CampaignBuild& b, const RouteItem& item) {
    GameObject* ring = Root(b, item);
    const float r = item.radius;
    const auto glow = A::Glowing(A::ringGold, 0.8f);
    // The discs lie almost flat on the road, so neither casts a shadow.
    b.Solid("Glow", ring, PrimitiveType::Cylinder, {0, 0.06f, 0}, {}, {r * 2, 0.02f, r * 2}, glow)
        ->GetComponent<MeshRenderer>()
        ->castShadows = false;
    // Lies 0.01 above the gold disc to cover its middle and leave a rim. With a radius of 4 the
    // gold is 8 across and this is 7, so the rim is 0.5 wide.
    b.Solid("Inner", ring, PrimitiveType::Cylinder, {0, 0.07f, 0}, {}, {r * 1.75f, 0.02f, r * 1.75f}, A::asphalt)
        ->GetComponent<MeshRenderer>()
        ->castShadows = false;
    b.Solid("PoleLeft", ring, PrimitiveType::Cylinder, {-r, 2.5f, 0}, {}, {0.3f, 2.5f, 0.3f}, glow);
    b.Solid("PoleRight", ring, PrimitiveType::Cylinder, {r, 2.5f, 0}, {}, {0.3f, 2.5f, 0.3f}, glow);
    b.Solid("Banner", ring, PrimitiveType::Box, {0, 4.7f, 0}, {}, {r * 2, 0.8f, 0.1f}, glow);
    // A thin volume past the middle: held as its bumper enters, the truck stands in the ring.
    const std::string volumeName = item.volumeTag == "Parking Point" ? "ParkingPoint" : "EndingPoint";
    // The volume is 3 deep and centred 3 ahead, so it begins 1.5 past the middle. Being 4 high, it
    // is raised by 2 to stand on the ground.
    const Vector3 ahead = Quaternion::Euler(0, item.yaw, 0) * Vector3(0, 2, 3.0f);
    b.Volume(volumeName, item.volumeTag, ring, item.position + ahead, item.yaw, {r * 1.5f, 4, 3.0f});
    auto* mapItem = ring->AddComponent<MiniMapItem>();
    mapItem->color = A::ringGold;
    mapItem->size = 18.0f;
    ring->AddComponent<HudNavigationElement>()->color = A::ringGold;
    return ring;
}

// ---- rain ----

GameObject* RainFall(CampaignBuild& b) {
    // Has no parent, so it is not hidden along with the level's root.
    GameObject* rain = b.Group("RainFall", nullptr);
    auto* drops = rain->AddComponent<ParticleSystem>();
    drops->main.duration = 1.0f;
    drops->main.loop = true;
    drops->main.startLifetime = 1.1f;
    // Drops start at rest and gravity alone pulls them down. In world space, those already falling
    // stay in place when the emitter moves.
    drops->main.startSpeed = 0.0f;
    drops->main.startSize = ParticleRange<float>(0.08f, 0.16f);
    drops->main.startColor = Color(0.78f, 0.85f, 0.95f, 0.7f);
    drops->main.gravityModifier = 2.0f;
    drops->main.simulationSpace = ParticleSystemSimulationSpace::World;
    // Leaves room for the steady state: 1200 a second living 1.1 seconds is about 1320 drops at
    // once.
    drops->main.maxParticles = 1400;
    drops->emission.rateOverTime = 1200.0f;
    drops->shape.shapeType = ParticleSystemShapeType::Box;
    drops->shape.boxSize = {36, 1, 36};
    // A spatial blend of 0 keeps the rain equally loud wherever the listener is.
    Sound(rain, "rain", true, 0.6f, 0.0f);
    return rain;  // on as the level loads (its particles made then); the zones switch it off
}

void Rain(CampaignBuild& b, const RouteItem& item) {
    // The first rain item makes the rainfall and later ones reuse it, so all zones switch the same
    // object.
    if (!b.rainFall) b.rainFall = RainFall(b);
    GameObject* fall = b.rainFall;
    GameObject* zone = b.Volume(item.name, "Untagged", b.levelRoot, item.position + Vector3(0, item.size.y * 0.5f, 0),
                                item.yaw, item.size);
    auto* rain = zone->AddComponent<RainZone>();
    rain->Gm = b.gm;
    rain->rainEffects = fall;
}

// ---- people ----

SoldierDef Villager(int i) {
    SoldierDef def;
    const Color shirts[] = {{0.55f, 0.25f, 0.20f}, {0.25f, 0.35f, 0.55f}, {0.70f, 0.65f, 0.50f}, {0.30f, 0.45f, 0.30f}};
    // Shirts repeat every four people and heights every three (0.92, 0.96, 1.0), so the same pair
    // comes back only after twelve.
    def.shirtColor = shirts[i % 4];
    def.trousersColor = Color(0.22f, 0.20f, 0.18f);
    def.helmet = false;
    def.vest = false;
    def.rifle = false;
    def.scale = 0.92f + 0.04f * static_cast<float>(i % 3);
    return def;
}

void Crowd(CampaignBuild& b, const RouteItem& item) {
    GameObject* crowd = Root(b, item);
    for (int i = 0; i < item.count; ++i) {
        // Three columns, a third of the width apart: with a size.x of 6 they stand at -2, 0 and 2.
        const float x = (static_cast<float>(i % 3) - 1.0f) * item.size.x / 3.0f;
        // Rows of three are spread from the back edge to the front; the integer divisions are
        // intended. Seven people give rows 0, 1 and 2, at -0.5, 0 and 0.5 of the depth. With three
        // or fewer there is one row, and the max keeps the divisor from being zero.
        const float z = (static_cast<float>(i / 3) / std::max(1.0f, static_cast<float>((item.count - 1) / 3)) - 0.5f) * item.size.z;
        GameObject* person = MakeSoldier(b.scene, Villager(i), crowd, "Villager");
        person->transform()->SetLocalPosition({x, 0, z});
        // A fixed scatter of 0 to 59 degrees that is the same on each load: the first four turn by
        // 0, 37, 14 and 51.
        person->transform()->SetLocalEulerAngles({0, -90.0f + static_cast<float>(i * 37 % 60), 0});
    }
    crowd->SetActive(false);  // the controller shows it on tier 2
    b.gm->lvl3Characters = crowd;
}

// Where a fight happens; its people come from the level's "fights" (CampaignFight.cpp).
void Fight(CampaignBuild& b, const RouteItem& item) {
    GameObject* area = Root(b, item);
    if (b.level == 4) {
        // The fight of the pass stands on a ledge of its own.
        GameObject* ledge = b.Solid("Ledge", area, PrimitiveType::Box, {0, -item.size.y * 0.5f, 0}, {}, item.size, A::rock);
        ledge->AddComponent<BoxCollider>();
    }
}

// ---- stretches ----

void StreetLights(CampaignBuild& b, const RouteItem& item) {
    GameObject* row = Root(b, item);
    // Bulbs and their lights hang under b.streetLightGlow, apart from the posts. This group takes
    // the same pose as the row, so the same local coordinates line up in both.
    GameObject* glows = b.Group(item.name + "Glow", b.streetLightGlow);
    glows->transform()->SetPositionAndRotation(item.position, Quaternion::Euler(0, item.yaw, 0));
    for (int i = 0; i < item.count; ++i) {
        // Lamps keep half a gap free at each end: four along 80 stand at -30, -10, 10 and 30.
        const float z = -item.size.z * 0.5f + item.size.z * (static_cast<float>(i) + 0.5f) / static_cast<float>(item.count);
        const float side = i % 2 ? 1.0f : -1.0f;
        const float x = side * item.size.x * 0.5f;
        b.Solid("LampPost", row, PrimitiveType::Cylinder, {x, 3.5f, z}, {}, {0.18f, 3.5f, 0.18f}, A::steel);
        // Subtracting side makes the arm and head reach inwards over the road from either edge.
        b.Solid("Arm", row, PrimitiveType::Box, {x - side * 0.8f, 6.9f, z}, {}, {1.6f, 0.12f, 0.12f}, A::steel);
        b.Solid("Head", row, PrimitiveType::Box, {x - side * 1.5f, 6.8f, z}, {}, {0.6f, 0.18f, 0.35f}, A::steel);
        GameObject* bulb = b.Solid("Bulb", glows, PrimitiveType::Sphere, {x - side * 1.5f, 6.65f, z}, {}, {0.4f, 0.2f, 0.4f},
                                   A::Glowing(A::lampGlow, 1.0f));
        auto* light = bulb->AddComponent<Light>();
        light->type = LightType::Point;
        light->range = 16.0f;
        light->intensity = 1.2f;
        light->color = A::lampGlow;
    }
}

void Bridge(CampaignBuild& b, const RouteItem& item) {
    GameObject* bridge = Root(b, item);
    const Vector3 s = item.size;
    for (float side : {-1.0f, 1.0f}) {
        // A guard rail to see, not a wall: off the deck is into the river.
        b.Solid("Railing", bridge, PrimitiveType::Box, {side * s.x * 0.5f, 0.6f, 0}, {}, {0.25f, 1.2f, s.z}, A::concrete);
        for (int i = 0; i < 3; ++i) {
            const float z = (static_cast<float>(i) - 1.0f) * s.z * 0.32f;
            // Pillars run from the deck's origin down to one below world height zero. A deck at y
            // = 6 gets pillars 7 high, centred 3.5 below it. They are placed in local space, which
            // works because the item only turns about y.
            b.Solid("Pillar", bridge, PrimitiveType::Box, {side * s.x * 0.35f, -item.position.y * 0.5f - 0.5f, z}, {},
                    {1.2f, item.position.y + 1.0f, 1.2f}, A::concrete);
        }
    }
}

void Climb(CampaignBuild& b, const RouteItem& item) {
    GameObject* climb = Root(b, item);
    // Guard posts up the climb, so the stretch reads from afar.
    for (int i = 0; i < 8; ++i) {
        // Eight pairs reach from end to end, and the item's position is the middle of the slope.
        // For 70 long and 14 high, z goes from -35 to 35 while rise goes from -7 to 7.
        const float z = -item.size.z * 0.5f + item.size.z * static_cast<float>(i) / 7.0f;
        const float rise = item.size.y * (static_cast<float>(i) / 7.0f - 0.5f);
        for (float side : {-1.0f, 1.0f}) {
            b.Solid("GuardPost", climb, PrimitiveType::Box, {side * (item.size.x * 0.5f + 0.4f), rise + 0.5f, z}, {},
                    {0.25f, 1.0f, 0.25f}, i % 2 ? A::hazard : Color::white);
        }
    }
}

}  // namespace

void BuildCampaignRoute(CampaignBuild& b) {
    for (const RouteItem& item : b.levelData.route) {
        switch (item.kind) {
            case RouteKind::Gate: Gate(b, item); break;
            case RouteKind::Toll: Toll(b, item); break;
            case RouteKind::MissileWarning: MissileWarning(b, item); break;
            case RouteKind::Rain: Rain(b, item); break;
            case RouteKind::Fail: Plain(b, item, "LvlFail"); break;
            case RouteKind::MidCutscene: Plain(b, item, "Lvl3MidAnimation"); break;
            case RouteKind::TorqueBoost: TorqueBoost(b, item); break;
            case RouteKind::Crowd: Crowd(b, item); break;
            case RouteKind::Fight: Fight(b, item); break;
            case RouteKind::StreetLights: StreetLights(b, item); break;
            case RouteKind::Bridge: Bridge(b, item); break;
            case RouteKind::Climb: Climb(b, item); break;
            case RouteKind::Ring: {
                GameObject* ring = Ring(b, item);
                if (item.endRing) {
                    // Slot 5 is kept for the ring after the fight, so it does not displace the
                    // level's ordinary ring.
                    b.rings[5] = ring;
                    b.gm->lvl3EndRing = ring;
                    ring->SetActive(false);  // after the fight
                } else {
                    // Indexed by the level being built, so a second ordinary ring in the same
                    // level would replace the first here.
                    b.rings[static_cast<std::size_t>(b.level)] = ring;
                    // The levels with a trailer show their ring once it is hitched.
                    if (b.level <= 1) ring->SetActive(false);
                }
                break;
            }
        }
    }
    // Copied once the loop has filled the slots. Levels without a ring of their own leave null
    // entries, and slot 5 is left out because lvl3EndRing already holds it.
    b.gm->parkingRing.assign(5, nullptr);
    for (int i = 0; i < 5; ++i) b.gm->parkingRing[static_cast<std::size_t>(i)] = b.rings[static_cast<std::size_t>(i)];
}

}  // namespace fc
