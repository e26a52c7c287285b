/*
 * Adds the rewind to a driving HUD: marks what is to be recorded, creates the RewindManager and
 * builds two controls that wind time back, a button to hold and a slider to drag.
 * AddRewindToDrivingHud runs these steps, and their order matters, because the manager looks for
 * tracked objects when it wakes. Both controls play the same looping sound source. The pieces are
 * returned in a RewindRig, through which the host can restart the tracking, while TrackSpawnedProp
 * registers props that appear later with the running manager.
 */
#include "content/rewind/RewindHud.h"

#include "content/rewind/RewindSound.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ActivationBatch.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Log.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "game/rewind/GenericRewind.h"
#include "game/rewind/RewindByKeyPress.h"
#include "game/rewind/RewindBySlider.h"
#include "game/rewind/RewindSliderSpan.h"
#include "game/rewind/RewindTint.h"
#include "game/rewind/VehicleRewind.h"
#include "kits/joystick/HudArt.h"
#include "kits/joystick/HudLayout.h"
#include "kits/vehicle/HoldButton.h"

#include <memory>

namespace fc {

namespace {

const Color plate{0.10f, 0.12f, 0.08f, 0.55f};
const Color ink{0.95f, 0.93f, 0.85f, 1.0f};
const Color amber{0.95f, 0.68f, 0.20f, 0.85f};
// Old film: warm and faded, light enough to drive by.
const Color sepia{0.62f, 0.47f, 0.26f, 0.38f};

constexpr float sliderWidth = 330.0f;
constexpr float sliderHeight = 40.0f;

// A looping particle effect is re-simulated from its start: past this its
// recorded time wraps, which keeps the re-simulation short.
constexpr float particleTrackingLimit = 6.0f;
// Where the time goes on after a wrap. It is longer than the 1.8 seconds a puff of the truck's
// exhaust can live, so at 3 seconds that plume is already as full as at 6.
constexpr float particleRestartFrom = 3.0f;

// "AutoResizeAnim": one second long (the slider plays it at 1 /
// HowManySecondsToTrack), scaling the empty "Span" from 0 to 1; the slider's
// RewindSliderSpan makes its range and width follow.
std::shared_ptr<const AnimatorController> SliderController() {
    // Built at the first call and then shared by each slider made later; it is const, so no slider
    // can change it for the others.
    static const std::shared_ptr<const AnimatorController> controller = [] {
        auto c = AnimatorController::Create("RewindSlider");
        c->AddState(RewindBySlider::resizeState, 1.0f)
            .Track("Span", PoseProperty::LocalScale)
            .Key(0.0f, {0, 1, 1})
            .Key(1.0f, {1, 1, 1});
        return std::shared_ptr<const AnimatorController>(std::move(c));
    }();
    return controller;
}

template <typename T>
T* Ensure(GameObject* go) {
    // An existing component is reused, so an object that is already tracked does not get a second
    // one; the caller then sets its flags on it.
    T* existing = go->GetComponent<T>();
    return existing ? existing : go->AddComponent<T>();
}

GenericRewind* TrackProp(GameObject* prop) {
    auto* tracked = Ensure<GenericRewind>(prop);
    tracked->trackObjectActiveState = true;
    tracked->trackTransform = true;
    // Decided once, here: a Rigidbody added to the prop afterwards is not recorded.
    tracked->trackVelocity = prop->GetComponent<Rigidbody>() != nullptr;
    return tracked;
}

GenericRewind* TrackEffect(GameObject* effect) {
    RewindAbstract::ParticlesSetting setting;
    setting.particleTrackingLimit = particleTrackingLimit;
    setting.particleRestartFrom = particleRestartFrom;
    // The true takes in inactive children as well, so a system that is switched off now is still
    // recorded when it comes on.
    for (ParticleSystem* system : effect->GetComponentsInChildren<ParticleSystem>(true)) {
        setting.particleSystems.emplace_back(system);
    }
    auto* tracked = Ensure<GenericRewind>(effect);
    tracked->trackObjectActiveState = true;
    tracked->trackParticles = OptionalParticleSettings(std::move(setting));
    return tracked;
}

// Sets its own flag and leaves the others alone. As Ensure reuses the component, an object that is
// also listed as a prop or an effect keeps what was set for it there.
GenericRewind* TrackAnimated(GameObject* go) {
    auto* tracked = Ensure<GenericRewind>(go);
    tracked->trackAnimator = true;
    return tracked;
}

VehicleRewind* TrackVehicle(GameObject* vehicle) {
    auto* tracked = Ensure<VehicleRewind>(vehicle);
    tracked->trackAudio = vehicle->GetComponent<AudioSource>() != nullptr;
    return tracked;
}

Image* MakeTint(Scene& scene, GameObject* hud) {
    auto* rt = static_cast<RectTransform*>(scene.CreateGameObject<RectTransform>("RewindTint", hud)->transform());
    rt->Stretch();
    rt->SetAsFirstSibling();  // under every control of the HUD
    Image* image = HudLayout::Paint(rt->gameObject(), sepia);
    image->raycastTarget = false;
    // The image is disabled, not the object, so the RewindTint beside it stays active and can show
    // the image when needed.
    image->SetEnabled(false);
    rt->gameObject()->AddComponent<RewindTint>()->tint = image;
    return image;
}

AudioSource* MakeSound(Scene& scene, GameObject* hud) {
    auto* source = scene.CreateGameObject("RewindSound", hud)->AddComponent<AudioSource>();
    source->clip = RewindSoundClip();
    // A rewind lasts as long as the player holds the control, so the clip has to loop.
    source->loop = true;
    source->playOnAwake = false;
    source->volume = 0.7f;
    return source;
}

RewindByKeyPress* MakeButton(Scene& scene, GameObject* hud, Vector2 at, AudioSource* sound, Rigidbody* vehicle) {
    RectTransform* box = HudLayout::Box(scene, "RewindButton", hud, {0, 0}, at, {120, 120});
    HudLayout::Paint(box->gameObject(), plate, HudArt::Disc());
    HudLayout::Label(scene, "Label", box->gameObject(), "<<", 40, amber);
    RectTransform* caption = HudLayout::Box(scene, "Caption", box->gameObject(), {0.5f, 0}, {0, 14}, {110, 24});
    HudLayout::Label(scene, "Text", caption->gameObject(), "REWIND", 16, ink);
    auto* rewind = box->gameObject()->AddComponent<RewindByKeyPress>();
    rewind->rewindSound = sound;
    rewind->playerVehicle = vehicle;
    auto* hold = box->gameObject()->AddComponent<HoldButton>();
    // The listeners keep a plain pointer, which works because both components sit on the same
    // object and go together.
    hold->onPress.AddListener([rewind] { rewind->Startrewind(); });
    hold->onRelease.AddListener([rewind] { rewind->Stoprewind(); });
    return rewind;
}

RectTransform* Stretched(Scene& scene, std::string_view name, GameObject* parent) {
    auto* rt = static_cast<RectTransform*>(scene.CreateGameObject<RectTransform>(name, parent)->transform());
    rt->Stretch();
    return rt;
}

RewindBySlider* MakeSlider(Scene& scene, GameObject* hud, Vector2 at, AudioSource* sound, RewindSliderSpan*& span) {
    // The bar grows leftwards from its right end ("now") inside this area.
    RectTransform* area =
        HudLayout::Box(scene, "RewindSliderArea", hud, {0, 0}, at, {sliderWidth, sliderHeight});
    RectTransform* rt = HudLayout::Box(scene, "RewindSlider", area->gameObject(), {1, 0.5f}, {0, 0},
                                       {sliderWidth, sliderHeight});
    GameObject* go = rt->gameObject();
    HudLayout::Paint(go, plate);
    auto* slider = go->AddComponent<Slider>();
    // Zero is the present and negative values lie in the past. The range is set before the value,
    // so that 0 is already a legal value when it is stored.
    slider->SetMinValue(-1.0f);
    slider->SetMaxValue(0.0f);
    slider->SetValueWithoutNotify(0.0f);

    RectTransform* fill = Stretched(scene, "Fill", Stretched(scene, "Fill Area", go)->gameObject());
    HudLayout::Paint(fill->gameObject(), amber)->raycastTarget = false;
    RectTransform* handle = Stretched(scene, "Handle", Stretched(scene, "Handle Slide Area", go)->gameObject());
    // Both anchors share one x, so the width comes from the size delta alone while the height
    // follows the bar. With a bar 40 high the handle is 40 by 40.
    handle->SetAnchors({0, 0}, {0, 1});
    handle->SetSizeDelta({sliderHeight, 0});  // round: as wide as the bar is high
    HudLayout::Paint(handle->gameObject(), ink, HudArt::Disc());
    slider->SetFillRect(fill);
    slider->SetHandleRect(handle);

    // The animation scales this empty child and not the bar itself, which would squash the round
    // handle. The name must match the track in SliderController, or the animation finds nothing to
    // move.
    GameObject* spanBone = scene.CreateGameObject("Span", go);
    auto* animator = go->AddComponent<Animator>();
    animator->SetRuntimeAnimatorController(SliderController());
    auto* rewind = go->AddComponent<RewindBySlider>();
    rewind->slider = slider;
    rewind->sliderAnimator = animator;
    rewind->rewindSound = sound;
    // Connected after the range and value are set, so the setup above cannot start a rewind.
    slider->onValueChanged.AddListener([rewind](float value) { rewind->OnSliderUpdate(value); });
    span = go->AddComponent<RewindSliderSpan>();
    span->slider = slider;
    span->span = spanBone->transform();
    span->fullWidth = sliderWidth;
    return rewind;
}

}  // namespace

// The slider comes first and the manager is asked directly just when there is no slider. With
// neither, the call does nothing.
void RewindRig::RestartTracking() const {
    if (slider) {
        slider->RestartTracking();
    } else if (manager) {
        manager->RestartTracking();
    }
}

RewindRig AddRewindToDrivingHud(Scene& scene, const RewindWiring& wiring) {
    RewindRig rig;
    if (wiring.hud == nullptr || wiring.truck == nullptr) {
        // The caller gets a rig with nothing added to the scene, and the game can go on without a
        // rewind.
        Log::Error("Rewind: a HUD and a truck are needed to add the rewind; none added");
        return rig;
    }
    // Tracked first: the manager finds them when it wakes.
    std::vector<RewindAbstract*> tracked;
    tracked.push_back(TrackVehicle(wiring.truck));
    if (wiring.trailer) tracked.push_back(TrackVehicle(wiring.trailer));
    for (GameObject* prop : wiring.props) {
        if (prop) tracked.push_back(TrackProp(prop));
    }
    for (GameObject* effect : wiring.effects) {
        if (effect) tracked.push_back(TrackEffect(effect));
    }
    for (GameObject* go : wiring.animated) {
        if (go) tracked.push_back(TrackAnimated(go));
    }
    {
        // Its span must be set before it wakes (when this scope closes, or
        // with the scene builder's own batch).
        ActivationBatch batch;
        rig.manager = scene.CreateGameObject("RewindManager")->AddComponent<RewindManager>();
        rig.manager->SetHowManySecondsToTrack(wiring.secondsToTrack);
    }
    // Switched off now, they are not found at start-up: tracked as added,
    // their active flag kept by the manager.
    for (RewindAbstract* object : tracked) {
        // Tests the whole chain of parents, so an object that is itself on but sits under a
        // switched-off parent is added here too.
        if (!object->gameObject()->activeInHierarchy()) {
            rig.manager->AddObjectForTracking(object, RewindManager::OutOfBoundsBehaviour::Disable);
        }
    }

    rig.tint = MakeTint(scene, wiring.hud);
    // Made before the button and the slider, as both take the pointer.
    rig.sound = MakeSound(scene, wiring.hud);
    rig.button = MakeButton(scene, wiring.hud, wiring.buttonAt, rig.sound, wiring.truck->GetComponent<Rigidbody>());
    // Returns the rewind component and fills rig.span through the reference parameter.
    rig.slider = MakeSlider(scene, wiring.hud, wiring.sliderAt, rig.sound, rig.span);
    return rig;
}

// For props created after the manager has woken and so missed its search. Both checks come before
// TrackProp, so without a manager the prop stays as it was. The behaviour says what happens to the
// prop when time is wound back to before it was added.
void TrackSpawnedProp(GameObject* prop, RewindManager::OutOfBoundsBehaviour behaviour) {
    RewindManager* manager = RewindManager::Instance();
    if (prop == nullptr || manager == nullptr) {
        Log::Warning("Rewind: no prop or no rewind manager; the spawned prop is not tracked");
        return;
    }
    manager->AddObjectForTracking(TrackProp(prop), behaviour);
}

}  // namespace fc
