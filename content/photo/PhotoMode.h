#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <functional>
#include <string>

namespace fc {

class Button;
class Camera;
class FpsCameraController;
class GameObject;
class Scene;

// How a scene hosts the photo mode.
struct PhotoModeWiring {
    GameObject* parent = nullptr;  // the rig hangs here (null: a root of the scene)
    Vector3 position{0.0f, 1.6f, 0.0f};  // the camera's place (eye height: walking never changes it)
    Quaternion rotation = Quaternion::identity;
    // The HUD's mode button (the campaign: back to the truck).
    std::function<void()> toggleMode;
    std::string toggleCaption = "TRUCK";
    // Built switched on (a scene of its own) or off (the campaign's photo
    // mode, switched on by the level controller).
    bool active = true;
    bool mainCamera = false;     // tag the view camera "MainCamera"
    bool audioListener = false;  // put the scene's listener on the view camera
    int hudSortingOrder = 20;
};

// What was built, for the host to hold.
struct PhotoMode {
    GameObject* rig = nullptr;  // the body: walks and turns; carries the controller (the level's fpsCamera)
    GameObject* hud = nullptr;  // the photo HUD's canvas (the level's fpsControllerUI)
    FpsCameraController* controller = nullptr;
    Camera* viewCamera = nullptr;     // what the player sees through
    Camera* captureCamera = nullptr;  // rendered into the pictures (off otherwise)
    Button* toggleButton = nullptr;   // locked during a capture
};

// The photo rig (body > pivot > view and capture cameras) with its
// FpsCameraController, and its HUD: the two joysticks (WASD and the arrows
// on a desktop), capture, mode and gallery buttons, the capture animation,
// the preview with save and delete, the gallery (a scrolling grid, large
// view, delete, delete all) and the notices. Names in docs/SCENES.md.
PhotoMode BuildPhotoMode(Scene& scene, const PhotoModeWiring& wiring);

// One gallery entry (the prefab the gallery fills its grid with): the frame,
// its first child "Picture" (image and button) and, first under that,
// "DeleteButton".
GameObject* MakeGalleryEntry(Scene& scene);

}  // namespace fc
