#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Prefab.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fc {

class Button;
class Camera;
class CapturedImageStore;
class GameObject;
class Image;
class Joystick;
class Sprite;
class Texture2D;
class Transform;

// The photo rig of photo mode: walks and turns a first-person camera on two
// on-screen joysticks, renders the capture camera (the scene without the HUD)
// into a picture, plays the shutter animation and a preview with save and
// delete, keeps saved pictures as PNG files in the data folder's
// "CapturedImages", and shows them in the gallery (at most 15): large view,
// delete one, delete all.
//
// Beyond the plain rules: a save never overwrites a picture (two in one
// second get distinct names); a save that fails (the folder cannot be made,
// the disk is full) adds no entry and shows `cannotSaveImageFolder`; the
// full-gallery notice stays `noticeSeconds` after the preview closes; the
// gallery is loaded in time order, and a file that does not decode gets an
// entry with `brokenImageSprite` so it can still be deleted. Switched off in
// the middle of a capture (the mode changed), the capture is dropped and the
// buttons are usable again.
class FpsCameraController : public Behaviour {
public:
    static constexpr int maxGalleryImages = 15;
    static constexpr float animationSeconds = 3.9f;  // the shutter animation before the preview
    static constexpr float previewSeconds = 0.1f;    // then the preview alone, before its buttons
    static constexpr float noticeSeconds = 2.0f;

    // ---- scene-configured ----
    Ref<Transform> playerBody;   // moves and turns left and right
    Ref<Transform> cameraPivot;  // tilts up and down
    Ref<Joystick> moveJoystick;
    Ref<Joystick> lookJoystick;
    float moveSpeed = 3.5f;          // metres per second, whatever the deflection
    float lookSpeed = 2.0f;          // degrees per frame at full deflection
    float verticalLookLimit = 80.0f; // degrees
    Ref<Image> capturedImageUI;
    Ref<Image> AnimationImageUI;
    Ref<Image> galleryBigImageShow;
    Ref<Transform> galleryContentParent;
    Ref<Button> captureBton;
    Ref<Button> toogleControllerBton;
    Ref<Camera> captureCamera;
    Ref<GameObject> AnimationImageUIFolder;
    Ref<GameObject> capturedImageUIFolder;
    Ref<GameObject> saveOrDeleteBtons;
    // An entry: its first child has the picture (Image) and its button; a
    // button on the first child of that child deletes it.
    Prefab galleryImagePrefab;
    Ref<GameObject> GalleryFolder;
    Ref<GameObject> cannotAdImageFolder;    // the gallery is full
    Ref<GameObject> cannotSaveImageFolder;  // the picture could not be saved
    Ref<GameObject> bigScreenImageShow;
    std::shared_ptr<const Sprite> brokenImageSprite;  // for files that do not decode

    // ---- state ----
    float pitch = 0.0f;
    std::vector<Ref<GameObject>> galleryItems;
    std::shared_ptr<Texture2D> lastCapturedImage;

    FpsCameraController();
    ~FpsCameraController() override;

    void Start() override;
    void Update() override;
    void OnDisable() override;

    // ---- scene bindings ----
    void ToogleGalleryBton(bool isOpen);
    void CaptureImage();
    void SaveOrDeleteCaptureImage(bool save);
    void ShowImageOnBigScreen(GameObject* entry);
    void CloseBigScreenImage();
    void DeleteAllGalleryImages();

    // ---- the gallery ----
    void SaveImageToAppGallery(const std::shared_ptr<Texture2D>& texture);
    GameObject* AddImageToGalleryUI(const std::shared_ptr<const Sprite>& picture, const std::filesystem::path& path);
    void DeleteGalleryImage(GameObject* entry, const std::filesystem::path& path);
    void LoadSavedGalleryImages();

    Routine CaptureGameView();

    bool capturing() const { return captureRunning; }
    // The folder the pictures go to (the data folder's "CapturedImages").
    CapturedImageStore& store();

private:
    void Move(float dt);
    void Look();
    bool RenderCapture();
    void LockButtons(bool locked);
    void ShowNotice(const Ref<GameObject>& notice);
    void HideNotices();
    static Image* EntryPicture(GameObject* entry);

    std::unique_ptr<CapturedImageStore> images;
    bool captureRunning = false;
    Ref<GameObject> bigScreenEntry;  // the entry the large view shows
};

}  // namespace fc
