/*
 * Builds the boot camp part of a campaign level and adapts the intro's cutscene table to it. Both
 * entry points return at once when the level data has no boot camp. The course, its volumes and
 * the platoon are laid out from lane and loop data, and most of what is built is handed to the
 * shared AnimationsHandler, whose fields the later drill logic reads. The soldier is made first,
 * because the drill camera and HUD attach to its controller. Volumes, props, notices and controls
 * start hidden or disabled. The table gets camera shots of the same lanes and platoon, and cues
 * that start, halt and pause things.
 */
#include "content/campaign/CampaignBuild.h"
#include "content/campaign/CutsceneBuilder.h"

#include "content/menu/MenuArt.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/campaign/AnimationsHandler.h"
#include "game/campaign/GameManager.h"
#include "game/campaign/TpsCharacter.h"
#include "kits/character/FollowCamera.h"
#include "kits/character/SoldierModel.h"
#include "kits/character/StarterController.h"
#include "kits/joystick/HudLayout.h"
#include "kits/joystick/Joystick.h"
#include "kits/waypoints/WaypointFollower.h"

#include <algorithm>
#include <cmath>

namespace fc {
namespace {

using A = CampaignArt;

constexpr Color lineWhite{0.92f, 0.92f, 0.88f, 1.0f};
constexpr Color wireGrey{0.55f, 0.56f, 0.58f, 1.0f};
constexpr Color postBrown{0.36f, 0.26f, 0.16f, 1.0f};
constexpr Color hurdleRed{0.78f, 0.16f, 0.12f, 1.0f};
// The wire frames reach this high: a jump (1.2 m) cannot clear them.
constexpr float wireTop = 2.3f;
// The drill soldier's capsule: standing 1.9 m, a ball of 0.25 m when prone.
constexpr float soldierRadius = 0.25f;

// Where a lane's point `along` metres from its start and `across` to its right lies.
Vector3 LanePoint(const BootCampLane& lane, float along, float across, float up = 0.0f) {
    // The offset is turned by the lane's yaw and then added to its start. The start's own height
    // is dropped, so `up` is measured from y = 0 and not from where the soldier stands.
    const Quaternion heading = Quaternion::Euler(0, lane.yaw, 0);
    Vector3 ground = lane.start;
    ground.y = 0.0f;
    return ground + heading * Vector3(across, up, along);
}

// The new object carries the position and the turn, so parts put under it use plain local
// coordinates: x across the lane, z along it.
GameObject* Placed(CampaignBuild& b, std::string_view name, GameObject* parent, const Vector3& at, float yaw) {
    GameObject* go = b.Group(name, parent);
    go->transform()->SetPositionAndRotation(at, Quaternion::Euler(0, yaw, 0));
    return go;
}

// ---- the course ----

void LaneStrip(CampaignBuild& b, GameObject* parent, const BootCampLane& lane, std::string_view name) {
    GameObject* strip = Placed(b, name, parent, LanePoint(lane, 0, 0), lane.yaw);
    // The heights are layered so that no two faces lie in one plane: the track's top is at 0.02,
    // the side lines' at 0.035, and the start and finish lines' at 0.036 where they cross the side
    // lines.
    b.Solid("Track", strip, PrimitiveType::Box, {0, 0.01f, lane.length * 0.5f}, {}, {lane.width, 0.02f, lane.length}, A::earth);
    for (float side : {-0.5f, 0.5f}) {
        b.Solid("Line", strip, PrimitiveType::Box, {side * lane.width, 0.025f, lane.length * 0.5f}, {},
                {0.12f, 0.02f, lane.length}, lineWhite);
    }
    b.Solid("StartLine", strip, PrimitiveType::Box, {0, 0.026f, 0.6f}, {}, {lane.width, 0.02f, 0.2f}, lineWhite);
    b.Solid("FinishLine", strip, PrimitiveType::Box, {0, 0.026f, lane.finish}, {}, {lane.width, 0.02f, 0.3f}, A::hazard);
}

// A bar across the lane on two posts; its one solid box is what the soldier runs into.
void Hurdles(CampaignBuild& b, GameObject* parent, const BootCampLane& lane, const BootCampHurdles& hurdles) {
    for (std::size_t i = 0; i < hurdles.at.size(); ++i) {
        const float h = hurdles.height;
        GameObject* hurdle = Placed(b, "Hurdle" + std::to_string(i), parent, LanePoint(lane, hurdles.at[i], 0), lane.yaw);
        // The tag sits on the same object as the collider, so whatever touches the box can read it
        // straight from the object that was hit.
        hurdle->SetTag("Obstacle");
        auto* box = hurdle->AddComponent<BoxCollider>();
        // The box reaches from the ground to the hurdle's height: a height of 1.0 gives a centre
        // at 0.5 and a span of 0 to 1.0. There is no gap under the bar for a prone soldier.
        box->SetSize({lane.width, h, 0.16f});
        box->SetCenter({0, h * 0.5f, 0});
        for (float side : {-0.5f, 0.5f}) {
            b.Solid("Post", hurdle, PrimitiveType::Box, {side * lane.width, h * 0.5f, 0}, {}, {0.1f, h, 0.1f}, postBrown);
        }
        // Five equal pieces centred at -2 to 2 widths fill the lane exactly: a 2 m lane has 0.4 m
        // pieces centred at -0.8 to 0.8. Even pieces are red, so both ends are red.
        for (int stripe = 0; stripe < 5; ++stripe) {
            const float w = lane.width / 5.0f;
            b.Solid("Bar", hurdle, PrimitiveType::Box, {(static_cast<float>(stripe) - 2.0f) * w, h - 0.08f, 0}, {},
                    {w, 0.14f, 0.08f}, stripe % 2 ? lineWhite : hurdleRed);
        }
    }
}

// Strands from `low` up to the frame's top between two posts: a prone soldier
// crawls under, a standing one walks into the frame and a jump does not clear it.
void WireFrames(CampaignBuild& b, GameObject* parent, const BootCampLane& lane, const BootCampWires& wires) {
    // Counts on across the spans, so that frame names do not repeat when a lane has several wired
    // stretches.
    int index = 0;
    for (const BootCampWires::Span& span : wires.spans) {
        // The small tolerance keeps the last frame when repeated float additions land just past
        // the span's end. A span of 4 to 10 with spacing 1.5 gives five frames, at 4, 5.5, 7, 8.5
        // and 10. The spacing must be above zero, or the loop never ends.
        for (float d = span.from; d <= span.to + 1e-3f; d += wires.spacing) {
            GameObject* frame = Placed(b, "WireFrame" + std::to_string(index++), parent, LanePoint(lane, d, 0), lane.yaw);
            auto* box = frame->AddComponent<BoxCollider>();
            // The solid part starts at `low`, not at the ground. With low = 0.5 the box is 1.8
            // high and centred at 1.4, so it spans 0.5 to 2.3. Raising or lowering `low` therefore
            // moves both the visible strands and the gap the crawl needs.
            box->SetSize({lane.width, wireTop - wires.low, 0.12f});
            box->SetCenter({0, 0.5f * (wireTop + wires.low), 0});
            for (float side : {-0.5f, 0.5f}) {
                b.Solid("Post", frame, PrimitiveType::Cylinder, {side * (lane.width + 0.2f), wireTop * 0.5f, 0}, {},
                        {0.09f, wireTop * 0.5f, 0.09f}, postBrown);
            }
            // Quarter steps give five strands, the first at `low` and the last at the top: 0.5,
            // 0.95, 1.4, 1.85 and 2.3 for low = 0.5. `low` must stay under wireTop, because the
            // step shrinks to nothing as the two meet.
            for (float y = wires.low; y <= wireTop + 1e-3f; y += (wireTop - wires.low) / 4.0f) {
                b.Solid("Strand", frame, PrimitiveType::Box, {0, y, 0}, {0, 0, 0}, {lane.width + 0.4f, 0.025f, 0.025f}, wireGrey);
            }
            // The barbs: short crossed ticks along the lowest strand, what the crawl keeps under.
            for (int k = 0; k < 7; ++k) {
                const float x = (static_cast<float>(k) / 6.0f - 0.5f) * lane.width;
                b.Solid("Barb", frame, PrimitiveType::Box, {x, wires.low, 0}, {0, 0, 45}, {0.09f, 0.02f, 0.02f}, wireGrey);
            }
        }
    }
}

// The drill's volumes: "RespawnOnTrack" along both sides of the lane, its "Finish" across it.
GameObject* LaneVolumes(CampaignBuild& b, const BootCampLane& lane, std::string_view name, std::string_view finishName) {
    GameObject* group = b.Group(name, nullptr);
    const float sideWidth = 2.0f;
    for (float side : {-1.0f, 1.0f}) {
        // Half the lane, half the volume and a 0.15 m margin put the inner face just outside the
        // painted line. On a 3 m lane the centre is at 2.65 and the volume covers 1.65 to 3.65,
        // while the lane ends at 1.5, so brushing the line does not count as leaving.
        const float across = side * (0.5f * lane.width + 0.5f * sideWidth + 0.15f);
        // The extra 4 m of length carries each side volume 2 m past both ends of the lane, which
        // closes the way round its corners.
        b.Volume(std::string(side < 0 ? "RespawnLeft" : "RespawnRight"), "RespawnOnTrack", group,
                 LanePoint(lane, 0.5f * lane.length, across, 1.5f), lane.yaw, {sideWidth, 3.0f, lane.length + 4.0f});
    }
    // The volume is 1 m deep and centred half a metre past the finish, so its near face stands
    // right on the finish line.
    b.Volume(finishName, "Finish", group, LanePoint(lane, lane.finish + 0.5f, 0, 1.5f), lane.yaw, {lane.width, 3.0f, 1.0f});
    // Each lane's volumes stay off until their own drill is switched on, so one drill's finish or
    // sides cannot fire during the other or during the intro.
    group->SetActive(false);
    return group;
}

// ---- the props ----

void Prop(CampaignBuild& b, GameObject* parent, const BootCampProp& p) {
    // A kind that matches no branch below still leaves an empty placed object named after it, with
    // nothing to see.
    GameObject* go = Placed(b, p.kind, parent, p.position, p.yaw);
    if (p.kind == "crate") {
        b.Solid("Box", go, PrimitiveType::Box, {0, 0.4f, 0}, {}, {0.8f, 0.8f, 0.8f}, A::bark);
    } else if (p.kind == "tyres") {
        // A cylinder's middle size is half its height, so each tyre is 0.24 thick and the three
        // sit flush with centres at 0.12, 0.36 and 0.60.
        for (int i = 0; i < 3; ++i) {
            b.Solid("Tyre", go, PrimitiveType::Cylinder, {0, 0.12f + 0.24f * static_cast<float>(i), 0}, {},
                    {0.9f, 0.12f, 0.9f}, A::tyre);
        }
    } else if (p.kind == "bench") {
        b.Solid("Seat", go, PrimitiveType::Box, {0, 0.45f, 0}, {}, {2.0f, 0.08f, 0.4f}, A::bark);
        for (float x : {-0.8f, 0.8f}) b.Solid("Leg", go, PrimitiveType::Box, {x, 0.22f, 0}, {}, {0.08f, 0.44f, 0.36f}, A::bark);
    } else if (p.kind == "cone") {
        b.Solid("Cone", go, PrimitiveType::Cylinder, {0, 0.25f, 0}, {}, {0.3f, 0.25f, 0.3f}, A::hazard);
    } else if (p.kind == "barrel") {
        b.Solid("Drum", go, PrimitiveType::Cylinder, {0, 0.45f, 0}, {}, {0.6f, 0.45f, 0.6f}, A::oliveDark);
    } else if (p.kind == "sign") {
        b.Solid("Pole", go, PrimitiveType::Box, {0, 1.0f, 0}, {}, {0.1f, 2.0f, 0.1f}, postBrown);
        b.Solid("Board", go, PrimitiveType::Box, {0, 1.9f, 0}, {}, {1.4f, 0.6f, 0.05f}, A::hazard);
    }
}

// ---- the platoon ----

// `points` moved `offset` metres to the left of the way round (corners along their bisectors).
std::vector<Vector3> OffsetLoop(const std::vector<Vector3>& points, float offset) {
    const std::size_t n = points.size();
    std::vector<Vector3> out(n);
    // Gives the flat unit vector to the left of the edge that leaves corner `from`; heading along
    // +z, that is -x. The modulo makes the last corner's edge run back to the first.
    auto left = [&](std::size_t from) {
        Vector3 d = points[(from + 1) % n] - points[from];
        d.y = 0.0f;
        d = d.normalized();
        return Vector3(-d.z, 0.0f, d.x);
    };
    for (std::size_t i = 0; i < n; ++i) {
        const Vector3 a = left((i + n - 1) % n), c = left(i);
        // Dividing the sum of both edges' left vectors by 1 + a·c keeps each edge exactly `offset`
        // from the old one. On a straight a·c is 1 and the corner moves by `offset`; at a right
        // angle it is 0 and the corner moves by about 1.41 times that. The floor of 0.2 keeps a
        // near U-turn from throwing the corner far out: the shift stays below about 3.2 times
        // `offset`.
        const float k = 1.0f + Vector3::Dot(a, c);
        out[i] = points[i] + (a + c) * (offset / std::max(k, 0.2f));
    }
    return out;
}

float Perimeter(const std::vector<Vector3>& loop) {
    float total = 0.0f;
    // The modulo adds the closing edge from the last corner to the first. An empty loop gives 0.
    for (std::size_t i = 0; i < loop.size(); ++i) total += Vector3::Distance(loop[i], loop[(i + 1) % loop.size()]);
    return total;
}

// The point `distance` metres round the loop, the corner it heads for next and its heading.
struct LoopPlace {
    Vector3 at;
    std::size_t next = 0;
    float yaw = 0.0f;
};

LoopPlace AlongLoop(const std::vector<Vector3>& loop, float distance) {
    const float total = Perimeter(loop);
    // The doubled fmod also brings negative distances into the loop: on a 40 m loop, -3 becomes 37
    // and 43 becomes 3. The loop needs corners and a length above zero, since a remainder by zero
    // is not a number.
    distance = std::fmod(std::fmod(distance, total) + total, total);
    for (std::size_t i = 0; i < loop.size(); ++i) {
        const Vector3 a = loop[i], c = loop[(i + 1) % loop.size()];
        const float length = Vector3::Distance(a, c);
        // Each edge passed takes its length off the distance. On a 10 m square, 25 m leaves 5 m on
        // the third edge, so the place is its middle and the next corner is 3. The last edge is
        // taken whatever is left, which absorbs rounding in the summed lengths.
        if (distance <= length || i + 1 == loop.size()) {
            const Vector3 d = c - a;
            return {Vector3::Lerp(a, c, length > 0 ? distance / length : 0.0f), (i + 1) % loop.size(),
                    std::atan2(d.x, d.z) * Mathf::Rad2Deg};
        }
        distance -= length;
    }
    return {loop.front(), 0, 0.0f};
}

std::vector<Ref<GameObject>> Platoon(CampaignBuild& b, const BootCampPlatoon& p) {
    GameObject* group = b.Group("Candidates", nullptr);
    GameObject* routes = b.Group("Routes", group);
    std::vector<Ref<GameObject>> candidates;
    // The length of the undisplaced loop is the yardstick that both the starting places and the
    // speeds of all files are scaled by. It must be above zero.
    const float middle = Perimeter(p.points);
    SoldierDef def;
    def.vest = false;  // recruits: no kit yet
    for (int f = 0; f < p.files; ++f) {
        // Centres the files on the given path: three files 1 m apart get -1, 0 and 1, four get
        // -1.5 to 1.5. Positive is to the left, so file 0 marches on the far right.
        const float offset = (static_cast<float>(f) - 0.5f * static_cast<float>(p.files - 1)) * p.spacing;
        const std::vector<Vector3> loop = OffsetLoop(p.points, offset);
        const float perimeter = Perimeter(loop);
        GameObject* route = b.Group("File" + std::to_string(f), routes);
        // One set of corner objects serves every man of the file; only the order in which he
        // visits them differs.
        std::vector<Ref<Transform>> corners;
        for (std::size_t i = 0; i < loop.size(); ++i) {
            corners.emplace_back(Placed(b, "Corner" + std::to_string(i), route, loop[i], 0)->transform());
        }
        for (int r = 0; r < p.ranks; ++r) {
            // Abreast: the same share of the way round on every file's loop.
            const float share = (static_cast<float>(p.ranks - r) * p.spacing) / middle;
            const LoopPlace place = AlongLoop(loop, share * perimeter);
            // Numbers run across a rank, while the returned list is filled file by file: with
            // three files it begins 0, 3, 6. An index in the list is therefore not the number in
            // the name.
            const int number = r * p.files + f;
            GameObject* man = MakeSoldier(b.scene, def, group, "Candidate" + std::to_string(number));
            man->transform()->SetPositionAndRotation(place.at, Quaternion::Euler(0, place.yaw, 0));
            auto* follower = man->AddComponent<WaypointFollower>();
            // The list is rotated to begin with the corner ahead of the man. Starting every list
            // at corner 0 would send those already past it back across the ground.
            for (std::size_t k = 0; k < corners.size(); ++k) follower->points.push_back(corners[(place.next + k) % corners.size()]);
            follower->loop = true;
            // A longer loop is walked faster in proportion, so all files complete a lap in the
            // same time and the ranks stay together. At 1.5 m/s on a 60 m middle loop, a 64 m file
            // walks at 1.6.
            follower->speed = p.speed * perimeter / middle;
            follower->turnRate = p.turnRate;
            follower->SetEnabled(false);  // the intro sets them marching
            candidates.emplace_back(man);
        }
    }
    return candidates;
}

// ---- the drill soldier ----

struct DrillSoldier {
    GameObject* root = nullptr;
    StarterController* legs = nullptr;
    TpsCharacter* reactions = nullptr;
};

GameObject* RespawnParticles(CampaignBuild& b, GameObject* parent) {
    GameObject* go = b.Group("RespawnParticles", parent);
    go->transform()->SetLocalPosition({0, 0.1f, 0});
    // Pitched -90 degrees, the emitter's forward axis points up, so the cone sprays upwards from
    // the soldier's feet.
    go->transform()->SetLocalEulerAngles({-90, 0, 0});
    auto* fx = go->AddComponent<ParticleSystem>();
    fx->main.duration = 1.0f;
    fx->main.loop = false;
    fx->main.startLifetime = 0.9f;
    fx->main.startSpeed = ParticleRange<float>(1.5f, 3.0f);
    fx->main.startSize = ParticleRange<float>(0.12f, 0.3f);
    fx->main.startColor = Color(0.55f, 0.85f, 1.0f, 0.9f);
    fx->main.maxParticles = 80;
    // With no steady rate, the single burst of 60 at time zero is the whole effect. The cap of 80
    // leaves room for the full burst.
    fx->emission.rateOverTime = 0.0f;
    fx->emission.bursts.push_back({0.0f, 60});
    fx->shape.angle = 35.0f;
    fx->render.additive = true;
    go->SetActive(false);
    return go;
}

DrillSoldier Soldier(CampaignBuild& b, const BootCampLane& lane) {
    DrillSoldier s;
    s.root = Placed(b, "DrillSoldier", nullptr, lane.start, lane.yaw);
    auto* controller = s.root->AddComponent<CharacterController>();
    // The controller and the trigger capsule start with the same radius, height and centre, taken
    // from the handler's standing values. Keep the two in step, so that what stops the soldier and
    // what detects him begin as one shape.
    controller->SetRadius(soldierRadius);
    controller->SetHeight(AnimationsHandler::standingHeight);
    controller->SetCenter({0, AnimationsHandler::standingCenterY, 0});
    // The handler sizes this one with the controller; as a trigger it stops nothing itself.
    auto* capsule = s.root->AddComponent<CapsuleCollider>();
    capsule->SetIsTrigger(true);
    capsule->SetRadius(soldierRadius);
    capsule->SetHeight(AnimationsHandler::standingHeight);
    capsule->SetCenter({0, AnimationsHandler::standingCenterY, 0});
    // The model is made before the controller component is filled in, because its Animator and
    // transform are what the controller drives.
    GameObject* model = MakeSoldier(b.scene, SoldierDef{}, s.root, "DrillSoldierMesh");
    s.legs = s.root->AddComponent<StarterController>();
    s.legs->moveSpeed = AnimationsHandler::standingSpeed;
    s.legs->animator = model->GetComponent<Animator>();
    s.legs->model = model->transform();
    s.reactions = s.root->AddComponent<TpsCharacter>();
    s.reactions->Gm = b.gm;
    s.reactions->animationsHandler = b.handler;
    GameObject* ring = b.Solid("RespawnRing", s.root, PrimitiveType::Cylinder, {0, 0.05f, 0}, {}, {1.6f, 0.03f, 1.6f},
                               A::Glowing(Color(0.45f, 0.8f, 1.0f), 1.2f));
    ring->SetActive(false);
    s.reactions->respawnRing = ring;
    // From here on the handler can reach the soldier's controller, colliders, transform and
    // particles. It must already exist in the build state, as it is used without a check.
    AnimationsHandler& h = *b.handler;
    h.thirdPersonController = s.legs;
    h.characterController = controller;
    h.tpsCapsuleCollider = capsule;
    h.tpsCharacterForCutScene = s.root->transform();
    h.respawnParticles = RespawnParticles(b, s.root);
    return s;
}

// The drill's own camera, on while the player has the soldier.
GameObject* DrillControls(CampaignBuild& b, const DrillSoldier& s, const BootCampLane& lane) {
    GameObject* group = b.Group("DrillControls", nullptr);
    GameObject* view = b.Group("DrillCamera", group);
    view->SetTag("MainCamera");
    auto* camera = view->AddComponent<Camera>();
    camera->fieldOfView = 55.0f;
    camera->farClipPlane = 600.0f;
    camera->depth = 10.0f;  // over the cutscene's shots while the drill runs
    view->AddComponent<AudioListener>();  // the truck's camera and its listener wait meanwhile
    auto* follow = view->AddComponent<FollowCamera>();
    follow->target = s.root->transform();
    follow->yaw = lane.yaw;
    // Closes the link in the other direction: the camera follows the soldier, and the soldier's
    // controller gets the camera's transform. That is why the soldier has to be built first.
    s.legs->cameraTransform = view->transform();
    group->SetActive(false);
    return group;
}

// ---- the drill's HUD ----

std::shared_ptr<AnimatorController> HintPulse() {
    // Built on the first call and shared by every pulsing button after that. The first and last
    // keys are equal, so the pulse can repeat without a jump in size.
    static std::shared_ptr<AnimatorController> pulse = [] {
        auto c = AnimatorController::Create("HintPulse");
        c->AddState("Pulse", 0.9f, true)
            .Track("Face", PoseProperty::LocalScale, KeyInterpolation::Smooth)
            .Key(0.0f, {1, 1, 1})
            .Key(0.5f, {1.22f, 1.22f, 1.22f})
            .Key(1.0f, {1, 1, 1});
        return c;
    }();
    return pulse;
}

void Pulsing(GameObject* button) {
    auto* a = button->AddComponent<Animator>();
    a->SetRuntimeAnimatorController(HintPulse());
    a->SetEnabled(false);  // each drill starts its own hint
}

// Returns the panel hidden, so the caller only has to store it and give it a button; showing it is
// left to whoever holds the pointer.
GameObject* Notice(CampaignBuild& b, std::string_view name, GameObject* canvas, std::string_view title,
                   std::string_view text, Vector2 offset) {
    RectTransform* box = b.ui.At(name, canvas, {0.5f, 0.5f}, offset, {620, 230});
    b.ui.Paint(box->gameObject(), MenuArt::panel, MenuArt::Plate());
    b.ui.LabelAt("Title", box->gameObject(), {0.5f, 1.0f}, {0, -40}, {580, 50}, title, 34, MenuArt::amber);
    Text* body = b.ui.LabelAt("Text", box->gameObject(), {0.5f, 0.5f}, {0, 10}, {580, 80}, text, 22, MenuArt::sand);
    body->SetHorizontalOverflow(HorizontalWrapMode::Wrap);
    box->gameObject()->SetActive(false);
    return box->gameObject();
}

// The instruction's button hands the controls over: the HUD comes up.
void StartButton(CampaignBuild& b, GameObject* instruction, std::string_view name) {
    Button* go = b.ui.MakeButton(name, instruction, {0.5f, 0.0f}, {0, 45}, {220, 64}, "START", MenuWidgets::Style::Primary, 28);
    Ref<GameObject> panel = instruction;
    Ref<GameManager> gm = b.gm;
    // The click may come long after the build, so the listener holds Refs by value and tests them
    // each time instead of keeping the build state, which it captures nothing of.
    go->onClick.AddListener([panel, gm] {
        if (panel) panel->SetActive(false);
        if (gm && gm->tpsCharacterThings.tpsCanvas) gm->tpsCharacterThings.tpsCanvas->SetEnabled(true);
    });
}

void DrillHud(CampaignBuild& b, const DrillSoldier& s) {
    AnimationsHandler& h = *b.handler;
    GameManager& gm = *b.gm;
    const OnFootHud& foot = b.footHud;
    GameObject* canvas = HudLayout::Canvas(b.scene, "DrillCanvas", 15);
    RectTransform* red = b.ui.Fill("RedPanel", canvas);
    // The tint covers the whole canvas. Without turning its raycast target off, it would take the
    // touches meant for the joystick and buttons while it shows.
    b.ui.Paint(red->gameObject(), Color(0.85f, 0.05f, 0.03f, 0.38f), nullptr, false)->raycastTarget = false;
    red->gameObject()->SetActive(false);
    h.redPanel = red->gameObject();
    RectTransform* lane = b.ui.At("StayInLinePanel", canvas, {0.5f, 1.0f}, {0, -110}, {520, 70});
    b.ui.Paint(lane->gameObject(), MenuArt::panel, MenuArt::Plate())->raycastTarget = false;
    b.ui.Label("Text", lane->gameObject(), "STAY IN YOUR LANE", 30, MenuArt::alert);
    lane->gameObject()->SetActive(false);
    h.stayInLinePanel = lane->gameObject();
    h.jumpOverObstacleInstruction = Notice(b, "JumpInstruction", canvas, "JUMPING DRILL",
                                           "Run down your lane and JUMP each hurdle. A hurdle hit costs a heart; "
                                           "five and you are out. Leave the lane and you start again.",
                                           {0, 40});
    // The notice is read back from the handler's field, so the assignment above has to come first.
    StartButton(b, h.jumpOverObstacleInstruction.get(), "JumpStartButton");
    h.crawlingInstruction = Notice(b, "CrawlInstruction", canvas, "CRAWLING DRILL",
                                   "Go PRONE and crawl under the wire to the end of your lane. Stand up past the "
                                   "wire; nobody walks through it.",
                                   {0, 40});
    StartButton(b, h.crawlingInstruction.get(), "CrawlStartButton");

    // The on-foot HUD drives the drill soldier.
    s.legs->moveJoystick = foot.moveJoystick;
    Ref<StarterController> legs = s.legs;
    foot.jump->onClick.AddListener([legs] {
        if (legs) legs->Jump();
    });
    Ref<AnimationsHandler> handler = b.handler;
    // One listener makes both calls, which fixes their order within a press; two separate
    // listeners would leave it to the order of registration.
    foot.prone->onClick.AddListener([handler] {
        if (!handler) return;
        handler->ProneBtonSet();
        handler->ToogleCharacterCollider();
    });
    foot.weaponSwitch->onClick.AddListener([handler] {
        if (handler) handler->WeaponSwitchReset();
    });
    Pulsing(foot.jump->gameObject());
    Pulsing(foot.prone->gameObject());
    h.weaponSwitchBton = foot.weaponSwitch->gameObject();
    // Without a marker folder the handler keeps its present list. With one, the list is rebuilt in
    // child order, so the order of the children in the scene sets the order of the hearts.
    if (GameObject* markers = gm.tpsCharacterThings.healthImagesFolder.get()) {
        h.healthImages.clear();
        for (int i = 0; i < markers->transform()->childCount(); ++i) {
            h.healthImages.emplace_back(markers->transform()->GetChild(i)->gameObject());
        }
    }
}

}  // namespace

void BuildCampaignBootCamp(CampaignBuild& b) {
    // Leaves the handler's drill fields untouched for levels without a camp. Past this point the
    // handler, the game manager and the on-foot HUD must already be in the build state.
    if (!b.levelData.bootCamp) return;
    const BootCampData& camp = *b.levelData.bootCamp;
    AnimationsHandler& h = *b.handler;
    GameObject* course = b.Group("BootCamp", nullptr);
    LaneStrip(b, course, camp.jumpingLane, "JumpingLane");
    LaneStrip(b, course, camp.crawlingLane, "CrawlingLane");
    Hurdles(b, course, camp.jumpingLane, camp.hurdles);
    WireFrames(b, course, camp.crawlingLane, camp.wires);
    h.triggerJumping = LaneVolumes(b, camp.jumpingLane, "JumpingDrill", "JumpingFinish");
    h.triggerCrawling = LaneVolumes(b, camp.crawlingLane, "CrawlingDrill", "CrawlingFinish");
    GameObject* props = b.Group("TrainingProps", nullptr);
    for (const BootCampProp& p : camp.props) Prop(b, props, p);
    props->SetActive(false);
    h.traningProbs = props;
    GameObject* poses = b.Group("DrillPoses", nullptr);
    // The start poses use the lane's start as given, with its height, unlike the course pieces,
    // which LanePoint sets out from y = 0.
    h.jumpingStartPos = Placed(b, "JumpingStartPos", poses, camp.jumpingLane.start, camp.jumpingLane.yaw)->transform();
    h.crawlingStartPos = Placed(b, "CrawlingStartPos", poses, camp.crawlingLane.start, camp.crawlingLane.yaw)->transform();
    h.Lvl1ArmyCandidates = Platoon(b, camp.platoon);
    // The soldier begins on the jumping lane, and the drill camera below takes its yaw from the
    // same lane.
    const DrillSoldier soldier = Soldier(b, camp.jumpingLane);
    h.tpsCharacterMain = DrillControls(b, soldier, camp.jumpingLane);
    DrillHud(b, soldier);
}

// A look (yaw, pitch) from `eye` at `target`.
Vector3 Looking(const Vector3& eye, const Vector3& target) {
    const Vector3 d = target - eye;
    const float flat = std::hypot(d.x, d.z);
    // Pitch is negated because a positive x angle looks down. From 3.2 m up at a point 0.5 m high
    // and 20.6 m away, the drop of 2.7 gives a pitch of about 7.5 degrees.
    return {-std::atan2(d.y, flat) * Mathf::Rad2Deg, std::atan2(d.x, d.z) * Mathf::Rad2Deg, 0.0f};
}

// Beside a lane's start, gliding up it, looking down the lane at its obstacles.
CutsceneTable::Shot LaneShot(const BootCampLane& lane, double start, double end, float side) {
    // `side` is -1 for the left of the lane and 1 for the right. The eye glides from 6 m behind
    // the start to 4 m past it while the point looked at moves from 14 to 24 m, so the view stays
    // ahead of the camera.
    const Vector3 eyeA = LanePoint(lane, -6.0f, side * 5.0f, 3.2f), eyeB = LanePoint(lane, 4.0f, side * 4.5f, 2.6f);
    const Vector3 lookA = LanePoint(lane, 14.0f, 0.0f, 0.5f), lookB = LanePoint(lane, 24.0f, 0.0f, 0.5f);
    return {start, end, eyeA, Looking(eyeA, lookA), eyeB, Looking(eyeB, lookB), 50.0f, 44.0f};
}

// From outside the parade ground's loop, beside the column marching round it
// (it set off at the intro's start), keeping up with it.
CutsceneTable::Shot PlatoonShot(const BootCampPlatoon& platoon, double start, double end) {
    Vector3 middle;
    for (const Vector3& p : platoon.points) middle += p;
    middle = middle / static_cast<float>(platoon.points.size());
    const float head = static_cast<float>(platoon.ranks) * platoon.spacing;
    // Half the column's length, from the leading rank back to its middle. With 5 ranks 1.2 m apart
    // the head is at 6 m and the middle 2.4 m behind it, at 3.6 m. This must match the spacing
    // Platoon uses, or the camera aims beside the men.
    const float centreBehind = 0.5f * static_cast<float>(platoon.ranks - 1) * platoon.spacing;
    auto view = [&](double t, float height, float reach, Vector3& eye, Vector3& euler) {
        // The middle loop is walked at exactly the platoon's speed, so the column's place follows
        // from the intro time alone. This holds only while the march cue stays at time zero.
        const Vector3 column = AlongLoop(platoon.points, head - centreBehind + platoon.speed * static_cast<float>(t)).at;
        Vector3 out = column - middle;
        out.y = 0.0f;
        out = out.normalized();
        eye = column + out * reach + Vector3(0, height, 0);
        euler = Looking(eye, column + Vector3(0, 1.0f, 0));
    };
    CutsceneTable::Shot shot{start, end, {}, {}, {}, {}, 55.0f, 48.0f};
    // The two poses are worked out for one second inside each end of the shot: a shot from 44 to
    // 56 uses the column's places at 45 and 55.
    view(start + 1.0, 6.0f, 11.0f, shot.from, shot.fromEuler);
    view(end - 1.0, 4.5f, 9.0f, shot.to, shot.toEuler);
    return shot;
}

// The intro's rows of the drills: the platoon marches from the start and
// halts at the first drill; each drill's signal hands the soldier to the player
// and then holds the intro (in that order: a signal that pauses holds the ones
// after it). The first sits just after the skip's time, so a skip lands on it;
// the second just after the time the jumping drill's finish plays on from.
void AddBootCampDrills(CampaignBuild& b, CutsceneTable& table) {
    if (!b.levelData.bootCamp) return;
    const BootCampData& camp = *b.levelData.bootCamp;
    // While the sergeant speaks of the hurdles, the wire and the recruits,
    // the camera is on them: these shots take that part of the briefing.
    constexpr double from = 20.0, to = 56.0;
    // Any shot that overlaps the span goes as a whole, even one that only reaches into it. The
    // strict comparisons keep a shot that ends at exactly 20 or starts at exactly 56.
    std::erase_if(table.shots, [&](const CutsceneTable::Shot& s) { return s.start < to && s.end > from; });
    // From the first drill on the drill's own camera films (one camera drawing, not two).
    std::erase_if(table.shots, [](const CutsceneTable::Shot& s) { return s.start >= AnimationsHandler::lvl1SkipTime; });
    // Added after both removals, so neither filter touches them. The three meet end to end and
    // fill 20 to 56 with no gap; a change to one time needs the neighbour's changed too.
    table.shots.push_back(LaneShot(camp.jumpingLane, 20.0, 32.0, -1.0f));
    table.shots.push_back(LaneShot(camp.crawlingLane, 32.0, 44.0, 1.0f));
    table.shots.push_back(PlatoonShot(camp.platoon, 44.0, 56.0));
    std::sort(table.shots.begin(), table.shots.end(),
              [](const CutsceneTable::Shot& a, const CutsceneTable::Shot& c) { return a.start < c.start; });
    // Together with the halt at 0.04, these offsets set the order at the first drill: the platoon
    // stops, the soldier is handed over, then the intro pauses. The pause has to keep the largest
    // offset.
    constexpr double after = 0.05, hold = 0.06;
    table.cues.push_back({0.0, "ToogleArmyCandidates", MethodArg(true)});
    // The platoon halts for the drills, a skipped intro's too.
    table.cues.push_back({AnimationsHandler::lvl1SkipTime + 0.04, "ToogleArmyCandidates", MethodArg(false)});
    for (const double drill : {AnimationsHandler::lvl1SkipTime, AnimationsHandler::lvl1CrawlingTime}) {
        table.cues.push_back({drill + after, "ToogleTpsController", MethodArg(true)});
        table.cues.push_back({drill + hold, "PauseLvl1Animation", {}});
    }
}

}  // namespace fc
