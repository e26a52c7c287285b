/*
 * Builds the bomb, its close-up camera, its keypad screen and its blast, and connects them to the
 * BombTimer and WireCutter that run the defusing. BuildBombRig puts both components on a root and
 * copies the level's wiring into the timer. BombModel, CameraRig and Hud then store what they
 * build in the shared BombRig and in those two components. The cutter gets most of its references
 * last, because the wires and the camera must exist first. Things needed later, such as the
 * cutting tool, the notices and the blast, are built inactive.
 */
#include "content/bomb/BombRig.h"

#include "content/battle/models/EffectModels.h"
#include "content/battle/models/ModelParts.h"
#include "content/menu/MenuArt.h"
#include "content/menu/MenuWidgets.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/bomb/BombTimer.h"
#include "game/bomb/WireCutter.h"

#include <memory>
#include <string>

namespace fc {
namespace {

using Style = MenuWidgets::Style;

const Color dynamiteRed{0.72f, 0.12f, 0.08f, 1.0f};
const Color tapeBlack{0.06f, 0.06f, 0.06f, 1.0f};
const Color deviceGrey{0.22f, 0.23f, 0.24f, 1.0f};
const Color wireRed{0.85f, 0.08f, 0.06f, 1.0f};
const Color wireBlue{0.10f, 0.28f, 0.85f, 1.0f};
const Color steel{0.55f, 0.57f, 0.60f, 1.0f};
const Color gripRed{0.75f, 0.15f, 0.10f, 1.0f};
const Color lcdRed{1.0f, 0.18f, 0.12f, 1.0f};

// The views of the rig, in the bomb's own space (its front faces -Z).
const Vector3 padViewPosition{0.16f, 0.34f, -0.62f};
const Vector3 padViewTarget{0.16f, 0.07f, 0.0f};  // the bomb sits left of centre, clear of the pad
// Eye and target share the wires' height, so this view is level and the wires stand upright in it.
// A change to wireY belongs here too.
const Vector3 wireViewPosition{0.0f, 0.11f, -0.36f};
const Vector3 wireViewTarget{0.0f, 0.11f, 0.0f};
// The wires, side by side on the dynamite's front.
constexpr float wireSpacing = 0.05f;
constexpr float wireY = 0.11f;
// The front sticks end at z -0.08 - 0.026 = -0.106 and the tape around them at about -0.109, so
// the wires hang clear of both.
constexpr float wireZ = -0.118f;  // in front of the sticks

// Rotation tracks are keyed in Euler angles, so the view directions are converted here. The two
// points must differ, or there is no direction to look in. The pad view drops 0.27 over 0.62, a
// pitch of about 23.5 degrees; the wire view has none.
Vector3 EulerLookingAt(const Vector3& from, const Vector3& to) {
    return Quaternion::LookRotation(to - from).eulerAngles();
}

std::shared_ptr<AnimatorController> CameraRigController() {
    // Built on the first call and kept until the program ends. Each rig gets the same controller,
    // so a change made through the returned pointer would show in all of them.
    static const std::shared_ptr<AnimatorController> controller = [] {
        auto c = AnimatorController::Create("WireCutCamera");
        c->AddBool("Move");
        const Vector3 pad = EulerLookingAt(padViewPosition, padViewTarget);
        const Vector3 wire = EulerLookingAt(wireViewPosition, wireViewTarget);
        AnimatorState& idle = c->AddState("PadView", 1.0f, true);
        // The track finds its object by name, so CameraRig must call its camera "BombCamera". A
        // single key simply holds the pose.
        idle.Track("BombCamera", PoseProperty::LocalPosition).Key(0.0f, padViewPosition);
        idle.Track("BombCamera", PoseProperty::LocalRotation).Key(0.0f, pad);
        AnimatorState& move = c->AddState("Move", 1.0f, false);
        move.Track("BombCamera", PoseProperty::LocalPosition, KeyInterpolation::Smooth)
            .Key(0.0f, padViewPosition)
            .Key(1.0f, wireViewPosition);
        move.Track("BombCamera", PoseProperty::LocalRotation, KeyInterpolation::Smooth).Key(0.0f, pad).Key(1.0f, wire);
        // Move starts from the very pose that PadView holds, so no blend is needed. There is no
        // transition back: once moved, the camera stays at the wires.
        c->AddTransition("PadView", "Move").If("Move").WithDuration(0.0f);
        return c;
    }();
    return controller;
}

std::shared_ptr<AnimatorController> CutterController() {
    static const std::shared_ptr<AnimatorController> controller = [] {
        auto c = AnimatorController::Create("WireCutterTool");
        c->AddBool("Cut");
        // Key times are fractions of the state's length: the 0.5 key of this 1.2 second loop falls
        // at 0.6 seconds. The jaws mirror each other, so they open and close evenly about the
        // tool's axis.
        AnimatorState& open = c->AddState("Open", 1.2f, true);
        open.Track("UpperJaw", PoseProperty::LocalRotation, KeyInterpolation::Smooth)
            .Key(0.0f, {0.0f, 0.0f, 22.0f})
            .Key(0.5f, {0.0f, 0.0f, 16.0f})
            .Key(1.0f, {0.0f, 0.0f, 22.0f});
        open.Track("LowerJaw", PoseProperty::LocalRotation, KeyInterpolation::Smooth)
            .Key(0.0f, {0.0f, 0.0f, -22.0f})
            .Key(0.5f, {0.0f, 0.0f, -16.0f})
            .Key(1.0f, {0.0f, 0.0f, -22.0f});
        AnimatorState& cut = c->AddState("Cut", 0.25f, false);
        cut.Track("UpperJaw", PoseProperty::LocalRotation).Key(0.0f, {0.0f, 0.0f, 22.0f}).Key(1.0f, {0.0f, 0.0f, 1.0f});
        cut.Track("LowerJaw", PoseProperty::LocalRotation).Key(0.0f, {0.0f, 0.0f, -22.0f}).Key(1.0f, {0.0f, 0.0f, -1.0f});
        // Open may be anywhere between 16 and 22 degrees when the cut comes, while Cut starts at
        // 22; the short blend hides the jump.
        c->AddTransition("Open", "Cut").If("Cut").WithDuration(0.05f);
        return c;
    }();
    return controller;
}

// The red wire's two ends spring apart once it is cut.
std::shared_ptr<AnimatorController> SnapController() {
    static const std::shared_ptr<AnimatorController> controller = [] {
        auto c = AnimatorController::Create("WireSnap");
        // The only state, with no condition in front of it, so it would play as soon as its
        // Animator runs. That is why BombModel disables the Animator and hands it to the cutter.
        AnimatorState& snap = c->AddState("Snap", 0.35f, false);
        snap.Track("UpperEnd", PoseProperty::LocalRotation, KeyInterpolation::Smooth)
            .Key(0.0f, {0.0f, 0.0f, 0.0f})
            .Key(1.0f, {-35.0f, 0.0f, 18.0f});
        snap.Track("LowerEnd", PoseProperty::LocalRotation, KeyInterpolation::Smooth)
            .Key(0.0f, {0.0f, 0.0f, 0.0f})
            .Key(1.0f, {40.0f, 0.0f, -14.0f});
        return c;
    }();
    return controller;
}

GameObject* Glow(Scene& scene, GameObject* parent, const char* name, const Vector3& at, const Vector3& size,
                 const Color& colour) {
    GameObject* part = AddPart(scene, parent, PrimitiveType::Box, name, at, size, colour);
    // Lit from within: each display its own material.
    auto* renderer = part->GetComponent<MeshRenderer>();
    // Copied before it is changed, because other parts may use the same shared material and would
    // light up too.
    auto material = std::make_shared<Material>(*renderer->sharedMaterial);
    material->color = colour;
    material->emissionColor = colour * 0.9f;
    renderer->sharedMaterial = material;
    return part;
}

// A wire of two halves on pivots at its middle (where the cutter bites), with
// a collider on the wire layer deep enough to reach through the swipe plane.
GameObject* Wire(Scene& scene, GameObject* bomb, const char* name, const char* tag, float x, const Color& colour) {
    // The pivot is the point where the wire parts. Both strands end at its y = 0, one reaching up
    // to 0.064 and the other down to -0.07, so the wire looks whole until its ends are turned.
    GameObject* wire = AddPivot(scene, bomb, name, {x, wireY, wireZ});
    wire->SetTag(tag);
    // The layer has to be the one that BuildBombRig puts in the cutter's mask. It is set on this
    // object because the collider sits here, not on the strands.
    wire->SetLayer(bombWireLayer);
    for (bool upper : {true, false}) {
        GameObject* end = AddPivot(scene, wire, upper ? "UpperEnd" : "LowerEnd", {0.0f, 0.0f, 0.0f});
        AddPart(scene, end, PrimitiveType::Cylinder, "Strand", {0.0f, upper ? 0.032f : -0.035f, 0.0f},
                {0.007f, upper ? 0.032f : 0.035f, 0.007f}, colour);
    }
    // Where the strands meet the device and the dynamite.
    AddPart(scene, wire, PrimitiveType::Box, "TopClip", {0.0f, 0.062f, 0.01f}, {0.014f, 0.008f, 0.03f}, steel);
    AddPart(scene, wire, PrimitiveType::Box, "BottomClip", {0.0f, -0.07f, 0.01f}, {0.014f, 0.008f, 0.03f}, steel);
    auto* hit = wire->AddComponent<BoxCollider>();
    // Centred on the wire, the box runs from z -0.238 to 0.002 in the bomb's space, well out
    // towards the camera. It is only 0.016 wide, and with the wires 0.1 apart this leaves a wide
    // gap between the two boxes.
    hit->SetSize({0.016f, 0.14f, 0.24f});
    return wire;
}

GameObject* CutterTool(Scene& scene, GameObject* bomb) {
    // Left of the red wire, in front of it: the jaws bite along +X onto the
    // wire, the handles reach back to the left.
    GameObject* tool = AddPivot(scene, bomb, "WireCutterTool", {-wireSpacing - 0.036f, wireY - 0.01f, wireZ - 0.012f},
                                {0.0f, 0.0f, -18.0f});
    // Blade and handle share one pivot at the pin, so a single rotation moves both like scissors.
    // The blade reaches 0.018 + 0.017 = 0.035 from the pin, which sits 0.036 left of the red wire,
    // so the tips just come up to it.
    for (bool upper : {true, false}) {
        GameObject* jaw = AddPivot(scene, tool, upper ? "UpperJaw" : "LowerJaw", {0.0f, 0.0f, 0.0f});
        AddPart(scene, jaw, PrimitiveType::Box, "Blade", {0.018f, upper ? 0.003f : -0.003f, 0.0f},
                {0.034f, 0.005f, 0.006f}, steel);
        AddPart(scene, jaw, PrimitiveType::Capsule, "Handle", {-0.038f, upper ? 0.006f : -0.006f, 0.0f},
                {0.012f, 0.032f, 0.012f}, gripRed, {0.0f, 0.0f, upper ? 84.0f : 96.0f});
    }
    AddPart(scene, tool, PrimitiveType::Cylinder, "Pin", {0.0f, 0.0f, 0.0f}, {0.01f, 0.005f, 0.01f}, steel,
            {90.0f, 0.0f, 0.0f});
    auto* animator = tool->AddComponent<Animator>();
    animator->SetRuntimeAnimatorController(CutterController());
    tool->SetActive(false);
    return tool;
}

AudioSource* Loop(Scene& scene, GameObject* bomb, const char* name, const char* clip) {
    SpatialSound sound;
    sound.clip = AudioLibrary::Get(clip);
    sound.loop = true;
    // Works together with the inactive object below: the timer is handed the object, not the
    // source, and switching it on is what starts the loop.
    sound.playOnAwake = true;
    sound.minDistance = 3.0f;
    sound.maxDistance = 40.0f;
    AudioSource* source = AddSpatialSound(scene, bomb, name, sound);
    source->spatialBlend = 0.5f;  // the close-up hears it in both ears
    source->gameObject()->SetActive(false);
    return source;
}

// Besides building the model, this fills in the rig's wires and several fields of the timer and
// the cutter, so both components must already exist.
GameObject* BombModel(Scene& scene, const BombWiring& w, BombRig& rig) {
    GameObject* bomb = scene.CreateGameObject("Bomb", w.bombParent);
    // Sets the world pose after parenting, so the bomb stands at w.position wherever its parent
    // is. CameraRig uses the same pose.
    bomb->transform()->SetPositionAndRotation(w.position, w.rotation);
    GameObject* sticks = AddPivot(scene, bomb, "Dynamite", {0.0f, 0.0f, 0.0f});
    for (int row = 0; row < 2; ++row) {
        for (int i = 0; i < 4; ++i) {
            // Rolled by 90 degrees, the sticks lie along X. They are 0.052 thick and 0.053 apart,
            // which leaves 1 mm between neighbours; the last one, row 1 and i 3, is centred at y
            // 0.08, z 0.079.
            AddPart(scene, sticks, PrimitiveType::Cylinder, "Stick", {0.0f, 0.027f + 0.053f * row, -0.08f + 0.053f * i},
                    {0.052f, 0.14f, 0.052f}, dynamiteRed, {0.0f, 0.0f, 90.0f});
        }
    }
    for (float x : {-0.1f, 0.1f}) {
        // Slightly larger than the bundle on each side so that it shows as a band: its top is at
        // 0.11 where the sticks end at 0.106. The small z offset is the middle of the four sticks.
        AddPart(scene, sticks, PrimitiveType::Box, "Tape", {x, 0.054f, -0.0005f}, {0.03f, 0.112f, 0.216f}, tapeBlack);
    }
    // The underside is at 0.2 - 0.0275 = 0.1725, and the wires' upper ends at 0.11 + 0.064 = 0.174
    // just run into it.
    AddPart(scene, bomb, PrimitiveType::Box, "Device", {0.0f, 0.2f, -0.05f}, {0.18f, 0.055f, 0.09f}, deviceGrey);
    Glow(scene, bomb, "Display", {0.0f, 0.205f, -0.096f}, {0.1f, 0.03f, 0.004f}, lcdRed);
    for (int k = 0; k < 3; ++k) {
        Glow(scene, bomb, "Lamp", {-0.075f + 0.012f * k, 0.22f, -0.096f}, {0.007f, 0.007f, 0.004f},
             k == 0 ? Color(0.2f, 1.0f, 0.3f, 1.0f) : Color(1.0f, 0.7f, 0.1f, 1.0f));
    }
    // The red wire has to stay on the left, because CutterTool places the tool beside
    // -wireSpacing. Only this wire gets a snap animation.
    GameObject* red = Wire(scene, bomb, "RedWire", "RedWire", -wireSpacing, wireRed);
    GameObject* blue = Wire(scene, bomb, "BlueWire", "WrongWire", wireSpacing, wireBlue);
    auto* snap = red->AddComponent<Animator>();
    snap->SetRuntimeAnimatorController(SnapController());
    snap->SetEnabled(false);
    rig.redWire = red->transform();
    rig.wrongWire = blue->transform();
    rig.timer->wireCutter = CutterTool(scene, bomb);
    rig.timer->bombTickingSound = Loop(scene, bomb, "BombTicking", "bomb_tick")->gameObject();
    rig.timer->bombReadyToBlastSound = Loop(scene, bomb, "BombBeeping", "bomb_beep_fast")->gameObject();
    rig.cutter->cutAnimation = snap;
    return bomb;
}

GameObject* CameraRig(Scene& scene, GameObject* parent, const BombWiring& w, BombRig& rig) {
    GameObject* go = scene.CreateGameObject("WireCutCamera", parent);
    // The holder takes the bomb's world pose without being its child. The camera's local positions
    // are therefore in the bomb's space, yet the bomb's parent can be hidden without taking the
    // camera along.
    go->transform()->SetPositionAndRotation(w.position, w.rotation);
    GameObject* cameraObject = scene.CreateGameObject("BombCamera", go);
    // The same pose as the PadView state, so the view is right even before the Animator has run.
    cameraObject->transform()->SetLocalPositionAndRotation(
        padViewPosition, Quaternion::Euler(EulerLookingAt(padViewPosition, padViewTarget)));
    rig.camera = cameraObject->AddComponent<Camera>();
    rig.camera->fieldOfView = 55.0f;
    // In the wire view the wires are only 0.36 - 0.118 = 0.242 away, and the cutter is nearer
    // still; a larger near plane could cut them off.
    rig.camera->nearClipPlane = 0.05f;
    rig.camera->depth = 5.0f;  // over the level's own view while the bomb is worked on
    auto* animator = go->AddComponent<Animator>();
    animator->SetRuntimeAnimatorController(CameraRigController());
    rig.timer->wireCutCamera = animator;
    return go;
}

GameObject* Notice(MenuWidgets& ui, GameObject* hud, const char* name, const char* text, float y) {
    RectTransform* box = ui.At(name, hud, {0.5f, 0.0f}, {0.0f, y}, {720.0f, 76.0f});
    ui.Paint(box->gameObject(), MenuArt::panel, MenuArt::Plate());
    ui.Label("Text", box->gameObject(), text, 28, MenuArt::amber);
    box->gameObject()->SetActive(false);
    return box->gameObject();
}

void DialPad(MenuWidgets& ui, GameObject* hud, BombTimer* timer) {
    RectTransform* pad = ui.At("DialPad", hud, {1.0f, 0.5f}, {-40.0f, -30.0f}, {360.0f, 480.0f});
    ui.Paint(pad->gameObject(), Color(0.12f, 0.13f, 0.12f, 0.94f), MenuArt::Plate());
    RectTransform* display = ui.At("DialDisplay", pad->gameObject(), {0.5f, 1.0f}, {0.0f, -22.0f}, {312.0f, 70.0f});
    ui.Paint(display->gameObject(), Color(0.05f, 0.08f, 0.05f, 1.0f), MenuArt::Rounded());
    timer->dialNumberText = ui.Label("DialNumberText", display->gameObject(), "", 46, Color(0.4f, 1.0f, 0.45f, 1.0f));
    // The key handlers keep a Ref and test it, so a press after the timer has been destroyed does
    // nothing.
    Ref<BombTimer> self = timer;
    // 1 2 3 / 4 5 6 / 7 8 9 / CLEAR 0 ENTER
    const float cell = 96.0f;
    for (int digit = 0; digit <= 9; ++digit) {
        // Slots count from the top left, three to a row. Digit 7 takes slot 6, so column 0 and row
        // 2: x -104, y -118 - 172 = -290. Zero takes slot 10, the middle of the last row, leaving
        // 9 and 11 for the clear and submit keys.
        const int slot = digit == 0 ? 10 : digit - 1;
        const float x = (static_cast<float>(slot % 3) - 1.0f) * (cell + 8.0f);
        const float y = -118.0f - static_cast<float>(slot / 3) * (cell - 10.0f);
        Button* key = ui.MakeButton("Digit" + std::to_string(digit), pad->gameObject(), {0.5f, 1.0f}, {x, y},
                                    {cell, cell - 18.0f}, std::to_string(digit), Style::Secondary, 38);
        ui.OnClick(key, [self, digit] {
            if (self) self->UpdateDialNumbers(digit);
        });
    }
    // Row 3 of the same grid, -118 - 258 = -376, so these two keys line up with the zero.
    const float bottom = -118.0f - 3.0f * (cell - 10.0f);
    Button* clear = ui.MakeButton("ClearButton", pad->gameObject(), {0.5f, 1.0f}, {-(cell + 8.0f), bottom},
                                  {cell, cell - 18.0f}, "CLR", Style::Dark, 28);
    ui.OnClick(clear, [self] {
        if (self) self->ClearBton();
    });
    Button* submit = ui.MakeButton("SubmitButton", pad->gameObject(), {0.5f, 1.0f}, {cell + 8.0f, bottom},
                                   {cell, cell - 18.0f}, "OK", Style::Primary, 30);
    ui.OnClick(submit, [self] {
        if (self) self->SubmitBton();
    });
    timer->dialPad = pad->gameObject();
}

void Hud(Scene& scene, GameObject* parent, const BombWiring& w, BombRig& rig) {
    GameObject* hud = scene.CreateGameObject<RectTransform>("BombHud", parent);
    hud->AddComponent<Canvas>()->sortingOrder = w.hudSortingOrder;
    auto* scaler = hud->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->matchWidthOrHeight = 0.5f;
    MenuWidgets ui(scene);  // no click sound of its own: the bomb's keys play the pad's

    RectTransform* display = ui.At("BombTimerDisplay", hud, {0.5f, 1.0f}, {0.0f, -20.0f}, {420.0f, 96.0f});
    ui.Paint(display->gameObject(), Color(0.04f, 0.04f, 0.04f, 0.92f), MenuArt::Plate());
    // Filled with the full countdown, so the display is right before the timer first updates it.
    rig.timer->timerText = ui.Label("TimerText", display->gameObject(), BombTimer::FormatTime(w.countdownSeconds), 56,
                                    lcdRed);
    DialPad(ui, hud, rig.timer);
    rig.timer->EnterFullCodePanel = Notice(ui, hud, "EnterFullCodePanel", "ENTER ALL FOUR DIGITS OF THE CODE", 40.0f);
    rig.timer->cutWirePanel = Notice(ui, hud, "CutWirePanel", "SWIPE ACROSS A WIRE TO CUT IT", 40.0f);
    // Sits 90 above the cut notice, whose box is 76 high, so both can be read at once. The other
    // two share one place, since one belongs to the keypad and the other to the wires.
    rig.cutter->tryToCutWirePanel = Notice(ui, hud, "TryToCutWirePanel", "MISSED - SWIPE RIGHT ACROSS ONE WIRE", 130.0f);
}

}  // namespace

BombRig BuildBombRig(Scene& scene, const BombWiring& w) {
    LayerMask::SetLayerName(bombWireLayer, "BombWires");
    BombRig rig;
    rig.root = scene.CreateGameObject("BombDefusal");
    auto* pad = rig.root->AddComponent<AudioSource>();
    // This source serves the timer's keypad sounds, so it has nothing to play at the start.
    pad->playOnAwake = false;
    rig.timer = rig.root->AddComponent<BombTimer>();
    rig.cutter = rig.root->AddComponent<WireCutter>();
    rig.cutter->SetEnabled(false);  // the wire phase turns it on

    BombTimer* t = rig.timer;
    t->wireCutterCs = rig.cutter;
    t->countdownTime = w.countdownSeconds;
    t->codeForBombDefuse = w.code;
    t->audioSource = pad;
    t->buttonClickSound = AudioLibrary::Get("ui_click");
    t->clearSoundClip = AudioLibrary::Get("keypad_clear");
    t->submitSoundClip = AudioLibrary::Get("keypad_submit");
    t->bombBlastSound = AudioLibrary::Get("explosion");
    t->bankOriginal = w.bankOriginal;
    t->bankExplode = w.bankExplode;
    t->friends = w.friends;
    t->level = w.level;

    // Holds just the close-up camera and the screen, apart from the root, so it can be switched
    // off without stopping the timer, the cutter or the blast.
    rig.defuseScene = scene.CreateGameObject("BombDefuseScene");
    // This and the next two calls write through rig.timer or rig.cutter, so they have to follow
    // the creation of both components.
    rig.bomb = BombModel(scene, w, rig);
    CameraRig(scene, rig.defuseScene, w, rig);
    Hud(scene, rig.defuseScene, w, rig);

    // The blast where the bomb is: flash, fireball, smoke and fire; the sound is the bomb's own.
    GameObject* blast = scene.CreateGameObject("BombExplosion", rig.root);
    // The blast hangs under the root, not under the bomb, so it can still be seen when the bomb's
    // parent is hidden.
    blast->transform()->SetPosition(w.position);
    MakeExplosion(scene, {.size = 3.0f, .playOnAwake = true, .sound = false}, blast);
    MakeFire(scene, {.size = 2.0f}, blast)->transform()->SetLocalPosition({0.0f, 0.3f, 0.0f});
    MakeSmokeColumn(scene, {.size = 2.5f}, blast)->transform()->SetLocalPosition({0.0f, 1.0f, 0.0f});
    // With playOnAwake set, switching this object on is what sets off the explosion.
    blast->SetActive(false);
    t->explosionFolder = blast;

    WireCutter* c = rig.cutter;
    c->Gm = w.level;
    c->bombTimer = t;
    // A mask has one bit for each layer, so the layer's number is shifted into place: layer 5,
    // say, would give 32.
    c->allWireLayers = LayerMask(1 << bombWireLayer);
    // These transforms and the camera below are set by BombModel and CameraRig; before those calls
    // there would be nothing to hand over.
    c->correctWireTransform = rig.redWire;
    c->wrongWireTransform = rig.wrongWire;
    c->endingFolder = w.endingFolder;
    c->bombDefuseScene = rig.defuseScene;
    c->swipeCamera = rig.camera;
    return rig;
}

}  // namespace fc
