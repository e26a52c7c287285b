// Level 3's bank: the building (hall, meeting room, porch) from its scenery
// item, then its story from the level file's "bank": the investigation
// points with their cutscenes, the footprint trails, the friends, the fake
// bomb, the four signs on the walls with their "ShowCode" volumes, the doors
// ("BankDoor"), the meeting room's "ContinueInvestigate", the bomb on the
// meeting table, and the HUD's investigate and show-code buttons bound.
#include "content/battle/models/ModelParts.h"
#include "content/bomb/BombRig.h"
#include "content/campaign/CampaignBuild.h"
#include "content/campaign/CutsceneBuilder.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/PlayableDirector.h"
#include "engine/anim/TimelineAsset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/campaign/AnimationsHandler.h"
#include "game/campaign/GameManager.h"
#include "kits/character/SoldierController.h"
#include "kits/character/SoldierModel.h"
#include "kits/hudnav/HudNavigationElement.h"
#include "kits/joystick/HudLayout.h"
#include "kits/minimap/MiniMapItem.h"

#include <algorithm>
#include <cmath>

namespace fc {
namespace {

using A = CampaignArt;
using States = SoldierStates;

const Color sandstone{0.80f, 0.77f, 0.68f, 1.0f};
const Color marble{0.62f, 0.58f, 0.52f, 1.0f};
const Color plaster{0.70f, 0.66f, 0.58f, 1.0f};
const Color woodDark{0.36f, 0.22f, 0.12f, 1.0f};
const Color carpet{0.36f, 0.12f, 0.11f, 1.0f};
const Color vaultSteel{0.50f, 0.52f, 0.55f, 1.0f};
const Color chalk{0.92f, 0.92f, 0.88f, 1.0f};
const Color sprayRed{0.78f, 0.08f, 0.06f, 1.0f};
const Color clueGlow{1.0f, 0.82f, 0.25f, 1.0f};
const Color stepGlow{0.85f, 0.9f, 1.0f, 1.0f};

// The layout of the building, in its own frame (floor middle at 0, front towards -z).
struct Layout {
    float w, d, h;
    static constexpr float wall = 0.4f;
    static constexpr float doorHalf = 1.8f;
    static constexpr float doorHeight = 4.2f;
    float front() const { return -d * 0.5f + 4.0f; }  // the front wall, behind the porch
    float partition() const { return d * 0.5f - 12.0f; }  // the meeting room's wall
    float meetingDoorLeft() const { return w * 0.2f; }
    float meetingDoorRight() const { return w * 0.2f + 3.4f; }
    float meetingDoorX() const { return (meetingDoorLeft() + meetingDoorRight()) * 0.5f; }
};

Layout LayoutOf(const Vector3& size) { return {size.x, size.z, size.y}; }

GameObject* Box(CampaignBuild& b, const char* name, GameObject* parent, const Vector3& centre, const Vector3& size,
                const Color& colour, bool solid) {
    GameObject* go = b.Solid(name, parent, PrimitiveType::Box, centre, {}, size, colour);
    if (solid) go->AddComponent<BoxCollider>();
    return go;
}

// A wall from x0 to x1 (or z0 to z1) with its bottom at y0.
void WallX(CampaignBuild& b, GameObject* parent, float x0, float x1, float z, float y0, float y1) {
    if (x1 - x0 < 0.05f || y1 - y0 < 0.05f) return;
    Box(b, "Wall", parent, {(x0 + x1) * 0.5f, (y0 + y1) * 0.5f, z}, {x1 - x0, y1 - y0, Layout::wall}, plaster, true);
}
void WallZ(CampaignBuild& b, GameObject* parent, float x, float z0, float z1, float height) {
    Box(b, "Wall", parent, {x, height * 0.5f, (z0 + z1) * 0.5f}, {Layout::wall, height, z1 - z0}, plaster, true);
}

// A wall across x with a doorway from `left` to `right`.
void WallWithDoor(CampaignBuild& b, GameObject* parent, const Layout& l, float z, float left, float right) {
    const float half = l.w * 0.5f;
    WallX(b, parent, -half, left, z, 0.0f, l.h);
    WallX(b, parent, right, half, z, 0.0f, l.h);
    WallX(b, parent, left, right, z, Layout::doorHeight, l.h);
}

void Lamp(CampaignBuild& b, GameObject* parent, const Vector3& at, float range) {
    GameObject* lamp = b.Solid("CeilingLamp", parent, PrimitiveType::Sphere, at, {}, {0.5f, 0.25f, 0.5f},
                               A::Glowing(A::lampGlow, 1.0f));
    lamp->GetComponent<MeshRenderer>()->castShadows = false;
    auto* light = lamp->AddComponent<Light>();
    light->type = LightType::Point;
    light->range = range;
    light->intensity = 0.7f;
    light->color = A::lampGlow;
}

void Facade(CampaignBuild& b, GameObject* bank, const Layout& l) {
    const float z0 = -l.d * 0.5f;
    b.Solid("Porch", bank, PrimitiveType::Box, {0, 0.02f, z0 + 2.0f}, {}, {l.w * 0.6f, 0.04f, 4.0f}, A::concrete)
        ->GetComponent<MeshRenderer>()
        ->castShadows = false;
    for (int i = 0; i < 6; ++i) {
        const float x = (static_cast<float>(i) - 2.5f) * l.w * 0.11f;
        if (std::fabs(x) < Layout::doorHalf + 1.0f) continue;  // the way in stays clear
        b.Solid("Column", bank, PrimitiveType::Cylinder, {x, l.h * 0.5f, z0 + 1.2f}, {}, {0.9f, l.h * 0.5f, 0.9f},
                Color(0.90f, 0.88f, 0.80f))
            ->AddComponent<BoxCollider>();
    }
    b.Solid("PorchRoof", bank, PrimitiveType::Box, {0, l.h + 0.2f, z0 + 2.0f}, {}, {l.w * 0.7f, 0.4f, 4.2f}, A::roof);
    b.Solid("Pediment", bank, PrimitiveType::Box, {0, l.h + 1.0f, z0 + 1.2f}, {}, {l.w * 0.7f, 1.2f, 1.0f},
            Color(0.85f, 0.82f, 0.72f));
    b.Solid("Plaque", bank, PrimitiveType::Box, {0, Layout::doorHeight + 1.6f, l.front() - 0.25f}, {}, {6.0f, 1.0f, 0.1f},
            A::ringGold);
    // The bank's lamps by the door, lit at night.
    GameObject* lights = b.Group("BankLights", bank);
    for (float x : {-Layout::doorHalf - 1.6f, Layout::doorHalf + 1.6f}) {
        GameObject* lamp = b.Solid("Lamp", lights, PrimitiveType::Sphere, {x, 3.6f, l.front() - 0.5f}, {}, {0.6f, 0.6f, 0.6f},
                                   A::Glowing(A::lampGlow, 1.0f));
        auto* light = lamp->AddComponent<Light>();
        light->type = LightType::Point;
        light->range = 14.0f;
        light->intensity = 1.5f;
        light->color = A::lampGlow;
    }
    lights->SetActive(false);
    b.gm->bankLightFolder = lights;
    // Windows down the sides; the meeting room's light up at night.
    for (float side : {-1.0f, 1.0f}) {
        for (float z = l.front() + 4.0f; z < l.partition() - 1.0f; z += 6.0f) {
            b.Solid("Window", bank, PrimitiveType::Box, {side * (l.w * 0.5f + 0.03f), 4.0f, z}, {}, {0.06f, 2.4f, 2.0f},
                    A::windowDark);
        }
    }
    GameObject* meeting = b.Group("MeetingRoomLights", bank);
    b.Solid("MeetingWindow", meeting, PrimitiveType::Box, {l.w * 0.5f + 0.05f, 4.0f, (l.partition() + l.d * 0.5f) * 0.5f}, {},
            {0.06f, 2.4f, 8.0f}, A::Glowing(A::windowLit, 1.0f));
    meeting->SetActive(false);
    b.gm->meetingRoomLights = meeting;
}

void Shell(CampaignBuild& b, GameObject* bank, const Layout& l) {
    const float half = l.w * 0.5f, back = l.d * 0.5f, front = l.front();
    GameObject* shell = b.Group("Shell", bank);
    b.Solid("Floor", shell, PrimitiveType::Box, {0, 0.01f, (front + back) * 0.5f}, {}, {l.w, 0.02f, back - front}, marble)
        ->GetComponent<MeshRenderer>()
        ->castShadows = false;
    b.Solid("Carpet", shell, PrimitiveType::Box, {0, 0.025f, (l.partition() + back) * 0.5f}, {},
            {l.w - 1.0f, 0.02f, back - l.partition() - 1.0f}, carpet)
        ->GetComponent<MeshRenderer>()
        ->castShadows = false;
    WallZ(b, shell, -half + Layout::wall * 0.5f, front, back, l.h);
    WallZ(b, shell, half - Layout::wall * 0.5f, front, back, l.h);
    WallX(b, shell, -half, half, back - Layout::wall * 0.5f, 0.0f, l.h);
    WallWithDoor(b, shell, l, front + Layout::wall * 0.5f, -Layout::doorHalf, Layout::doorHalf);
    WallWithDoor(b, shell, l, l.partition(), l.meetingDoorLeft(), l.meetingDoorRight());
    Box(b, "Roof", shell, {0, l.h + 0.2f, (front + back) * 0.5f}, {l.w + 0.6f, 0.4f, back - front + 0.6f}, A::roof, true);
    // The hall's lamps and the meeting room's, always lit inside.
    for (float x : {-l.w * 0.3f, 0.0f, l.w * 0.3f}) {
        for (float z : {front + 5.0f, l.partition() - 6.0f}) Lamp(b, shell, {x, l.h - 0.4f, z}, 16.0f);
    }
    Lamp(b, shell, {l.meetingDoorX(), l.h - 0.4f, (l.partition() + back) * 0.5f}, 14.0f);
}

// What the hall and the meeting room hold.
void Furniture(CampaignBuild& b, GameObject* bank, const Layout& l) {
    GameObject* props = b.Group("Furniture", bank);
    // The tellers' counter across the hall's back, its glass screen above.
    const float counterZ = l.partition() - 4.0f;
    Box(b, "TellerCounter", props, {-l.w * 0.16f, 0.55f, counterZ}, {l.w * 0.42f, 1.1f, 1.0f}, woodDark, true);
    b.Solid("CounterTop", props, PrimitiveType::Box, {-l.w * 0.16f, 1.13f, counterZ}, {}, {l.w * 0.42f + 0.1f, 0.06f, 1.1f},
            marble);
    b.Solid("CounterScreen", props, PrimitiveType::Box, {-l.w * 0.16f, 1.7f, counterZ + 0.3f}, {}, {l.w * 0.42f, 1.0f, 0.04f},
            Color(0.6f, 0.75f, 0.8f, 0.35f));
    for (float x : {-l.w * 0.3f, l.w * 0.3f}) {
        Box(b, "Bench", props, {x, 0.25f, l.front() + 1.0f}, {3.0f, 0.5f, 0.8f}, woodDark, true);
    }
    // The meeting room: a long table and its chairs.
    const float tableZ = (l.partition() + l.d * 0.5f) * 0.5f + 0.6f;
    const float tableX = l.meetingDoorX() + 1.5f;
    Box(b, "MeetingTable", props, {tableX, 0.39f, tableZ}, {7.0f, 0.78f, 2.6f}, woodDark, true);
    for (int i = 0; i < 4; ++i) {
        for (float side : {-1.0f, 1.0f}) {
            const float x = tableX - 2.6f + 1.75f * static_cast<float>(i);
            GameObject* chair = Box(b, "Chair", props, {x, 0.25f, tableZ + side * 1.8f}, {0.6f, 0.5f, 0.6f}, A::steel, true);
            b.Solid("Back", chair, PrimitiveType::Box, {0, 1.2f, side * 0.45f}, {}, {1.0f, 1.6f, 0.12f}, A::steel);
        }
    }
    b.Solid("Screen", props, PrimitiveType::Box, {tableX, 2.6f, l.d * 0.5f - Layout::wall - 0.05f}, {}, {4.0f, 2.2f, 0.06f},
            A::windowDark);
}

// ---- the story's pieces ----

struct BankBuild {
    CampaignBuild& b;
    const CampaignBankData& levelData;
    Layout layout;
    GameObject* bank;
    GameObject* story;  // inside the bank: what the blast takes with it
    GameManager& gm;
    GameObject* subtitles;  // the cutscenes' lines go here

    Vector3 World(const Vector3& local) const { return bank->transform()->TransformPoint(local); }
    Quaternion Facing(float yaw) const { return bank->transform()->rotation() * Quaternion::Euler(0, yaw, 0); }
    static Vector3 Ahead(const CampaignBankSpot& spot, float metres) {
        return spot.position + Quaternion::Euler(0, spot.yaw, 0) * Vector3(0, 0, metres);
    }
};

GameObject* Receiver(CampaignBuild& b) { return b.gm->gameObject(); }

// A stand-in soldier for a cutscene or a friend, at a pose in the bank's frame.
GameObject* Mate(BankBuild& k, GameObject* parent, const char* name, const Vector3& at, float yaw, float tint) {
    SoldierDef def;
    def.shirtColor = Shade(def.shirtColor, tint);
    GameObject* mate = MakeSoldier(k.b.scene, def, parent, name);
    mate->transform()->SetPositionAndRotation(k.World(at), k.Facing(yaw));
    return mate;
}

Animator* AnimatorOf(GameObject* soldier) { return soldier->GetComponent<Animator>(); }

Vector3 LookEuler(const Vector3& from, const Vector3& to) { return Quaternion::LookRotation(to - from).eulerAngles(); }

// One camera gliding from `from` to `to` over the whole cutscene, looking at
// `lookA` then `lookB` (world space: the bank's cutscenes stand at the origin).
CutsceneTable::Shot Glide(double end, const Vector3& from, const Vector3& lookA, const Vector3& to, const Vector3& lookB) {
    CutsceneTable::Shot shot;
    shot.end = end;
    shot.from = from;
    shot.fromEuler = LookEuler(from, lookA);
    shot.to = to;
    shot.toEuler = LookEuler(to, lookB);
    return shot;
}

CutsceneTable::Move Walk(GameObject* who, double start, double end, const Vector3& from, const Vector3& to) {
    const Vector3 heading = LookEuler(from, to);
    return {who->transform(), start, end, from, heading, to, heading};
}

// A stand-in the cutscene switches on while it plays.
GameObject* Cast(BankBuild& k, const char* name, const Vector3& at, float yaw, float tint) {
    GameObject* mate = Mate(k, k.b.levelRoot, name, at, yaw, tint);
    mate->SetActive(false);
    return mate;
}

// The bank's cutscenes: under the level, their lines on the bank's subtitle canvas, their cues to the controller.
Cutscene Build(BankBuild& k, const CutsceneTable& table) {
    CutsceneBuilder builder(k.b.scene, k.b.ui);
    return builder.Build(table, k.b.levelRoot, Receiver(k.b), k.subtitles);
}

// An object the cutscene leaves switched on when it stops.
void ShowFromEnd(Cutscene& cutscene, GameObject* object, double from) {
    if (!object) return;
    ActivationTrack& track = cutscene.timeline->AddActivationTrack(object);
    track.AddClip(from, cutscene.timeline->duration());
    track.postPlayback = ActivationPostPlayback::Active;
}

// Footprints along a path (world points), left and right in turn.
GameObject* Trail(CampaignBuild& b, std::string_view name, GameObject* parent, const std::vector<Vector3>& path) {
    GameObject* trail = b.Group(name, parent);
    const auto material = A::Glowing(stepGlow, 0.6f);
    int n = 0;
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        const Vector3 a{path[i].x, 0.0f, path[i].z}, c{path[i + 1].x, 0.0f, path[i + 1].z};
        const Vector3 d = c - a;
        const float length = d.magnitude();
        if (length < 0.1f) continue;
        const Quaternion heading = Quaternion::LookRotation(d);
        for (float s = 0.4f; s < length; s += 0.8f, ++n) {
            const Vector3 side = heading * Vector3(n % 2 ? 0.16f : -0.16f, 0.04f, 0.0f);
            GameObject* step = b.Solid("Step", trail, PrimitiveType::Box, {}, {}, {0.15f, 0.02f, 0.3f}, material);
            step->transform()->SetPositionAndRotation(a + d * (s / length) + side, heading);
            step->GetComponent<MeshRenderer>()->castShadows = false;
        }
    }
    trail->SetActive(false);
    return trail;
}

// ---- doors ----

std::shared_ptr<AnimatorController> DoorController() {
    static const std::shared_ptr<AnimatorController> controller = [] {
        auto c = AnimatorController::Create("BankDoor");
        c->AddBool("Open");
        AnimatorState& closed = c->AddState("Closed", 1.0f, true);
        closed.Track("LeftWing", PoseProperty::LocalRotation).Key(0.0f, {0, 0, 0});
        closed.Track("RightWing", PoseProperty::LocalRotation).Key(0.0f, {0, 0, 0});
        AnimatorState& open = c->AddState("Open", 0.7f, false);
        open.Track("LeftWing", PoseProperty::LocalRotation, KeyInterpolation::Smooth).Key(0.0f, {0, 0, 0}).Key(1.0f, {0, -100, 0});
        open.Track("RightWing", PoseProperty::LocalRotation, KeyInterpolation::Smooth).Key(0.0f, {0, 0, 0}).Key(1.0f, {0, 100, 0});
        c->AddTransition("Closed", "Open").If("Open").WithDuration(0.0f);
        c->AddTransition("Open", "Closed").IfNot("Open").WithDuration(0.6f);
        return c;
    }();
    return controller;
}

// A double door in a doorway of the bank's frame at (x, z), the "BankDoor"
// volume reaching out on both sides; the wings swing inwards (+z).
GameObject* Door(BankBuild& k, const char* name, float x, float z, float halfWidth) {
    CampaignBuild& b = k.b;
    GameObject* door = b.Volume(name, "BankDoor", k.story, k.World({x, 0, z}), k.bank->transform()->eulerAngles().y,
                                {halfWidth * 2.0f + 1.6f, 3.0f, 6.0f});
    door->GetComponent<BoxCollider>()->SetCenter({0, 1.5f, 0});
    for (float side : {-1.0f, 1.0f}) {
        GameObject* hinge = b.Group(side < 0 ? "LeftWing" : "RightWing", door);
        hinge->transform()->SetLocalPosition({side * halfWidth, 0, 0.1f});
        b.Solid("Wing", hinge, PrimitiveType::Box, {-side * halfWidth * 0.5f, Layout::doorHeight * 0.5f, 0}, {},
                {halfWidth - 0.04f, Layout::doorHeight - 0.05f, 0.1f}, A::bark);
        b.Solid("Handle", hinge, PrimitiveType::Box, {-side * (halfWidth - 0.25f), 1.1f, -0.08f}, {}, {0.06f, 0.3f, 0.06f},
                A::ringGold);
    }
    auto* animator = door->AddComponent<Animator>();
    animator->SetRuntimeAnimatorController(DoorController());
    return door;
}

// ---- investigation points ----

// The thing each point investigates, by its place in the order.
struct PointLook {
    float propAhead;  // metres from the point to the thing
    const char* line;
};
PointLook PointLookOf(std::size_t i) {
    switch (i) {
        case 0: return {1.6f, "The tills are forced and empty, and the alarm wires are cut."};
        case 1: return {2.45f, "The vault is shut tight. They did not come for the money."};
        case 2: return {2.3f, "Wires under the table lead to the meeting room."};
        default: return {1.6f, "More footprints: somebody searched here in a hurry."};
    }
}

void PointProp(BankBuild& k, std::size_t i, const CampaignBankSpot& spot) {
    CampaignBuild& b = k.b;
    GameObject* prop = b.Group(spot.name + "Object", k.story);
    prop->transform()->SetPositionAndRotation(k.World(BankBuild::Ahead(spot, PointLookOf(i).propAhead)), k.Facing(spot.yaw));
    if (i == 0) {
        // A till on the counter, its drawer pulled out.
        b.Solid("Till", prop, PrimitiveType::Box, {0, 1.3f, 0}, {}, {0.5f, 0.3f, 0.4f}, A::steel);
        b.Solid("Drawer", prop, PrimitiveType::Box, {0, 1.2f, -0.35f}, {}, {0.45f, 0.1f, 0.35f}, A::steel);
        b.Solid("CutWire", prop, PrimitiveType::Box, {0.3f, 1.22f, -0.1f}, {0, 30, 0}, {0.02f, 0.02f, 0.5f}, sprayRed);
    } else if (i == 1) {
        GameObject* vault = b.Solid("VaultDoor", prop, PrimitiveType::Cylinder, {0, 1.8f, 0}, {90, 0, 0}, {3.0f, 0.15f, 3.0f},
                                    vaultSteel);
        b.Solid("Wheel", vault, PrimitiveType::Cylinder, {0, -1.0f, 0}, {}, {0.4f, 0.6f, 0.4f}, A::chrome);
    } else if (i == 2) {
        Box(b, "Table", prop, {0, 0.4f, 0}, {2.6f, 0.8f, 1.3f}, woodDark, true);
        b.Solid("Wires", prop, PrimitiveType::Box, {0.2f, 0.03f, 1.6f}, {0, 20, 0}, {0.03f, 0.03f, 2.4f}, sprayRed);
    } else {
        b.Solid("Papers", prop, PrimitiveType::Box, {0, 0.02f, 0}, {0, 25, 0}, {0.6f, 0.02f, 0.4f}, chalk);
    }
}

// A point: its "Investigate" volume with its minimap item and HUD marker;
// only the first is offered at the start.
MiniMapItem* Point(BankBuild& k, std::size_t i, const CampaignBankSpot& spot) {
    CampaignBuild& b = k.b;
    GameObject* point = b.Volume(spot.name, "Investigate", k.story, k.World(spot.position), spot.yaw, {2.6f, 2.5f, 2.6f});
    auto* volume = point->GetComponent<BoxCollider>();
    volume->SetCenter({0, 1.25f, 0});
    volume->SetEnabled(i == 0);
    auto* item = point->AddComponent<MiniMapItem>();
    item->color = A::hazard;
    item->SetEnabled(false);
    point->AddComponent<HudNavigationElement>()->SetEnabled(false);
    PointProp(k, i, spot);
    return item;
}

// The cutscene of a point: a stand-in steps up and looks the thing over while
// the camera closes in; its end hands back to the soldier (and the last one
// shows the way to the meeting room).
GameObject* PointCutscene(BankBuild& k, std::size_t i, const CampaignBankSpot& spot, bool last, GameObject* trail3,
                          GameObject* meetingVolume) {
    constexpr double end = 4.5;
    const PointLook look = PointLookOf(i);
    const Vector3 from = k.World(spot.position), near = k.World(BankBuild::Ahead(spot, look.propAhead - 0.9f));
    const Vector3 thing = k.World(BankBuild::Ahead(spot, look.propAhead) + Vector3(0, 1.2f, 0));
    const Quaternion facing = k.Facing(spot.yaw);
    GameObject* mate = Cast(k, ("Investigator" + std::to_string(i)).c_str(), spot.position, spot.yaw, 1.0f);
    CutsceneTable t;
    t.name = "InvestigationCutscene" + std::to_string(i);
    t.duration = end;
    t.shots = {Glide(end, from + facing * Vector3(2.4f, 2.4f, -2.6f), thing, near + facing * Vector3(-1.2f, 1.7f, -1.0f), thing)};
    t.shows = {{mate, 0.0, end}};
    t.moves = {Walk(mate, 0.0, 1.4, from, near)};
    t.animations = {{AnimatorOf(mate), 0.0, std::string(States::Walk), 0.1f},
                    {AnimatorOf(mate), 1.4, std::string(States::Idle), 0.25f}};
    t.lines = {{0.3, end, look.line}};
    t.cues = {{end - 0.05, "NextPointToInvestigate", {}}, {end - 0.05, "DisableInvestigationAnimationFolders", {}}};
    Cutscene cutscene = Build(k, t);
    if (last) {
        // The way on: footprints to the meeting room, the hint, the friend's volume.
        for (GameObject* shown : {trail3, meetingVolume, k.gm.lvl4GoToFriendPanel.get()}) ShowFromEnd(cutscene, shown, end - 0.3);
    }
    return cutscene.root;
}

// ---- the friends and the fake bomb ----

// The friends get out with the soldier and go in ahead of him: one to search
// the hall, one on to the meeting room.
void BankEntering(BankBuild& k) {
    constexpr double end = 7.0;
    const Layout& l = k.layout;
    CutsceneTable t;
    t.name = "BankEnteringAnimation";
    t.duration = end;
    const float offsets[] = {-0.8f, 0.8f};
    for (int i = 0; i < 2; ++i) {
        const Vector3 outside{offsets[i], 0, -l.d * 0.5f - 6.0f}, doorIn{offsets[i], 0, l.front() + 2.0f};
        const Vector3 target = i == 0 ? k.levelData.searchingFriend.position : Vector3(l.meetingDoorX(), 0, l.partition() - 1.5f);
        GameObject* mate = Cast(k, i == 0 ? "FriendA" : "FriendB", outside, 0.0f, 0.9f);
        t.shows.push_back({mate, 0.0, end});
        t.moves.push_back(Walk(mate, 0.0, 4.0, k.World(outside), k.World(doorIn)));
        t.moves.push_back(Walk(mate, 4.0, 6.5, k.World(doorIn), k.World(target)));
        t.animations.push_back({AnimatorOf(mate), 0.0, std::string(States::Walk), 0.1f});
        t.animations.push_back({AnimatorOf(mate), 6.5, std::string(States::Idle), 0.2f});
    }
    t.cues = {{end - 0.05, "Lvl4BankEnteringAnimatinEnd", {}}};
    k.gm.lvl4BankEnteringAnimationFolder = Build(k, t).root;
}

GameObject* FakeBombModel(BankBuild& k) {
    CampaignBuild& b = k.b;
    GameObject* fake = b.Group("FakeBombInvestigation", k.story);
    fake->transform()->SetPositionAndRotation(k.World(k.levelData.fakeBomb.position), k.Facing(k.levelData.fakeBomb.yaw));
    b.Solid("Case", fake, PrimitiveType::Box, {0, 0.18f, 0}, {}, {0.7f, 0.36f, 0.45f}, Color(0.25f, 0.2f, 0.15f));
    b.Solid("Clock", fake, PrimitiveType::Cylinder, {0, 0.38f, 0}, {}, {0.28f, 0.03f, 0.28f}, chalk);
    b.Solid("Hand", fake, PrimitiveType::Box, {0.04f, 0.41f, 0}, {0, 40, 0}, {0.1f, 0.01f, 0.015f}, A::tyre);
    b.Solid("Wire", fake, PrimitiveType::Box, {-0.2f, 0.37f, 0}, {}, {0.02f, 0.02f, 0.3f}, sprayRed);
    auto* item = fake->AddComponent<MiniMapItem>();
    item->color = A::gateRed;
    item->SetEnabled(false);
    fake->AddComponent<HudNavigationElement>()->SetEnabled(false);
    return fake;
}

// The friend finds a bomb: black for a moment, then a look at it, and it is a
// clock in a case. Meanwhile the soldier and his controls are out of the way;
// its end gives them back with point 2's markers.
void FakeBombCutscene(BankBuild& k, GameObject* fake) {
    constexpr double end = 6.0;
    const CampaignPose& at = k.levelData.fakeBomb;
    // Beside the case, turned to it, in view of the shot.
    const Vector3 beside = at.position + Quaternion::Euler(0, at.yaw, 0) * Vector3(1.2f, 0, -0.9f);
    const Vector3 toCase = at.position - beside;
    GameObject* mate = Cast(k, "FriendAtTheBomb", beside, std::atan2(toCase.x, toCase.z) * 57.29578f, 0.9f);
    AnimatorOf(mate)->SetBool(SoldierParameters::Aim, true);  // his rifle on the case
    const Vector3 bomb = k.World(at.position + Vector3(0, 0.3f, 0));
    const Quaternion facing = k.Facing(at.yaw);
    CutsceneTable t;
    t.name = "FakeBombAnimation";
    t.duration = end;
    // From the case's far side, the friend kneeling behind it.
    t.shots = {Glide(end, bomb + facing * Vector3(3.2f, 2.4f, 2.6f), bomb, bomb + facing * Vector3(2.2f, 1.7f, 2.0f), bomb)};
    t.shows = {{mate, 0.0, end}, {k.b.handler->blackPanel.get(), 0.0, 0.4}};
    t.lines = {{0.6, end, "A bomb? No: an alarm clock in a case. A decoy."}};
    t.cues = {{end - 0.05, "Lvl4FakeBombAnimationEnd", {}}};
    Cutscene cutscene = Build(k, t);
    // Out of the way while it plays (a track without clips), back as they were when it stops.
    const TpsCharacterThings& s = k.gm.tpsCharacterThings;
    if (s.tpsCharacter) cutscene.timeline->AddActivationTrack(s.tpsCharacter->gameObject());
    if (s.tpsCanvas) cutscene.timeline->AddActivationTrack(s.tpsCanvas->gameObject());
    k.gm.lvl4FakeBombAnimation = cutscene.root;
    k.gm.lvl4FakeBombInvestigation = fake;
}

// ---- the signs on the walls ----

// A clue: the sign on the wall, always there, and its "ShowCode" volume in
// front of it, whose first child (the clue object) lights the sign up when found.
void Clue(BankBuild& k, const CampaignBankSpot& spot) {
    CampaignBuild& b = k.b;
    GameObject* volume = b.Volume(spot.name, "ShowCode", k.story, k.World(spot.position), spot.yaw, {2.4f, 2.5f, 2.4f});
    volume->GetComponent<BoxCollider>()->SetCenter({0, 1.25f, 0});
    const Vector3 onWall{0, 1.7f, 1.36f};
    GameObject* clue = b.Group("Clue", volume);
    clue->transform()->SetLocalPosition(onWall);
    const auto glow = A::Glowing(clueGlow, 1.4f);
    for (int e = 0; e < 4; ++e) {
        const bool vertical = e < 2;
        const float s = e % 2 ? 1.0f : -1.0f;
        b.Solid("Frame", clue, PrimitiveType::Box, vertical ? Vector3(s * 0.55f, 0, -0.03f) : Vector3(0, s * 0.55f, -0.03f), {},
                vertical ? Vector3(0.06f, 1.16f, 0.02f) : Vector3(1.16f, 0.06f, 0.02f), glow);
    }
    auto* light = b.Group("Light", clue)->AddComponent<Light>();
    light->transform()->SetLocalPosition({0, 0, -0.8f});
    light->type = LightType::Point;
    light->range = 4.0f;
    light->intensity = 1.6f;
    light->color = clueGlow;
    // While the clue shows, the soldier's camera is off: the clue's own view of the sign.
    GameObject* eye = b.Group("ClueCamera", clue);
    eye->transform()->SetLocalPosition({0.6f, 0.1f, -2.4f});
    eye->transform()->SetLocalEulerAngles(LookEuler({0.6f, 0.1f, -2.4f}, {0, 0, 0}));
    auto* camera = eye->AddComponent<Camera>();
    camera->fieldOfView = 50.0f;
    camera->nearClipPlane = 0.1f;
    camera->depth = 4.0f;
    clue->SetActive(false);
    // The sign itself: a chalk square with a red mark, on the wall.
    GameObject* sign = b.Group(spot.name + "Sign", k.story);
    sign->transform()->SetPositionAndRotation(volume->transform()->TransformPoint(onWall), k.Facing(spot.yaw));
    b.Solid("Chalk", sign, PrimitiveType::Box, {0, 0, 0.0f}, {}, {0.9f, 0.9f, 0.02f}, chalk);
    b.Solid("Mark", sign, PrimitiveType::Box, {0, 0, -0.015f}, {0, 0, 45}, {0.8f, 0.1f, 0.01f}, sprayRed);
    b.Solid("Mark", sign, PrimitiveType::Box, {0, 0, -0.015f}, {0, 0, -45}, {0.8f, 0.1f, 0.01f}, sprayRed);
}

// The camera's flash while a digit is revealed.
void CodeShowEffect(CampaignBuild& b) {
    GameObject* canvas = HudLayout::Canvas(b.scene, "CameraCodeShowEffect", 24);
    RectTransform* flash = b.ui.Fill("Flash", canvas);
    b.ui.Paint(flash->gameObject(), Color(1.0f, 0.95f, 0.8f, 0.35f))->raycastTarget = false;
    canvas->SetActive(false);
    b.gm->lvl4CameraCodeShowEffect = canvas;
}

// ---- the meeting room and the bomb ----

struct BombParts {
    GameObject* root = nullptr;
    GameObject* defuseScene = nullptr;
    GameObject* bomb = nullptr;
};

// The ending after a defusal: from outside, the soldier and his friends come
// out of the bank; its view stays behind the result.
GameObject* Ending(BankBuild& k) {
    constexpr double end = 6.0;
    const Layout& l = k.layout;
    CutsceneTable t;
    t.name = "BankEnding";
    t.duration = end;
    for (int i = 0; i < 3; ++i) {
        const float o = static_cast<float>(i - 1);
        const Vector3 in{o, 0, l.front() - 1.0f}, out{o * 1.6f, 0, -l.d * 0.5f - 7.0f};
        GameObject* mate = Cast(k, i == 1 ? "EndingSoldier" : "EndingFriend", in, 180.0f, 0.9f + 0.05f * static_cast<float>(i));
        t.shows.push_back({mate, 0.0, end});
        t.moves.push_back(Walk(mate, 0.0, 5.0, k.World(in), k.World(out)));
        t.animations.push_back({AnimatorOf(mate), 0.0, std::string(States::Walk), 0.1f});
        t.animations.push_back({AnimatorOf(mate), 5.0, std::string(States::Idle), 0.3f});
    }
    const Vector3 door = k.World({0, 2.5f, l.front()});
    t.shots = {Glide(end, k.World({6, 2.2f, -l.d * 0.5f - 10.0f}), door, k.World({9, 4.0f, -l.d * 0.5f - 20.0f}), door)};
    t.lines = {{1.0, end, "Defused. The city sleeps on, none the wiser."}};
    return Build(k, t).root;
}

BombParts Bomb(BankBuild& k, GameObject* friends, GameObject* ending) {
    CampaignBuild& b = k.b;
    GameManager& gm = k.gm;
    GameObject* ruin = b.Group("BankExplode", b.levelRoot);
    ruin->transform()->SetPositionAndRotation(k.bank->transform()->position(), k.bank->transform()->rotation());
    for (int i = 0; i < 9; ++i) {
        const float x = static_cast<float>(i % 3 - 1) * 12.0f, z = static_cast<float>(i / 3 - 1) * 10.0f;
        b.Solid("Rubble", ruin, PrimitiveType::Box, {x, 1.0f + static_cast<float>(i % 2), z}, {8.0f * i, 25.0f * i, 6.0f},
                {7.0f, 2.0f + static_cast<float>(i % 3), 5.0f}, A::concrete);
    }
    ruin->SetActive(false);
    BombWiring wiring;
    wiring.bombParent = k.bank;
    wiring.position = k.World(k.levelData.bomb.position);
    wiring.rotation = k.Facing(k.levelData.bomb.yaw);
    wiring.code = b.levelData.bombCode;  // the one code the clues show and the ad reveals
    wiring.countdownSeconds = k.levelData.countdown;
    wiring.bankOriginal = k.bank;
    wiring.bankExplode = ruin;
    wiring.friends = friends;
    wiring.endingFolder = ending;
    Ref<GameManager> target = b.gm;
    wiring.level.completeFn = [target] {
        if (target) target->CompleteFn();
    };
    wiring.level.failFn = [target] {
        if (target) target->FailFn();
    };
    wiring.level.isPaused = [target] { return target && target->isPause; };
    wiring.level.showCodeWithAdBton = gm.showCodeWithAdBton;
    const BombRig rig = BuildBombRig(b.scene, wiring);
    // The bomb scene begins at the end of the meeting room's cutscene: until then the rig waits switched off.
    for (GameObject* part : {rig.root, rig.defuseScene, rig.bomb}) {
        if (part) part->SetActive(false);
    }
    return {rig.root, rig.defuseScene, rig.bomb};
}

// The friend shows the bomb on the meeting table; at its end the bomb scene
// begins (it stops there, so its camera gives way to the bomb's).
void ContinueInvestigation(BankBuild& k, const BombParts& bomb) {
    constexpr double end = 5.0;
    const Layout& l = k.layout;
    const Vector3 target = k.World(k.levelData.bomb.position + Vector3(0, 0.15f, 0));
    CutsceneTable t;
    t.name = "ContinueInvestigateFolder";
    t.duration = end;
    t.shots = {Glide(end, k.World({l.meetingDoorX(), 2.6f, l.partition() - 1.5f}), target,
                     target + k.Facing(k.levelData.bomb.yaw) * Vector3(0.4f, 0.9f, -1.4f), target)};
    t.lines = {{0.5, end, "Here is the real one, thirty seconds on its clock. The code!"}};
    t.cues = {{end - 0.05, "BombDefuseStart", {}}};
    Cutscene cutscene = Build(k, t);
    for (GameObject* part : {bomb.root, bomb.defuseScene, bomb.bomb}) ShowFromEnd(cutscene, part, end - 0.1);
    cutscene.director->extrapolationMode = DirectorWrapMode::None;
    k.gm.lvl4ContinueInvestigateFolder = cutscene.root;
}

GameObject* MeetingVolume(BankBuild& k) {
    const CampaignPose& at = k.levelData.meetingFriend;
    // Between him and the door: 1.4 m behind him as he faces the table.
    const Vector3 before = at.position + Quaternion::Euler(0, at.yaw, 0) * Vector3(0, 0, -1.4f);
    GameObject* volume = k.b.Volume("ContinueInvestigate", "ContinueInvestigate", k.story, k.World(before), at.yaw,
                                    {2.6f, 2.5f, 2.6f});
    volume->GetComponent<BoxCollider>()->SetCenter({0, 1.25f, 0});
    volume->AddComponent<MiniMapItem>()->color = A::ringGold;
    volume->AddComponent<HudNavigationElement>();
    volume->SetActive(false);
    return volume;
}

void BindButtons(GameManager& gm) {
    Ref<GameManager> target = &gm;
    if (Button* investigate = gm.lvl4InvestigateBton ? gm.lvl4InvestigateBton->GetComponent<Button>() : nullptr) {
        investigate->onClick.AddListener([target] {
            if (target) target->StartInvestigateBtonFn();
        });
    }
    if (Button* code = gm.showCodeWithAdBton ? gm.showCodeWithAdBton->GetComponent<Button>() : nullptr) {
        code->onClick.AddListener([target] {
            if (target) target->ShowCodeWithADFn();
        });
    }
}

}  // namespace

void BuildBankBuilding(CampaignBuild& b, const SceneryItem& item, GameObject* parent) {
    GameObject* bank = b.Group(item.name.empty() ? "Bank" : item.name, parent);
    bank->transform()->SetPositionAndRotation(item.position, Quaternion::Euler(0, item.yaw, 0));
    const Layout l = LayoutOf(item.size);
    Facade(b, bank, l);
    Shell(b, bank, l);
    Furniture(b, bank, l);
    b.bank = bank;
    b.bankSize = item.size;
}

void BuildCampaignBank(CampaignBuild& b) {
    if (!b.levelData.bank || !b.bank) return;
    BankBuild k{b, *b.levelData.bank, LayoutOf(b.bankSize), b.bank, b.Group("BankStory", b.bank), *b.gm, nullptr};
    k.subtitles = b.ui.Fill("Lines", HudLayout::Canvas(b.scene, "BankSubtitles", 25))->gameObject();
    GameManager& gm = *b.gm;
    gm.bombCode = b.levelData.bombCode;
    const Layout& l = k.layout;

    Door(k, "FrontDoor", 0.0f, l.front() + Layout::wall * 0.5f, Layout::doorHalf);
    Door(k, "MeetingRoomDoor", l.meetingDoorX(), l.partition(), (l.meetingDoorRight() - l.meetingDoorLeft()) * 0.5f);

    // The trails: from where the soldier gets out to the first point; from the
    // last point to the friend in the meeting room.
    const auto& points = k.levelData.points;
    Vector3 start = k.World({0, 0, -l.d * 0.5f - 6.0f});
    if (gm.lvl4PlayerBankPos) start = gm.lvl4PlayerBankPos->position();
    gm.lvl4FootStepBank = Trail(b, "FootStepBank", b.levelRoot,
                                {start, k.World({0, 0, l.front() - 2.0f}), k.World({0, 0, l.front() + 2.0f}),
                                 k.World(points.front().position)});
    GameObject* trail3 =
        Trail(b, "FootStep3", b.levelRoot,
              {k.World(points.back().position), k.World({l.meetingDoorX(), 0, l.partition() - 1.5f}),
               k.World({l.meetingDoorX(), 0, l.partition() + 1.5f}), k.World(k.levelData.meetingFriend.position)});
    gm.lvl4FootStep3 = trail3;
    GameObject* meetingVolume = MeetingVolume(k);

    gm.lvl4InvestigationObjects.clear();
    gm.lvl4InvestigationAnimations.clear();
    for (std::size_t i = 0; i < points.size(); ++i) {
        gm.lvl4InvestigationObjects.emplace_back(Point(k, i, points[i]));
        gm.lvl4InvestigationAnimations.emplace_back(
            PointCutscene(k, i, points[i], i + 1 == points.size(), trail3, meetingVolume));
    }
    for (const CampaignBankSpot& clue : k.levelData.clues) Clue(k, clue);
    CodeShowEffect(b);

    BankEntering(k);
    GameObject* searching = Mate(k, k.story, "FriendSearching", k.levelData.searchingFriend.position,
                                 k.levelData.searchingFriend.yaw, 0.9f);
    AnimatorOf(searching)->SetBool(SoldierParameters::Aim, true);
    searching->SetActive(false);
    gm.lvl4FriendSearching = searching;
    FakeBombCutscene(k, FakeBombModel(k));

    GameObject* friends = b.Group("BankFriends", k.story);
    Mate(k, friends, "MeetingRoomFriend", k.levelData.meetingFriend.position, k.levelData.meetingFriend.yaw, 0.85f);
    const BombParts bomb = Bomb(k, friends, Ending(k));
    ContinueInvestigation(k, bomb);
    BindButtons(gm);
}

}  // namespace fc
