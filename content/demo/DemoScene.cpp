/*
 * Builds a fixed showcase scene in one pass from BuildDemoScene, with the helpers above it
 * supplying the values. The look is set first because that resets the global render settings, the
 * sun among them; then come camera, sun, ground, shapes, truck, lamp, particles and the canvas.
 * Once built, the button and the slider answer input through listeners added in AddCanvas. Nothing
 * here keeps state between calls, so a second call would add a second set of objects.
 */
#include "content/demo/DemoScene.h"

#include "content/common/Stage.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <array>

namespace fc {
namespace {

// With the usual exponential-squared formula, a density of 0.012 leaves exp(-(0.012 x 80)^2),
// about 40 percent, of a surface's own colour at 80 m. At the camera's 400 m far plane practically
// nothing is left, so the cut there does not show.
void SetLook() {
    Stage::SetLook({.ambient = Color(0.30f, 0.32f, 0.36f),
                    .skyTop = Color(0.20f, 0.38f, 0.68f),
                    .skyHorizon = Color(0.72f, 0.76f, 0.78f),
                    .skyBottom = Color(0.30f, 0.28f, 0.24f),
                    .fog = Color(0.68f, 0.72f, 0.74f),
                    .fogDensity = 0.012f});
}

// No parent is passed, so the position is in world space, and the scale is one on each axis.
GameObject* Shape(Scene& scene, PrimitiveType type, const char* name, const Vector3& position, const Color& colour) {
    return CreateColouredPrimitive(scene, type, name, nullptr, position, Vector3::one, colour);
}

// An army truck from primitives, facing +Z: chassis, cab, bed under a canvas
// cover, six wheels. Every part hangs on the root so no part inherits
// another's non-uniform scale.
constexpr Color olive{0.33f, 0.37f, 0.20f, 1.0f};
constexpr Color canvas{0.45f, 0.43f, 0.30f, 1.0f};
constexpr Color tyre{0.08f, 0.08f, 0.08f, 1.0f};
constexpr Color glass{0.35f, 0.45f, 0.55f, 1.0f};
constexpr Color lamp{1.0f, 0.9f, 0.6f, 1.0f};
// The y scale squashes the cylinder along its axis. The wheels are turned 90 degrees about Z,
// which lays that axis across the truck, so 0.2 sets the tyre's width. Keep x and z equal or the
// wheels stop being round.
constexpr Vector3 wheelScale{1.0f, 0.2f, 1.0f};
// The parts are fitted by their numbers, so moving one means checking its neighbours. The chassis
// top is at 0.8 + 0.15 = 0.95, which is also the underside of the cab (1.75 - 0.8) and of the bed
// (1.25 - 0.3). The cab's front is at 2.1 + 0.8 = 2.9, and the windscreen reaches 2.91 + 0.02 =
// 2.93, just far enough out not to flicker against it. Keep the array size equal to the rows: a
// larger one compiles and adds empty parts.
const std::array<ModelPart, 14> truckParts = {{
    {"Chassis", PrimitiveType::Box, -1, {0, 0.8f, 0}, {0, 0, 0}, {2.0f, 0.3f, 6.0f}, olive},
    {"Cab", PrimitiveType::Box, -1, {0, 1.75f, 2.1f}, {0, 0, 0}, {2.2f, 1.6f, 1.6f}, olive},
    {"Windscreen", PrimitiveType::Box, -1, {0, 2.05f, 2.91f}, {0, 0, 0}, {1.9f, 0.6f, 0.04f}, glass},
    {"Bumper", PrimitiveType::Box, -1, {0, 0.7f, 3.05f}, {0, 0, 0}, {2.2f, 0.25f, 0.15f}, tyre},
    {"LampL", PrimitiveType::Sphere, -1, {-0.8f, 1.2f, 2.92f}, {0, 0, 0}, {0.22f, 0.22f, 0.1f}, lamp},
    {"LampR", PrimitiveType::Sphere, -1, {0.8f, 1.2f, 2.92f}, {0, 0, 0}, {0.22f, 0.22f, 0.1f}, lamp},
    {"Bed", PrimitiveType::Box, -1, {0, 1.25f, -0.9f}, {0, 0, 0}, {2.2f, 0.6f, 3.8f}, olive},
    {"Cover", PrimitiveType::Cylinder, -1, {0, 1.6f, -0.9f}, {90, 0, 0}, {2.1f, 1.9f, 1.4f}, canvas},
    {"WheelFL", PrimitiveType::Cylinder, -1, {-1.05f, 0.5f, 2.0f}, {0, 0, 90}, wheelScale, tyre},
    {"WheelFR", PrimitiveType::Cylinder, -1, {1.05f, 0.5f, 2.0f}, {0, 0, 90}, wheelScale, tyre},
    {"WheelML", PrimitiveType::Cylinder, -1, {-1.05f, 0.5f, -0.6f}, {0, 0, 90}, wheelScale, tyre},
    {"WheelMR", PrimitiveType::Cylinder, -1, {1.05f, 0.5f, -0.6f}, {0, 0, 90}, wheelScale, tyre},
    {"WheelRL", PrimitiveType::Cylinder, -1, {-1.05f, 0.5f, -2.0f}, {0, 0, 90}, wheelScale, tyre},
    {"WheelRR", PrimitiveType::Cylinder, -1, {1.05f, 0.5f, -2.0f}, {0, 0, 90}, wheelScale, tyre},
}};

void AddBurst(Scene& scene) {
    GameObject* go = scene.CreateGameObject("DemoBurst");
    go->transform()->SetPosition({3.5f, 0.2f, 3.0f});
    go->transform()->SetEulerAngles({-90, 0, 0});  // the cone points up
    auto* burst = go->AddComponent<ParticleSystem>();
    burst->main.duration = 3.0f;
    burst->main.startLifetime = ParticleRange<float>(1.2f, 2.2f);
    burst->main.startSpeed = ParticleRange<float>(1.5f, 4.0f);
    burst->main.startSize = ParticleRange<float>(0.25f, 0.6f);
    burst->main.startColor = ParticleRange<Color>(Color(1.0f, 0.55f, 0.15f), Color(1.0f, 0.85f, 0.35f));
    burst->main.gravityModifier = 0.3f;
    burst->main.simulationSpace = ParticleSystemSimulationSpace::World;
    // Room to spare: 40 a second living at most 2.2 s is 88 particles, and the 60 of the burst
    // make 148. Raise this along with the rate or the lifetimes.
    burst->main.maxParticles = 500;
    burst->emission.rateOverTime = 40.0f;
    burst->emission.bursts = {ParticleSystem::Burst{0.0f, 60, 1, 0.01f}};
    burst->shape.angle = 20.0f;
    burst->shape.radius = 0.3f;
    burst->colorOverLifetime.enabled = true;
    // Alpha runs down to zero, so a particle fades out instead of vanishing at the end of its
    // life.
    burst->colorOverLifetime.color = ParticleGradient::Linear(Color::white, Color(0.4f, 0.4f, 0.4f, 0.0f));
    burst->sizeOverLifetime.enabled = true;
    burst->sizeOverLifetime.size = ParticleCurve::Linear(0.6f, 1.6f);
    burst->render.additive = true;
}

// A box of the canvas at (x, y) from its bottom-left corner, in reference pixels.
RectTransform* UiBox(Scene& scene, const char* name, GameObject* parent, float x, float y, float w, float h) {
    GameObject* go = scene.CreateGameObject<RectTransform>(name, parent);
    // The cast is valid because the object was created with a RectTransform as its transform.
    auto* rt = static_cast<RectTransform*>(go->transform());
    // Both anchors and the pivot sit at the bottom-left corner. With the anchors together, the
    // size delta is the box's real size and the anchored position is its corner. With the anchors
    // apart, the delta would be added to the span between them.
    rt->SetAnchors(Vector2::zero, Vector2::zero);
    rt->SetPivot(Vector2::zero);
    rt->SetSizeDelta({w, h});
    rt->SetAnchoredPosition({x, y});
    return rt;
}

// The text gets a child object stretched over the parent, so it is centred in whatever box it is
// given and follows that box's size.
Text* Label(Scene& scene, const char* name, GameObject* parent, const char* text, int size) {
    GameObject* go = scene.CreateGameObject<RectTransform>(name, parent);
    static_cast<RectTransform*>(go->transform())->Stretch();
    auto* label = go->AddComponent<Text>();
    label->SetText(text);
    label->SetFontSize(size);
    label->SetAlignment(TextAnchor::MiddleCenter);
    return label;
}

// A button, a slider that drives a filled bar, and a title, over the 3D view.
void AddCanvas(Scene& scene) {
    GameObject* canvas = scene.CreateGameObject<RectTransform>("DemoCanvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<CanvasScaler>()->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;

    // The numbers below suit a canvas 1280 wide: the title's middle is 440 + 200 = 640, and the
    // slider ends at 1240, as far from the right edge as the button is from the left.
    RectTransform* title = UiBox(scene, "DemoTitle", canvas, 440, 650, 400, 50);
    Label(scene, "DemoText", title->gameObject(), "Frontline Convoy", 34)->SetColor(Color(1.0f, 0.95f, 0.8f));

    RectTransform* buttonBox = UiBox(scene, "DemoButton", canvas, 40, 40, 220, 60);
    auto* buttonImage = buttonBox->gameObject()->AddComponent<Image>();
    buttonImage->SetColor(Color(0.25f, 0.32f, 0.18f, 0.9f));
    auto* button = buttonBox->gameObject()->AddComponent<Button>();
    button->SetTargetGraphic(buttonImage);
    Text* buttonLabel = Label(scene, "Label", buttonBox->gameObject(), "Deploy", 26);
    buttonLabel->SetColor(Color(0.95f, 0.95f, 0.88f));
    // Each press flips the button between standing by and deployed, so a
    // click can be seen (and checked) in a screenshot.
    Ref<Image> buttonRef(buttonImage);
    // The listener holds Refs and tests them on each press, so it does nothing once either
    // component is gone.
    Ref<Text> labelRef(buttonLabel);
    button->onClick.AddListener([buttonRef, labelRef] {
        if (!buttonRef || !labelRef) return;
        // The label's text is the only record of the state, so this string must match the one set
        // below. The first press finds "Deploy", so it writes "Deployed" and turns the button
        // orange; the next one turns it back. The green repeats the starting colour above; change
        // both together.
        const bool deployed = labelRef->text() == "Deployed";
        labelRef->SetText(deployed ? "Deploy" : "Deployed");
        buttonRef->SetColor(deployed ? Color(0.25f, 0.32f, 0.18f, 0.9f) : Color(0.80f, 0.45f, 0.12f, 0.95f));
    });

    RectTransform* barBox = UiBox(scene, "DemoFill", canvas, 1000, 110, 240, 24);
    auto* back = barBox->gameObject()->AddComponent<Image>();
    back->SetColor(Color(0.1f, 0.1f, 0.1f, 0.7f));
    // The same size as its parent and at its corner, so it covers the dark back exactly when full.
    RectTransform* barFill = UiBox(scene, "DemoFillBar", barBox->gameObject(), 0, 0, 240, 24);
    auto* bar = barFill->gameObject()->AddComponent<Image>();
    bar->SetColor(Color(0.85f, 0.65f, 0.2f));
    // The fill amount takes effect only with the Filled type: 0.6 shows 144 of the 240 pixels.
    bar->SetType(Image::Type::Filled);
    bar->SetFillMethod(Image::FillMethod::Horizontal);
    bar->SetFillAmount(0.6f);

    RectTransform* sliderBox = UiBox(scene, "DemoSlider", canvas, 1000, 50, 240, 30);
    sliderBox->gameObject()->AddComponent<Image>()->SetColor(Color(0.15f, 0.15f, 0.15f, 0.8f));
    auto* slider = sliderBox->gameObject()->AddComponent<Slider>();
    GameObject* fillArea = scene.CreateGameObject<RectTransform>("Fill Area", sliderBox->gameObject());
    static_cast<RectTransform*>(fillArea->transform())->Stretch();
    GameObject* fill = scene.CreateGameObject<RectTransform>("Fill", fillArea);
    auto* fillRect = static_cast<RectTransform*>(fill->transform());
    fillRect->Stretch();
    fill->AddComponent<Image>()->SetColor(Color(0.4f, 0.6f, 0.3f));
    GameObject* handleArea = scene.CreateGameObject<RectTransform>("Handle Slide Area", sliderBox->gameObject());
    static_cast<RectTransform*>(handleArea->transform())->Stretch();
    GameObject* handle = scene.CreateGameObject<RectTransform>("Handle", handleArea);
    auto* handleRect = static_cast<RectTransform*>(handle->transform());
    // The anchors span the parent's full height but no width, so the size delta below gives a
    // handle 18 wide and adds nothing to its height.
    handleRect->SetAnchors({0, 0}, {0, 1});
    handleRect->SetSizeDelta({18, 0});
    handle->AddComponent<Image>()->SetColor(Color(0.9f, 0.9f, 0.85f));
    slider->SetFillRect(fillRect);
    slider->SetHandleRect(handleRect);
    // This does not notify, and the listener is added only afterwards, so the bar above was given
    // the same 0.6 by hand. Change both together.
    slider->SetValueWithoutNotify(0.6f);
    // The value goes straight in as a fraction, so the slider's range has to stay 0 to 1.
    slider->onValueChanged.AddListener([bar](float v) { bar->SetFillAmount(v); });
}

}  // namespace

void BuildDemoScene(Scene& scene) {
    SetLook();

    // Looking 14 degrees down from 3.5 m, the middle of the view meets the ground about 3.5 / tan
    // 14 = 14 m ahead, near z = 5, between the row of shapes and the truck.
    Stage::AddCamera(scene, {.name = "Main Camera",
                             .eye = {0.0f, 3.5f, -9.0f},
                             .rotation = Quaternion::Euler(14.0f, 0.0f, 0.0f),
                             .fieldOfView = 55.0f,
                             .farClipPlane = 400.0f,
                             .listener = false});
    // Intensity is not given, so it keeps the default from Stage::Sun.
    Stage::AddSun(scene, {.name = "DemoSun",
                          .euler = {48.0f, -35.0f, 0.0f},
                          .color = Color(1.0f, 0.95f, 0.85f),
                          .shadowStrength = 0.8f});
    Stage::AddGround(scene, nullptr, "DemoGround", Vector3::zero, 80.0f, 80.0f, Color(0.42f, 0.45f, 0.30f));

    // The row is spaced 2 m apart along x. The box and the sphere are one unit tall about their
    // centre, so y = 0.5 stands them on the ground.
    Shape(scene, PrimitiveType::Box, "DemoBox", {-4.0f, 0.5f, 0.0f}, Color(0.62f, 0.46f, 0.26f));
    Shape(scene, PrimitiveType::Sphere, "DemoSphere", {-2.0f, 0.5f, 0.0f}, Color(0.75f, 0.2f, 0.15f));
    Shape(scene, PrimitiveType::Cylinder, "DemoCylinder", {0.0f, 1.0f, 0.0f}, Color(0.2f, 0.45f, 0.7f));
    Shape(scene, PrimitiveType::Capsule, "DemoCapsule", {2.0f, 1.0f, 0.0f}, Color(0.85f, 0.75f, 0.25f));
    Shape(scene, PrimitiveType::Cone, "DemoCone", {4.0f, 0.5f, 0.0f}, Color(0.3f, 0.65f, 0.35f));

    GameObject* truck = BuildCompositeModel(scene, "DemoTruck", truckParts);
    // Only the root is moved; the parts follow. The wheels' centres are one radius above the root,
    // so y = 0 puts the tyres on the ground.
    truck->transform()->SetPosition({-2.0f, 0.0f, 6.5f});
    truck->transform()->SetEulerAngles({0.0f, 125.0f, 0.0f});

    GameObject* lampObject = scene.CreateGameObject("DemoLamp");
    // Straight above the burst's emitter, 1 m up, so its warm light seems to come from the sparks.
    // Move the two together.
    lampObject->transform()->SetPosition({3.5f, 1.2f, 3.0f});
    auto* lamp = lampObject->AddComponent<Light>();
    lamp->type = LightType::Point;
    lamp->color = Color(1.0f, 0.6f, 0.25f);
    lamp->intensity = 1.6f;
    lamp->range = 6.0f;

    AddBurst(scene);
    AddCanvas(scene);
}

}  // namespace fc
