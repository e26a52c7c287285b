/*
 * Drives a first-person photo camera and the gallery of pictures taken with it. Each frame the two
 * joysticks move and turn the rig. A capture runs as a coroutine: it renders into
 * `lastCapturedImage`, plays the animation, shows the preview and leaves the answer to
 * SaveOrDeleteCaptureImage. `captureRunning` spans that whole time and is lowered by the answer, a
 * failed capture or OnDisable. Saved pictures exist twice, as files in the store and as entries in
 * `galleryItems`, so adding and deleting go through methods that change both.
 */
#include "game/photo/FpsCameraController.h"

#include "engine/core/GameObject.h"
#include "engine/core/GetWaitDelay.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "game/common/SaveKeys.h"
#include "game/photo/CapturedImageStore.h"
#include "kits/joystick/Joystick.h"

#include <algorithm>

namespace fc {

namespace {

void SetActive(const Ref<GameObject>& go, bool value) {
    if (GameObject* g = go.get()) g->SetActive(value);
}

std::shared_ptr<const Sprite> WholeSprite(const std::shared_ptr<const Texture2D>& texture) {
    const Rect whole(0.0f, 0.0f, static_cast<float>(texture->width()), static_cast<float>(texture->height()));
    return Sprite::Create(texture, whole, {0.5f, 0.5f});
}

}  // namespace

FpsCameraController::FpsCameraController() {
    RegisterMethod("CaptureImage", &FpsCameraController::CaptureImage);
    RegisterMethod("ToogleGalleryBton", &FpsCameraController::ToogleGalleryBton);
    RegisterMethod("SaveOrDeleteCaptureImage", &FpsCameraController::SaveOrDeleteCaptureImage);
    RegisterMethod("CloseBigScreenImage", &FpsCameraController::CloseBigScreenImage);
    RegisterMethod("DeleteAllGalleryImages", &FpsCameraController::DeleteAllGalleryImages);
    // Registered though private: ShowNotice reaches it by this name through Invoke and
    // CancelInvoke, so the spellings must match.
    RegisterMethod("HideNotices", &FpsCameraController::HideNotices);
}

// Defined here, where CapturedImageStore is a complete type; the header only declares it, and
// `images` needs the full type to delete it.
FpsCameraController::~FpsCameraController() = default;

// The folder is read when the rig is first switched on (not when the scene is
// built), so the run's data folder is the one in use by then.
void FpsCameraController::Start() {
    store();
    // With no GalleryClear stored the value is 0 and the folder is emptied once;
    // DeleteAllGalleryImages stores 1, so later starts keep the pictures. This comes before
    // loading, so no entry is made for a file about to go.
    if (PlayerPrefs::GetInt(SaveKeys::GalleryClear, 0) == 0) DeleteAllGalleryImages();
    LoadSavedGalleryImages();
}

// Created on first use, so the gallery methods can be called in any order; from then on the folder
// stays the same.
CapturedImageStore& FpsCameraController::store() {
    if (!images) images = std::make_unique<CapturedImageStore>(CapturedImageStore::Default());
    return *images;
}

// ---- movement and look ----

void FpsCameraController::Update() {
    Move(Time::deltaTime);
    Look();
}

void FpsCameraController::Move(float dt) {
    Transform* body = playerBody.get();
    const Joystick* stick = moveJoystick.get();
    if (!body || !stick) return;
    const Vector2 d = stick->Direction();
    Vector3 move = body->right() * d.x + body->forward() * d.y;
    // Drops the vertical part so a tilted body still walks level; done before normalizing, so the
    // tilt costs no speed.
    move.y = 0.0f;
    // Any deflection walks at full speed; a diagonal no faster than straight.
    move = move.magnitude() > 1e-5f ? move.normalized() : Vector3::zero;
    body->SetPosition(body->position() + move * (moveSpeed * dt));
}

void FpsCameraController::Look() {
    const Joystick* stick = lookJoystick.get();
    if (!stick) return;
    const Vector2 d = stick->Direction();
    if (Transform* body = playerBody.get()) body->Rotate(Vector3(0.0f, d.x * lookSpeed, 0.0f));
    // The angle is accumulated in `pitch` and not read back from the pivot, so the limit holds
    // exactly: at 79 with d.y = -1 and a look speed of 2 the sum is 81 and is kept at 80.
    pitch = std::clamp(pitch - d.y * lookSpeed, -verticalLookLimit, verticalLookLimit);
    if (Transform* pivot = cameraPivot.get()) pivot->SetLocalRotation(Quaternion::Euler(pitch, 0.0f, 0.0f));
}

// ---- capture ----

void FpsCameraController::CaptureImage() {
    if (captureRunning) return;  // the button is locked; a second binding must not overlap
    StartCoroutine("CaptureGameView", CaptureGameView());
}

Routine FpsCameraController::CaptureGameView() {
    // Stays up after this routine ends, until the preview is answered or the rig is disabled, so a
    // new capture cannot replace the picture still being judged.
    captureRunning = true;
    co_await WaitForEndOfFrame{};
    if (!captureCamera) {
        Log::Error("Capture Camera is not assigned!");
        captureRunning = false;
        co_return;
    }
    // Locked only once the camera is known to exist, so the exit above has just the flag to lower;
    // the exit below must undo both.
    LockButtons(true);
    if (!RenderCapture()) {
        LockButtons(false);
        captureRunning = false;
        co_return;
    }
    SetActive(AnimationImageUIFolder, true);
    SetActive(capturedImageUIFolder, false);
    const std::shared_ptr<const Sprite> picture = WholeSprite(lastCapturedImage);
    if (Image* image = AnimationImageUI.get()) image->SetSprite(picture);
    if (Image* image = capturedImageUI.get()) image->SetSprite(picture);
    co_await GetWaitDelay::GetWait(animationSeconds);
    SetActive(capturedImageUIFolder, true);
    // The buttons follow about 3.9 + 0.1 = 4.0 seconds after the animation panel appears, once
    // that panel is hidden again.
    co_await GetWaitDelay::GetWait(previewSeconds);
    SetActive(AnimationImageUIFolder, false);
    SetActive(saveOrDeleteBtons, true);
}

// The capture camera alone into a screen-sized target (no HUD), read back as
// an RGB picture; the camera and the active target are put back as they were.
bool FpsCameraController::RenderCapture() {
    Camera* camera = captureCamera.get();
    // A screen reported as 0 wide or high still gives a target of at least 1 pixel each way.
    RenderTexture target(std::max(1, Screen::width()), std::max(1, Screen::height()), 16);
    target.name = "PhotoCapture";
    RenderTexture* previousTarget = camera->targetTexture;
    RenderTexture* previousActive = RenderTexture::active;
    camera->targetTexture = &target;
    camera->Render();
    RenderTexture::active = &target;
    auto picture = std::make_shared<Texture2D>(target.width(), target.height(), TextureFormat::RGB8, false);
    picture->name = "CapturedImage";
    // The result is held back until the camera and the active target are restored: `target` is a
    // local, and returning early would leave both pointing at a destroyed texture.
    const bool read = target.ReadPixels(*picture, TextureFormat::RGB8);
    camera->targetTexture = previousTarget;
    RenderTexture::active = previousActive;
    if (!read) return false;
    picture->Apply();
    lastCapturedImage = std::move(picture);
    return true;
}

void FpsCameraController::LockButtons(bool locked) {
    if (Button* b = captureBton.get()) b->SetInteractable(!locked);
    if (Button* b = toogleControllerBton.get()) b->SetInteractable(!locked);
}

// Switched off mid-capture, the routine has ended: the preview goes and the
// buttons come back, so the next visit starts clean.
void FpsCameraController::OnDisable() {
    if (!captureRunning) return;
    captureRunning = false;
    LockButtons(false);
    SetActive(AnimationImageUIFolder, false);
    SetActive(capturedImageUIFolder, false);
    SetActive(saveOrDeleteBtons, false);
    lastCapturedImage.reset();
}

// Both answers of the preview end here; false simply drops the picture. Clearing `captureRunning`
// is what allows the next capture.
void FpsCameraController::SaveOrDeleteCaptureImage(bool save) {
    LockButtons(false);
    if (save && lastCapturedImage) SaveImageToAppGallery(lastCapturedImage);
    lastCapturedImage.reset();
    captureRunning = false;
    SetActive(capturedImageUIFolder, false);
    SetActive(AnimationImageUIFolder, false);
    SetActive(saveOrDeleteBtons, false);
}

// ---- notices ----

void FpsCameraController::ShowNotice(const Ref<GameObject>& notice) {
    SetActive(notice, true);
    // A hide still pending from an earlier notice would cut this one short: with notices at 0 s
    // and 1.5 s, both go at 3.5 s, not at 2 s.
    CancelInvoke("HideNotices");
    Invoke("HideNotices", noticeSeconds);
}

void FpsCameraController::HideNotices() {
    SetActive(cannotAdImageFolder, false);
    SetActive(cannotSaveImageFolder, false);
}

// ---- the gallery ----

void FpsCameraController::ToogleGalleryBton(bool isOpen) { SetActive(GalleryFolder, isOpen); }

void FpsCameraController::SaveImageToAppGallery(const std::shared_ptr<Texture2D>& texture) {
    // Counts the files, not the entries shown: with 14 files a save goes ahead and makes 15, with
    // 15 it is refused and nothing is written.
    if (store().Count() >= maxGalleryImages) {
        ShowNotice(cannotAdImageFolder);
        SetActive(saveOrDeleteBtons, false);
        return;
    }
    const CapturedImageStore::SaveResult saved = store().Save(texture->EncodeToPNG(), Clock::Now());
    if (!saved.ok()) {
        Log::Error("Image could not be saved to the in-game gallery: " + saved.error);
        ShowNotice(cannotSaveImageFolder);
        return;
    }
    Log::Info("Image saved to in-game gallery: " + saved.path.string());
    // The entry gets the path the store really used, which may carry a suffix such as "_2", so
    // deleting it later hits the right file.
    AddImageToGalleryUI(WholeSprite(texture), saved.path);
}

Image* FpsCameraController::EntryPicture(GameObject* entry) {
    Transform* first = entry && entry->transform()->childCount() > 0 ? entry->transform()->GetChild(0) : nullptr;
    return first ? first->gameObject()->GetComponent<Image>() : nullptr;
}

GameObject* FpsCameraController::AddImageToGalleryUI(const std::shared_ptr<const Sprite>& picture,
                                                     const std::filesystem::path& path) {
    if (!galleryImagePrefab) {
        Log::Warning("FpsCameraController on '" + gameObject()->name() + "': no gallery entry template");
        return nullptr;
    }
    GameObject* entry = Instantiate(galleryImagePrefab, galleryContentParent.get());
    if (!entry) return nullptr;
    Transform* first = entry->transform()->childCount() > 0 ? entry->transform()->GetChild(0) : nullptr;
    if (Image* image = EntryPicture(entry)) image->SetSprite(picture);
    // The listeners can outlive this call and the objects, so they hold Refs and test them at
    // click time; `path` is copied into the closure because the argument is only a reference.
    Ref<FpsCameraController> self = this;
    Ref<GameObject> item = entry;
    if (Button* open = first ? first->gameObject()->GetComponent<Button>() : nullptr) {
        open->onClick.AddListener([self, item] {
            if (self && item) self->ShowImageOnBigScreen(item.get());
        });
    }
    Transform* second = first && first->childCount() > 0 ? first->GetChild(0) : nullptr;
    if (Button* remove = second ? second->gameObject()->GetComponent<Button>() : nullptr) {
        remove->onClick.AddListener([self, item, path] {
            if (self && item) self->DeleteGalleryImage(item.get(), path);
        });
    }
    galleryItems.emplace_back(entry);
    return entry;
}

void FpsCameraController::LoadSavedGalleryImages() {
    store().RemoveTemporaries();
    for (const std::filesystem::path& file : store().List()) {
        auto texture = std::make_shared<Texture2D>();
        texture->name = file.filename().string();
        const std::optional<std::vector<std::uint8_t>> bytes = CapturedImageStore::Read(file);
        if (bytes && !bytes->empty() && texture->LoadImage(*bytes)) {
            AddImageToGalleryUI(WholeSprite(texture), file);
            continue;
        }
        // Still listed, so it can be seen to be broken and deleted.
        Log::Warning("Gallery: " + file.string() + " is not a picture that can be shown; listed with a placeholder");
        AddImageToGalleryUI(brokenImageSprite, file);
    }
}

void FpsCameraController::ShowImageOnBigScreen(GameObject* entry) {
    SetActive(bigScreenImageShow, true);
    // Remembered so that deleting this entry also closes the large view.
    bigScreenEntry = entry;
    const Image* picture = EntryPicture(entry);
    if (Image* big = galleryBigImageShow.get()) big->SetSprite(picture ? picture->sprite() : nullptr);
}

void FpsCameraController::CloseBigScreenImage() {
    SetActive(bigScreenImageShow, false);
    bigScreenEntry = nullptr;
}

void FpsCameraController::DeleteGalleryImage(GameObject* entry, const std::filesystem::path& path) {
    if (store().Delete(path)) Log::Info("Deleted image from path: " + path.string());
    if (bigScreenEntry.get() == entry) CloseBigScreenImage();
    // Done before Destroy, while the pointer still identifies the entry; Refs that no longer point
    // to anything are dropped in the same pass.
    std::erase_if(galleryItems, [entry](const Ref<GameObject>& item) { return !item || item.get() == entry; });
    if (entry) Destroy(entry);
}

void FpsCameraController::DeleteAllGalleryImages() {
    PlayerPrefs::SetInt(SaveKeys::GalleryClear, 1);
    store().DeleteAll();
    for (const Ref<GameObject>& item : galleryItems) {
        if (GameObject* go = item.get()) Destroy(go);
    }
    galleryItems.clear();
    CloseBigScreenImage();
    Log::Info("All gallery images deleted.");
}

}  // namespace fc
