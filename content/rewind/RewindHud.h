#pragma once

#include "engine/math/Vector2.h"
#include "game/rewind/RewindManager.h"

#include <vector>

namespace fc {

class AudioSource;
class GameObject;
class Image;
class RewindByKeyPress;
class RewindBySlider;
class RewindSliderSpan;
class Scene;

// What a level hands the rewind: the objects to track and the HUD to put its
// controls in. Story objects (trigger volumes, cash, progress, panels) are
// never given: they are not rewound.
struct RewindWiring {
    // The driving HUD: the controls go in it, so they are gone whenever it is
    // (the truck held, cutscenes, on foot, photo mode).
    GameObject* hud = nullptr;
    // The player's truck (its wheels, drive train and engine sound) and, when
    // the level has one, its trailer.
    GameObject* truck = nullptr;
    GameObject* trailer = nullptr;
    // Loose rigid bodies the truck can knock over: active flag, pose, velocity.
    std::vector<GameObject*> props;
    // Effects (exhaust, dust): every ParticleSystem at or below each object.
    std::vector<GameObject*> effects;
    // Other objects with an animator to rewind (the wipers).
    std::vector<GameObject*> animated;
    float secondsToTrack = 12.0f;
    // Where the controls sit, from the HUD's bottom-left corner: the button's
    // corner and the slider bar's left end (its bar is 330 x 40).
    Vector2 buttonAt{30.0f, 290.0f};
    Vector2 sliderAt{170.0f, 330.0f};
};

// What was made, for the level to call on (RestartTracking at its story steps).
struct RewindRig {
    RewindManager* manager = nullptr;
    RewindByKeyPress* button = nullptr;  // on "RewindButton"
    RewindBySlider* slider = nullptr;    // on "RewindSlider"
    RewindSliderSpan* span = nullptr;
    AudioSource* sound = nullptr;        // "RewindSound"
    Image* tint = nullptr;               // "RewindTint"

    // Forgets the history (the slider's span with it): for every story step
    // that places the truck by script, so no rewind reaches across it.
    void RestartTracking() const;
};

// Adds the rewind to a level: a RewindManager ("RewindManager") tracking the
// wiring's objects, and in the HUD the hold-to-rewind "RewindButton", the
// "RewindSlider" (with its "AutoResizeAnim"), the "RewindSound" and the
// "RewindTint" shown while rewinding. Call it from the scene builder (inside
// its activation batch) or once the scene stands.
RewindRig AddRewindToDrivingHud(Scene& scene, const RewindWiring& wiring);

// A prop made later (a spawned crate) is tracked from now on; before it came
// it reads as switched off.
void TrackSpawnedProp(GameObject* prop, RewindManager::OutOfBoundsBehaviour behaviour =
                                            RewindManager::OutOfBoundsBehaviour::Disable);

}  // namespace fc
