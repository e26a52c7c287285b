/*
 * Assembles the photo mode from game objects and hands the pieces to one FpsCameraController.
 * BuildPhotoMode makes the rig with its two cameras first, then the controller, then the HUD,
 * because the HUD helpers write the widgets they create straight into the controller's fields and
 * bind their buttons to it. At run time control flows the other way: a button's handler calls the
 * controller, which holds the layers, images and notices it needs to answer. MakeGalleryEntry
 * stands apart from that build; the controller receives it as a function and can call it later for
 * each new entry.
 */
#include "content/photo/PhotoMode.h"

#include "content/menu/MenuArt.h"
#include "content/menu/MenuWidgets.h"
#include "content/photo/PhotoArt.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/photo/FpsCameraController.h"
#include "game/photo/ShutterAnimation.h"
#include "kits/joystick/HudArt.h"
#include "kits/joystick/HudLayout.h"
#include "kits/joystick/Joystick.h"

namespace fc {
namespace {

using Style = MenuWidgets::Style;

// The preview (and the end of the shutter animation) shows the picture at
// this fraction of the screen, so it keeps the screen's shape.
constexpr float previewScale = 0.64f;

// The cast is unchecked, so the object must have been created with a RectTransform, as
// MakeGalleryEntry does. A plain object's transform would be read as the wrong type.
RectTransform* RectOf(GameObject* go) { return static_cast<RectTransform*>(go->transform()); }

// A full-screen layer under `parent`.
GameObject* Layer(MenuWidgets& ui, GameObject* parent, const char* name, bool active) {
    GameObject* go = ui.Fill(name, parent)->gameObject();
    go->SetActive(active);
    return go;
}

// A box at the preview's place and size.
RectTransform* PreviewBox(MenuWidgets& ui, GameObject* parent, const char* name) {
    RectTransform* box = ui.Fill(name, parent);
    // With a scale of 0.64 the margin is 0.18, so the box spans 0.18 to 0.82 of the width and,
    // raised by 0.04, 0.22 to 0.86 of the height. Both axes cover the same fraction, which keeps
    // the screen's shape, and the raise leaves more room at the bottom, where Preview puts its
    // buttons.
    const float margin = (1.0f - previewScale) * 0.5f;
    box->SetAnchors({margin, margin + 0.04f}, {1.0f - margin, 1.0f - margin + 0.04f});
    box->SetOffsetMin({0, 0});
    box->SetOffsetMax({0, 0});
    return box;
}

// The base disc is the touch target and carries the Joystick. Ring and knob are drawn over it but
// are no raycast targets, so a touch on them still lands on the base.
Joystick* Stick(Scene& scene, GameObject* hud, const char* name, Vector2 anchor, Vector2 offset, JoystickKeys keys) {
    RectTransform* base = HudLayout::Box(scene, name, hud, anchor, offset, {220, 220});
    HudLayout::Paint(base->gameObject(), Color(1, 1, 1, 0.22f), HudArt::Disc());
    HudLayout::Paint(HudLayout::Box(scene, "Ring", base->gameObject(), {0.5f, 0.5f}, {0, 0}, {220, 220})->gameObject(),
                     Color(1, 1, 1, 0.45f), HudArt::Ring())
        ->raycastTarget = false;
    RectTransform* knob = HudLayout::Box(scene, "Knob", base->gameObject(), {0.5f, 0.5f}, {0, 0}, {90, 90});
    HudLayout::Paint(knob->gameObject(), Color(1, 1, 1, 0.75f), HudArt::Disc())->raycastTarget = false;
    auto* stick = base->gameObject()->AddComponent<Joystick>();
    stick->handle = knob;
    stick->keys = keys;
    return stick;
}

// A round icon button.
Button* IconButton(MenuWidgets& ui, GameObject* parent, const char* name, Vector2 anchor, Vector2 offset, float size,
                   std::shared_ptr<const Sprite> icon, const Color& plate) {
    // The plate is both the button's target graphic and what takes the touch; the glyph on top
    // lets touches through. The glyph measures 60 percent of the button, so the 150 wide capture
    // button gets a 90 wide icon.
    RectTransform* box = ui.At(name, parent, anchor, offset, {size, size});
    Image* disc = ui.Paint(box->gameObject(), plate, MenuArt::Disc(), false);
    RectTransform* glyph = ui.At("Icon", box->gameObject(), {0.5f, 0.5f}, {0, 0}, {size * 0.6f, size * 0.6f});
    ui.Paint(glyph->gameObject(), MenuArt::white, std::move(icon), false)->raycastTarget = false;
    auto* button = box->gameObject()->AddComponent<Button>();
    button->SetTargetGraphic(disc);
    return button;
}

// The four corner brackets of the viewfinder, not hit by touches.
void Viewfinder(MenuWidgets& ui, GameObject* hud) {
    GameObject* frame = ui.Fill("Viewfinder", hud, 110.0f)->gameObject();
    // The corners run counter-clockwise from the lower left, each turned 90 degrees further than
    // the one before, so a single bracket sprite serves for the four of them.
    const struct {
        const char* name;
        Vector2 anchor;
        float turn;
    } corners[] = {{"LowerLeft", {0, 0}, 0.0f}, {"LowerRight", {1, 0}, 90.0f}, {"UpperRight", {1, 1}, 180.0f},
                   {"UpperLeft", {0, 1}, 270.0f}};
    for (const auto& c : corners) {
        RectTransform* corner = ui.At(c.name, frame, c.anchor, {0, 0}, {70, 70});
        // The pivot goes to the centre so that the turn spins the bracket in place. Half of its 70
        // then moves it inwards from its anchor: UpperRight at (1, 1) gets (-35, -35), LowerLeft
        // at (0, 0) gets (35, 35), and each bracket fills its own corner of the frame. A change of
        // the size needs a change of the 35 as well.
        corner->SetPivot({0.5f, 0.5f});
        corner->SetAnchoredPosition({c.anchor.x > 0.5f ? -35.0f : 35.0f, c.anchor.y > 0.5f ? -35.0f : 35.0f});
        corner->SetLocalRotation(Quaternion::Euler(0.0f, 0.0f, c.turn));
        ui.Paint(corner->gameObject(), Color(1, 1, 1, 0.7f), PhotoArt::FrameCorner(), false)->raycastTarget = false;
    }
}

// Builds the layer that ShutterAnimation plays on. Later siblings draw over earlier ones, so the
// order here counts: the picture lies at the bottom, the flash over it and the two blades on top.
void CaptureAnimation(Scene& scene, MenuWidgets& ui, GameObject* hud, FpsCameraController* c) {
    GameObject* folder = Layer(ui, hud, "CaptureAnimation", false);
    auto* shutter = folder->AddComponent<ShutterAnimation>();
    ui.Paint(folder, Color(0, 0, 0, 0.35f));  // takes touches while it plays
    RectTransform* picture = ui.Fill("AnimationPicture", folder);
    picture->SetPivot({0.5f, 0.55f});
    c->AnimationImageUI = ui.Paint(picture->gameObject(), Color::white);
    c->AnimationImageUI->raycastTarget = false;
    shutter->picture = picture;
    shutter->endScale = previewScale;
    // White with alpha 0: the flash covers the whole layer but cannot be seen until its alpha is
    // raised.
    Image* flash = ui.Paint(ui.Fill("Flash", folder)->gameObject(), Color(1, 1, 1, 0));
    flash->raycastTarget = false;
    shutter->flash = flash;
    // Both blades are created filling the layer; just the name and the field they are stored in
    // tell top from bottom. ShutterAnimation receives their transforms to move them.
    for (bool top : {true, false}) {
        RectTransform* blade = ui.Fill(top ? "TopBlade" : "BottomBlade", folder);
        ui.Paint(blade->gameObject(), MenuArt::ink)->raycastTarget = false;
        (top ? shutter->topBlade : shutter->bottomBlade) = blade;
    }
    GameObject* sound = scene.CreateGameObject("ShutterSound", folder);
    auto* source = sound->AddComponent<AudioSource>();
    source->clip = AudioLibrary::Get("camera_shutter");
    // Switching the layer on must not sound the shutter by itself; the source is handed to
    // ShutterAnimation, which decides when to play it.
    source->playOnAwake = false;
    shutter->shutterSound = source;
    c->AnimationImageUIFolder = folder;
}

// Builds the layer that shows a taken picture and asks whether to keep it. One handler method
// serves both answers: true saves, false deletes.
void Preview(MenuWidgets& ui, GameObject* hud, FpsCameraController* c) {
    GameObject* folder = Layer(ui, hud, "CapturePreview", false);
    ui.Paint(folder, Color(0, 0, 0, 0.55f));
    RectTransform* frame = PreviewBox(ui, folder, "PreviewFrame");
    // The frame grows by 10 on each side and the picture is inset by the same 10, so the picture
    // lands exactly on PreviewBox's rectangle with a white border around it. The two numbers must
    // change together.
    frame->SetOffsetMin({-10, -10});
    frame->SetOffsetMax({10, 10});
    ui.Paint(frame->gameObject(), MenuArt::white)->raycastTarget = false;
    RectTransform* picture = ui.Fill("PreviewPicture", frame->gameObject(), 10.0f);
    c->capturedImageUI = ui.Paint(picture->gameObject(), Color::white);
    c->capturedImageUI->raycastTarget = false;

    GameObject* buttons = ui.At("SaveOrDelete", folder, {0.5f, 0.0f}, {0.0f, 14.0f}, {620.0f, 84.0f})->gameObject();
    // The row has its own active flag besides the layer's, so the preview can be on screen while
    // the choice is still hidden.
    buttons->SetActive(false);
    // The buttons live in the HUD canvas and the controller on the rig, two separate trees, so one
    // can go before the other. The handlers therefore hold a Ref and test it at each click; when
    // it is empty the click does nothing.
    Ref<FpsCameraController> self = c;
    Button* save = ui.MakeButton("SaveButton", buttons, {0.0f, 0.5f}, {0, 0}, {290, 76}, "SAVE", Style::Primary, 32);
    ui.OnClick(save, [self] {
        if (self) self->SaveOrDeleteCaptureImage(true);
    });
    Button* drop = ui.MakeButton("DeleteButton", buttons, {1.0f, 0.5f}, {0, 0}, {290, 76}, "DELETE", Style::Danger, 32);
    ui.OnClick(drop, [self] {
        if (self) self->SaveOrDeleteCaptureImage(false);
    });
    c->capturedImageUIFolder = folder;
    c->saveOrDeleteBtons = buttons;
}

// Both notices are built at the same place below the top edge and start hidden, so they would
// overlap if shown together.
GameObject* Notice(MenuWidgets& ui, GameObject* hud, const char* name, const char* text) {
    RectTransform* box = ui.At(name, hud, {0.5f, 1.0f}, {0.0f, -110.0f}, {760.0f, 80.0f});
    ui.Paint(box->gameObject(), MenuArt::alert, MenuArt::Plate());
    ui.Label("Text", box->gameObject(), text, 26, MenuArt::white);
    box->gameObject()->SetActive(false);
    return box->gameObject();
}

// Builds the gallery: a header with two buttons, the scrolling grid and, as the last child of the
// panel, the large view, which therefore covers the rest when it opens.
void Gallery(MenuWidgets& ui, GameObject* hud, FpsCameraController* c) {
    Ref<FpsCameraController> self = c;
    GameObject* panel = Layer(ui, hud, "GalleryPanel", false);
    ui.Paint(panel, MenuArt::panel);
    RectTransform* header = ui.At("GalleryHeader", panel, {0.5f, 1.0f}, {0, 0}, {2000.0f, 84.0f});
    ui.Paint(header->gameObject(), Color(0.8f, 0.8f, 0.8f), MenuArt::Camo(), false);
    ui.Label("GalleryTitle", header->gameObject(), "PHOTO GALLERY", 38, MenuArt::sand);
    Button* close = ui.MakeButton("GalleryCloseButton", panel, {0.0f, 1.0f}, {24.0f, -10.0f}, {170.0f, 64.0f},
                                  "BACK", Style::Dark, 26);
    ui.OnClick(close, [self] {
        if (self) self->ToogleGalleryBton(false);
    });
    Button* all = ui.MakeButton("DeleteAllButton", panel, {1.0f, 1.0f}, {-24.0f, -10.0f}, {230.0f, 64.0f},
                                "DELETE ALL", Style::Danger, 24);
    ui.OnClick(all, [self] {
        if (self) self->DeleteAllGalleryImages();
    });

    // A grid of entries, scrolled up and down.
    RectTransform* list = ui.Fill("GalleryList", panel);
    list->SetOffsetMin({40.0f, 30.0f});
    // The top inset of 100 clears the 84 high header and leaves a gap of 16.
    list->SetOffsetMax({-40.0f, -100.0f});
    ui.Paint(list->gameObject(), Color(0, 0, 0, 0.35f), MenuArt::Rounded());
    RectTransform* content = ui.At("GalleryContent", list->gameObject(), {0.5f, 1.0f}, {0, 0}, {1180.0f, 10.0f});
    // Anchored to both ends of the list's top edge, the content is as wide as the list once its
    // width delta is 0; the 1180 given above no longer counts. The height of 10 is just a start,
    // since the fitter below replaces it.
    content->SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    content->SetSizeDelta({0.0f, 10.0f});
    auto* grid = content->gameObject()->AddComponent<GridLayoutGroup>();
    // The same size that MakeGalleryEntry gives its frame; keep the two in step. Four columns need
    // 2 * 22 of padding, 4 * 264 of cells and 3 * 22 of spacing, 1166 in all.
    grid->cellSize = {264.0f, 160.0f};
    grid->spacing = {22.0f, 22.0f};
    grid->padding.left = 22;
    grid->padding.right = 22;
    grid->padding.top = 22;
    grid->padding.bottom = 22;
    grid->childAlignment = TextAnchor::UpperCenter;
    // The content's height follows the rows of the grid, which gives the ScrollRect something to
    // scroll. Five rows make 2 * 22 + 5 * 160 + 4 * 22 = 932.
    auto* fitter = content->gameObject()->AddComponent<ContentSizeFitter>();
    fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    auto* scroll = list->gameObject()->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    scroll->movementType = ScrollRect::MovementType::Clamped;
    scroll->SetContent(content);
    c->galleryContentParent = content;
    c->galleryImagePrefab = MakeGalleryEntry;

    // The large view over the grid.
    GameObject* big = Layer(ui, panel, "BigScreen", false);
    ui.Paint(big, Color(0, 0, 0, 0.92f));
    RectTransform* picture = ui.Fill("BigPicture", big, 50.0f);
    // The close button reaches down to about 74, so the top inset grows from 50 to 100 to keep the
    // picture clear of it.
    picture->SetOffsetMax({-50.0f, -100.0f});
    c->galleryBigImageShow = ui.Paint(picture->gameObject(), Color::white);
    c->galleryBigImageShow->SetPreserveAspect(true);
    c->galleryBigImageShow->raycastTarget = false;
    Button* shut = ui.MakeButton("BigScreenCloseButton", big, {1.0f, 1.0f}, {-24.0f, -10.0f}, {170.0f, 64.0f},
                                 "CLOSE", Style::Dark, 26);
    ui.OnClick(shut, [self] {
        if (self) self->CloseBigScreenImage();
    });
    c->GalleryFolder = panel;
    c->bigScreenImageShow = big;
}

}  // namespace

GameObject* MakeGalleryEntry(Scene& scene) {
    MenuWidgets ui(scene);
    // Made without a parent, so it starts as a root of the scene and the caller has to move it
    // under the grid. Neither of its buttons has a handler yet; the caller must bind those too.
    GameObject* entry = scene.CreateGameObject<RectTransform>("GalleryEntry");
    RectOf(entry)->SetSizeDelta({264.0f, 160.0f});
    ui.Paint(entry, MenuArt::white, MenuArt::Rounded());
    RectTransform* pictureRect = ui.Fill("Picture", entry, 6.0f);
    // The delete button first: the template's first child of the picture.
    Button* remove = ui.MakeButton("DeleteButton", pictureRect->gameObject(), {1.0f, 1.0f}, {-4.0f, -4.0f},
                                   {46.0f, 46.0f}, "X", Style::Danger, 24);
    (void)remove;
    Image* picture = ui.Paint(pictureRect->gameObject(), MenuArt::white);
    picture->SetPreserveAspect(true);
    // The button sits on the picture's own object, so a tap anywhere on the picture counts. The
    // delete button is a child, lies over it and takes the taps in its corner for itself.
    auto* open = pictureRect->gameObject()->AddComponent<Button>();
    open->SetTargetGraphic(picture);
    return entry;
}

PhotoMode BuildPhotoMode(Scene& scene, const PhotoModeWiring& wiring) {
    PhotoMode built;
    GameObject* rig = scene.CreateGameObject("PhotoRig", wiring.parent);
    // The placement is in world space, so the wiring's position holds wherever the parent stands.
    rig->transform()->SetPositionAndRotation(wiring.position, wiring.rotation);
    // Both cameras hang from this pivot without an offset of their own, so they share one place
    // and direction whatever the controller does to the body or the pivot.
    GameObject* pivot = scene.CreateGameObject("CameraPivot", rig);
    GameObject* view = scene.CreateGameObject("PhotoCamera", pivot);
    if (wiring.mainCamera) view->SetTag("MainCamera");
    built.viewCamera = view->AddComponent<Camera>();
    built.viewCamera->fieldOfView = 60.0f;
    built.viewCamera->nearClipPlane = 0.1f;
    if (wiring.audioListener) view->AddComponent<AudioListener>();
    // The capture camera sees what the view sees, without the HUD; it is only
    // rendered on demand.
    GameObject* capture = scene.CreateGameObject("CaptureCamera", pivot);
    built.captureCamera = capture->AddComponent<Camera>();
    // Copied from the view camera so that a picture is framed as the player saw it. This happens
    // once: a later zoom of one camera has to be given to the other as well.
    built.captureCamera->fieldOfView = built.viewCamera->fieldOfView;
    built.captureCamera->nearClipPlane = built.viewCamera->nearClipPlane;
    built.captureCamera->SetEnabled(false);

    auto* c = rig->AddComponent<FpsCameraController>();
    c->playerBody = rig->transform();
    c->cameraPivot = pivot->transform();
    c->captureCamera = built.captureCamera;
    c->brokenImageSprite = PhotoArt::BrokenPicture();

    GameObject* hud = HudLayout::Canvas(scene, "PhotoHud", wiring.hudSortingOrder);
    MenuWidgets ui(scene);
    GameObject* clicks = scene.CreateGameObject("PhotoButtonSounds", hud);
    auto* click = clicks->AddComponent<AudioSource>();
    click->clip = AudioLibrary::Get("ui_click");
    click->playOnAwake = false;
    // Set before the first button is made, so the sound is already there for the MakeButton,
    // IconButton and OnClick calls below.
    ui.clickSound = click;

    Viewfinder(ui, hud);
    c->moveJoystick = Stick(scene, hud, "MoveJoystick", {0, 0}, {40, 40}, JoystickKeys::Wasd);
    c->lookJoystick = Stick(scene, hud, "LookJoystick", {1, 0}, {-40, 40}, JoystickKeys::Arrows);
    Ref<FpsCameraController> self = c;
    Button* shoot = IconButton(ui, hud, "CaptureButton", {1.0f, 0.5f}, {-40.0f, 40.0f}, 150.0f, PhotoArt::CameraIcon(),
                               Color(0.75f, 0.18f, 0.12f, 0.9f));
    ui.OnClick(shoot, [self] {
        if (self) self->CaptureImage();
    });
    Button* gallery = IconButton(ui, hud, "GalleryButton", {1.0f, 1.0f}, {-24.0f, -24.0f}, 110.0f,
                                 PhotoArt::GalleryIcon(), Color(0.12f, 0.14f, 0.10f, 0.85f));
    ui.OnClick(gallery, [self] {
        if (self) self->ToogleGalleryBton(true);
    });
    Button* toggle = ui.MakeButton("PhotoModeButton", hud, {0.0f, 1.0f}, {24.0f, -24.0f}, {200.0f, 70.0f},
                                   wiring.toggleCaption, Style::Dark, 28);
    // This click goes straight to the host's function and not through the controller, since
    // leaving the mode is the host's affair.
    ui.OnClick(toggle, wiring.toggleMode);
    c->captureBton = shoot;
    c->toogleControllerBton = toggle;

    // From here on the order of creation is the order of the layers. The preview covers the sticks
    // and buttons, the notices lie over the preview so that a failed save can be read there, and
    // the gallery comes last, over the rest.
    CaptureAnimation(scene, ui, hud, c);
    Preview(ui, hud, c);
    c->cannotAdImageFolder =
        Notice(ui, hud, "GalleryFullNotice", "GALLERY FULL (15 PHOTOS) - DELETE SOME TO SAVE MORE");
    c->cannotSaveImageFolder = Notice(ui, hud, "SaveFailedNotice", "THE PHOTO COULD NOT BE SAVED");
    Gallery(ui, hud, c);

    // Done last, when the fields and handlers are wired. Rig and HUD are separate trees, so a host
    // that switches the mode must switch both.
    rig->SetActive(wiring.active);
    hud->SetActive(wiring.active);
    built.rig = rig;
    built.hud = hud;
    built.controller = c;
    built.toggleButton = toggle;
    return built;
}

}  // namespace fc
