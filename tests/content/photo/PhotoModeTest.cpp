#include "content/photo/PhotoArt.h"
#include "content/photo/PhotoMode.h"

#include "engine/core/AllocationStats.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Application.h"
#include "engine/platform/Clock.h"
#include "engine/platform/FakeClock.h"
#include "engine/platform/LogCapture.h"
#include "engine/platform/MemoryPrefsStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenSubsystems.h"
#include "engine/ui/UiQuery.h"
#include "game/common/SaveKeys.h"
#include "game/photo/CapturedImageStore.h"
#include "game/photo/FpsCameraController.h"
#include "kits/joystick/Joystick.h"
#include "tests/support/TestExpectations.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace fc::test {
namespace {

namespace fs = std::filesystem;
constexpr float dt = 1.0f / 50.0f;

// The photo mode as the campaign builds it, in front of a red wall, on the
// screen's subsystems (null renderer, whose rasteriser draws the pictures)
// at a small screen, with its own data folder, an empty store and a clock
// that stands still unless told.
class PhotoModeTest : public ::testing::Test {
protected:
    PhotoModeTest()
        : data(fs::temp_directory_path() / ("fc_photo_mode_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name())),
          clock(std::make_shared<FakeClock>(*DateTime::FromParts(2025, 3, 14, 9, 30, 15))) {
        fs::remove_all(data);
        Application::SetDataDir(data);
        Clock::SetSource(clock);
        Screen::SetSize(320, 180);
        InputSystem::Reset();
        PlayerPrefs::UseStore(std::make_unique<MemoryPrefsStore>());
        InstallScreenSubsystems(engine, nullptr);
    }
    ~PhotoModeTest() override {
        InputSystem::Reset();
        Screen::Reset();
        Clock::UseSystemClock();
        PlayerPrefs::UseStore(std::make_unique<MemoryPrefsStore>());
        Application::SetDataDir({});
        std::error_code ec;
        fs::permissions(folder(), fs::perms::owner_all, ec);
        fs::remove_all(data, ec);
    }

    fs::path folder() const { return data / CapturedImageStore::folderName; }

    // A red wall filling the view, lit head-on, and the photo mode before it.
    void Build(bool installed = true) {
        if (installed) PlayerPrefs::SetInt(SaveKeys::GalleryClear, 1);
        RenderSettings::Reset();
        RenderSettings::ambientLight = Color(0.5f, 0.5f, 0.5f);
        Scene& scene = SceneManager::GetActiveScene();
        GameObject* wall = CreatePrimitive(scene, PrimitiveType::Box, "Wall");
        wall->transform()->SetPosition({0.0f, 1.6f, 6.0f});
        wall->transform()->SetLocalScale({40.0f, 40.0f, 1.0f});
        wall->GetComponent<MeshRenderer>()->material()->color = Color(0.9f, 0.1f, 0.1f);
        PhotoModeWiring wiring;
        wiring.toggleMode = [this] { ++toggles; };
        photo = BuildPhotoMode(scene, wiring);
        Run(2 * dt);
    }

    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / dt + 0.5f); ++i) engine.Frame(dt);
    }
    FpsCameraController* c() const { return photo.controller; }
    static bool Active(const Ref<GameObject>& go) { return go && go->activeInHierarchy(); }
    bool Click(std::string_view name) {
        GameObject* go = UiQuery::FindObject(name);
        return go && UiQuery::Click(go);
    }
    // Capture, sit through the animation, then save (or drop) it.
    void TakePhoto(bool save = true) {
        ASSERT_TRUE(Click("CaptureButton"));
        Run(FpsCameraController::animationSeconds + FpsCameraController::previewSeconds + 0.1f);
        ASSERT_TRUE(Active(c()->saveOrDeleteBtons));
        ASSERT_TRUE(Click(save ? "SaveOrDelete/SaveButton" : "SaveOrDelete/DeleteButton"));
        Run(dt);
    }
    std::vector<std::string> Files() const { return Names(CapturedImageStore(folder()).List()); }
    static std::vector<std::string> Names(const std::vector<fs::path>& paths) {
        std::vector<std::string> names;
        for (const fs::path& p : paths) names.push_back(p.filename().string());
        return names;
    }
    // A small picture file of one colour.
    void WritePicture(const std::string& name, const Color& colour) const {
        Texture2D t(8, 4, TextureFormat::RGB8);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x) t.SetPixel(x, y, colour);
        fs::create_directories(folder());
        const std::vector<std::uint8_t> png = t.EncodeToPNG();
        std::ofstream(folder() / name, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
    }
    void WriteBytes(const std::string& name, const std::string& bytes) const {
        fs::create_directories(folder());
        std::ofstream(folder() / name, std::ios::binary) << bytes;
    }
    static const Sprite* PictureOf(const Ref<GameObject>& entry) {
        return entry->transform()->GetChild(0)->gameObject()->GetComponent<Image>()->sprite().get();
    }
    GameObject* DeleteButtonOf(const Ref<GameObject>& entry) const {
        return entry->transform()->GetChild(0)->GetChild(0)->gameObject();
    }

    LogCapture logs;
    fs::path data;
    std::shared_ptr<FakeClock> clock;
    Engine engine;
    PhotoMode photo;
    int toggles = 0;
};

// A first start after installing empties the folder once and remembers it;
// later starts keep the pictures.
TEST_F(PhotoModeTest, AFreshInstallClearsTheFolderOnceAndLaterStartsKeepIt) {
    WritePicture("Capture_20240101_000000.png", Color::green);
    WriteBytes("notes.txt", "mine");
    Build(false);
    EXPECT_EQ(PlayerPrefs::GetInt(SaveKeys::GalleryClear), 1);
    EXPECT_TRUE(Files().empty());
    EXPECT_TRUE(fs::exists(folder() / "notes.txt"));  // only pictures are the gallery's
    EXPECT_TRUE(c()->galleryItems.empty());
    TakePhoto();
    EXPECT_EQ(Files().size(), 1u);

    SceneManager::RegisterScene("Yard", [](Scene&) {});
    SceneManager::LoadScene("Yard");  // a new scene: the rig starts again
    Run(2 * dt);
    Build(false);
    EXPECT_EQ(Files().size(), 1u);
    EXPECT_EQ(c()->galleryItems.size(), 1u);
}

// With 14 pictures a save makes 15; the 16th writes nothing, and the notice
// stays two seconds after the preview has closed.
TEST_F(PhotoModeTest, TheGalleryHoldsFifteenAndSaysSoForTwoSeconds) {
    for (int i = 0; i < 14; ++i) WritePicture("Capture_20240101_0000" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".png", Color::blue);
    Build();
    ASSERT_EQ(c()->galleryItems.size(), 14u);
    TakePhoto();
    EXPECT_EQ(Files().size(), 15u);
    EXPECT_EQ(c()->galleryItems.size(), 15u);
    EXPECT_FALSE(Active(c()->cannotAdImageFolder));

    ASSERT_TRUE(Click("CaptureButton"));
    Run(FpsCameraController::animationSeconds + FpsCameraController::previewSeconds + 0.1f);
    ASSERT_TRUE(Click("SaveOrDelete/SaveButton"));
    EXPECT_EQ(Files().size(), 15u);
    EXPECT_EQ(c()->galleryItems.size(), 15u);
    EXPECT_FALSE(Active(c()->capturedImageUIFolder));  // the preview has closed...
    EXPECT_TRUE(Active(c()->cannotAdImageFolder));     // ...the notice has not
    Run(FpsCameraController::noticeSeconds - 0.1f);
    EXPECT_TRUE(Active(c()->cannotAdImageFolder));
    Run(0.2f);
    EXPECT_FALSE(Active(c()->cannotAdImageFolder));
    EXPECT_TRUE(photo.toggleButton->IsInteractable());
    EXPECT_TRUE(c()->captureBton->IsInteractable());
}

// Two saves in the same second: two files and two entries; deleting one
// entry deletes its own file only.
TEST_F(PhotoModeTest, TwoSavesInOneSecondKeepBothPictures) {
    Build();
    TakePhoto();
    TakePhoto();  // the clock has not moved
    EXPECT_EQ(Files(), (std::vector<std::string>{"Capture_20250314_093015.png", "Capture_20250314_093015_2.png"}));
    ASSERT_EQ(c()->galleryItems.size(), 2u);
    Click("GalleryButton");
    Run(dt);
    ASSERT_TRUE(UiQuery::Click(DeleteButtonOf(c()->galleryItems[0])));
    Run(dt);
    EXPECT_EQ(Files(), std::vector<std::string>{"Capture_20250314_093015_2.png"});
    EXPECT_EQ(c()->galleryItems.size(), 1u);
    // The first name is free again; the second picture is left alone.
    Click("GalleryCloseButton");
    Run(dt);
    TakePhoto();
    EXPECT_EQ(Files(), (std::vector<std::string>{"Capture_20250314_093015.png", "Capture_20250314_093015_2.png"}));
}

// Files that are no picture still get an entry (with the placeholder), so
// all counted files can be deleted; the gallery lists by name (time order).
TEST_F(PhotoModeTest, FilesThatDoNotDecodeAreListedWithAPlaceholderAndCanGo) {
    test::ExpectErrorLog("cannot decode PNG");
    WritePicture("Capture_20240103_000000.png", Color::green);
    Texture2D good(8, 8, TextureFormat::RGB8);
    std::vector<std::uint8_t> png = good.EncodeToPNG();
    WriteBytes("Capture_20240102_000000.png", std::string(png.begin(), png.begin() + png.size() / 2));  // truncated
    WriteBytes("Capture_20240101_000000.png", "");                                                      // empty
    WriteBytes("Capture_20231231_000000.png", "GIF89a not a png at all");                               // not a PNG
    std::string corrupt(png.begin(), png.end());
    for (std::size_t i = 20; i < corrupt.size(); i += 7) corrupt[i] = static_cast<char>(corrupt[i] ^ 0x5A);
    WriteBytes("Capture_20231230_000000.png", corrupt);  // corrupt
    Build();
    ASSERT_EQ(c()->galleryItems.size(), 5u);
    const Sprite* broken = PhotoArt::BrokenPicture().get();
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(PictureOf(c()->galleryItems[i]), broken) << i;
    EXPECT_NE(PictureOf(c()->galleryItems[4]), broken);
    EXPECT_EQ(PictureOf(c()->galleryItems[4])->texture()->GetPixel(0, 0), Color::green);

    Click("GalleryButton");
    Run(dt);
    while (!c()->galleryItems.empty()) {
        ASSERT_TRUE(UiQuery::Click(DeleteButtonOf(c()->galleryItems[0])));
        Run(2 * dt);  // the entry goes at the end of the next frame; the grid closes up in the one after
    }
    EXPECT_TRUE(Files().empty());
}

TEST_F(PhotoModeTest, TheGalleryListsInTimeOrderNotDirectoryOrder) {
    const Color colours[] = {Color::red, Color::green, Color::blue, Color::white};
    const char* names[] = {"Capture_20250314_093015.png", "Capture_20250314_093015_2.png",
                           "Capture_20250314_093015_10.png", "Capture_20250315_000000.png"};
    for (int i = 3; i >= 0; --i) WritePicture(names[i], colours[i]);  // written newest first
    Build();
    ASSERT_EQ(c()->galleryItems.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(PictureOf(c()->galleryItems[i])->texture()->GetPixel(0, 0), colours[i]) << i;
}

// A save that cannot be made is said so, logged, and adds nothing.
TEST_F(PhotoModeTest, AFailedSaveAddsNoEntryAndShowsTheNotice) {
    test::ExpectErrorLog("Image could not be saved to the in-game gallery");
    Build();
    fs::create_directories(data);
    std::ofstream(folder()) << "a file where the folder should be";
    TakePhoto();
    EXPECT_TRUE(c()->galleryItems.empty());
    EXPECT_TRUE(Active(c()->cannotSaveImageFolder));
    EXPECT_EQ(logs.Count(LogLevel::Info, "Image saved"), 0u);
    Run(FpsCameraController::noticeSeconds + 0.1f);
    EXPECT_FALSE(Active(c()->cannotSaveImageFolder));
}

TEST_F(PhotoModeTest, AReadOnlyFolderAddsNoEntry) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    test::ExpectErrorLog("Image could not be saved to the in-game gallery");
    Build();
    fs::create_directories(folder());
    fs::permissions(folder(), fs::perms::owner_read | fs::perms::owner_exec);
    TakePhoto();
    EXPECT_TRUE(c()->galleryItems.empty());
    EXPECT_TRUE(Active(c()->cannotSaveImageFolder));
}

// The file is the capture camera's picture: the scene without the HUD.
TEST_F(PhotoModeTest, TheSavedFileIsTheCaptureCamerasPictureWithoutTheHud) {
    Build();
    TakePhoto();
    ASSERT_EQ(Files().size(), 1u);
    Texture2D saved;
    ASSERT_TRUE(saved.LoadFromFile(folder() / Files()[0]));
    ASSERT_EQ(saved.width(), Screen::width());
    ASSERT_EQ(saved.height(), Screen::height());
    EXPECT_EQ(saved.format(), TextureFormat::RGB8);

    // What the capture camera renders on its own, now.
    RenderTexture target(Screen::width(), Screen::height(), 16);
    photo.captureCamera->targetTexture = &target;
    photo.captureCamera->Render();
    photo.captureCamera->targetTexture = nullptr;
    Texture2D direct;
    ASSERT_TRUE(target.ReadPixels(direct, TextureFormat::RGB8));
    EXPECT_EQ(std::vector<std::uint8_t>(saved.rawData().begin(), saved.rawData().end()),
              std::vector<std::uint8_t>(direct.rawData().begin(), direct.rawData().end()));
    // Where the HUD's buttons are on the screen, the photo shows the wall.
    const Color wall = saved.GetPixel(Screen::width() / 2, Screen::height() / 2);
    EXPECT_GT(wall.r, 0.3f);
    EXPECT_LT(wall.g, 0.2f);
    for (const char* control : {"CaptureButton", "GalleryButton", "PhotoModeButton", "MoveJoystick"}) {
        const Vector2 at = *UiQuery::ScreenCenter(UiQuery::FindObject(control));
        const Color pixel = saved.GetPixel(static_cast<int>(at.x), static_cast<int>(at.y));
        EXPECT_NEAR(pixel.r, wall.r, 0.02f) << control;
        EXPECT_NEAR(pixel.g, wall.g, 0.02f) << control;
        EXPECT_NEAR(pixel.b, wall.b, 0.02f) << control;
    }
}

// The capture locks the capture and mode buttons until save or delete, and
// shows the animation, then the preview, then its buttons.
TEST_F(PhotoModeTest, ACaptureRunsTheAnimationThenThePreviewWithTheButtonsLocked) {
    Build();
    ASSERT_TRUE(Click("CaptureButton"));
    Run(dt);
    EXPECT_FALSE(c()->captureBton->IsInteractable());
    EXPECT_FALSE(photo.toggleButton->IsInteractable());
    EXPECT_TRUE(Active(c()->AnimationImageUIFolder));
    EXPECT_FALSE(Active(c()->capturedImageUIFolder));
    EXPECT_EQ(c()->AnimationImageUI->sprite()->texture(), c()->lastCapturedImage.get());
    Run(FpsCameraController::animationSeconds);
    EXPECT_TRUE(Active(c()->capturedImageUIFolder));
    EXPECT_FALSE(Active(c()->saveOrDeleteBtons));
    Run(FpsCameraController::previewSeconds + dt);
    EXPECT_FALSE(Active(c()->AnimationImageUIFolder));
    EXPECT_TRUE(Active(c()->saveOrDeleteBtons));
    EXPECT_FALSE(Click("PhotoModeButton"));  // locked
    EXPECT_EQ(toggles, 0);
    ASSERT_TRUE(Click("SaveOrDelete/DeleteButton"));
    EXPECT_TRUE(Files().empty());  // dropped without touching the disk
    EXPECT_FALSE(Active(c()->capturedImageUIFolder));
    EXPECT_TRUE(c()->captureBton->IsInteractable());
    Run(dt);
    EXPECT_TRUE(Click("PhotoModeButton"));
    EXPECT_EQ(toggles, 1);
}

// Switched off in the middle of a capture (the mode changed), the rig comes
// back with nothing locked and captures again.
TEST_F(PhotoModeTest, SwitchedOffMidCaptureItComesBackUsable) {
    Build();
    ASSERT_TRUE(Click("CaptureButton"));
    Run(1.0f);
    photo.rig->SetActive(false);
    photo.hud->SetActive(false);
    Run(5.0f);
    photo.rig->SetActive(true);
    photo.hud->SetActive(true);
    Run(dt);
    EXPECT_TRUE(c()->captureBton->IsInteractable());
    EXPECT_TRUE(photo.toggleButton->IsInteractable());
    EXPECT_FALSE(Active(c()->AnimationImageUIFolder));
    EXPECT_FALSE(Active(c()->capturedImageUIFolder));
    TakePhoto();
    EXPECT_EQ(Files().size(), 1u);
}

TEST_F(PhotoModeTest, WithoutACaptureCameraItSaysSoAndLocksNothing) {
    test::ExpectErrorLog("Capture Camera is not assigned!");
    Build();
    c()->captureCamera = nullptr;
    ASSERT_TRUE(Click("CaptureButton"));
    Run(0.5f);
    EXPECT_TRUE(c()->captureBton->IsInteractable());
    EXPECT_FALSE(Active(c()->AnimationImageUIFolder));
    EXPECT_TRUE(Click("CaptureButton"));  // and it can be tried again
    Run(dt);
}

// The large view shows an entry's picture; deleting that entry closes it;
// delete all empties folder and gallery.
TEST_F(PhotoModeTest, LargeViewDeleteAndDeleteAll) {
    WritePicture("Capture_20240101_000000.png", Color::green);
    WritePicture("Capture_20240102_000000.png", Color::blue);
    Build();
    Click("GalleryButton");
    Run(dt);
    EXPECT_TRUE(Active(c()->GalleryFolder));
    ASSERT_TRUE(UiQuery::Click(c()->galleryItems[1]->transform()->GetChild(0)->gameObject()));
    EXPECT_TRUE(Active(c()->bigScreenImageShow));
    EXPECT_EQ(c()->galleryBigImageShow->sprite().get(), PictureOf(c()->galleryItems[1]));
    ASSERT_TRUE(Click("BigScreenCloseButton"));
    EXPECT_FALSE(Active(c()->bigScreenImageShow));
    ASSERT_TRUE(UiQuery::Click(c()->galleryItems[0]->transform()->GetChild(0)->gameObject()));
    c()->DeleteGalleryImage(c()->galleryItems[0].get(), folder() / "Capture_20240101_000000.png");
    EXPECT_FALSE(Active(c()->bigScreenImageShow));
    Run(2 * dt);
    EXPECT_EQ(Files(), std::vector<std::string>{"Capture_20240102_000000.png"});
    // An entry whose file has already gone is removed all the same.
    fs::remove(folder() / "Capture_20240102_000000.png");
    ASSERT_TRUE(UiQuery::Click(DeleteButtonOf(c()->galleryItems[0])));
    EXPECT_TRUE(c()->galleryItems.empty());
    ASSERT_TRUE(Click("GalleryCloseButton"));
    Run(dt);

    TakePhoto();
    TakePhoto();
    PlayerPrefs::SetInt(SaveKeys::GalleryClear, 0);
    Click("GalleryButton");
    Run(dt);
    ASSERT_TRUE(Click("DeleteAllButton"));
    Run(dt);
    EXPECT_TRUE(Files().empty());
    EXPECT_TRUE(c()->galleryItems.empty());
    EXPECT_EQ(GameObject::Find("GalleryContent")->transform()->childCount(), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(SaveKeys::GalleryClear), 1);
}

// ---- walking and looking ----

TEST_F(PhotoModeTest, ThePitchStopsAtEightyDegreesEachWay) {
    Build();
    const struct {
        KeyCode key;
        float limit;
    } cases[] = {{KeyCode::UpArrow, -80.0f}, {KeyCode::DownArrow, 80.0f}};
    for (const auto& k : cases) {
        InputSystem::PushKey(k.key, true);
        Run(2.0f);  // 100 frames of 2 degrees: more than the whole way
        InputSystem::PushKey(k.key, false);
        Run(dt);
        EXPECT_EQ(c()->pitch, k.limit);
        EXPECT_NEAR(Quaternion::Angle(photo.rig->transform()->GetChild(0)->localRotation(),
                                      Quaternion::Euler(k.limit, 0.0f, 0.0f)),
                    0.0f, 0.01f);
    }
}

// Straight or diagonal, a finger's small push or the keys: the rig walks at
// moveSpeed on the level, its height kept.
TEST_F(PhotoModeTest, ItWalksAtMoveSpeedWhateverTheDeflection) {
    Build();
    c()->pitch = 0.0f;
    InputSystem::PushKey(KeyCode::DownArrow, true);  // looking down does not walk it into the ground
    Run(0.5f);
    InputSystem::PushKey(KeyCode::DownArrow, false);
    const Vector3 start = photo.rig->transform()->position();
    InputSystem::PushKey(KeyCode::W, true);
    InputSystem::PushKey(KeyCode::D, true);
    Run(1.0f);
    InputSystem::PushKey(KeyCode::W, false);
    InputSystem::PushKey(KeyCode::D, false);
    Run(dt);
    Vector3 moved = photo.rig->transform()->position() - start;
    EXPECT_NEAR(moved.magnitude(), c()->moveSpeed * 1.0f, 0.08f);
    EXPECT_NEAR(moved.x, moved.z, 0.05f);
    EXPECT_EQ(moved.y, 0.0f);

    // A small push of the stick: full speed all the same.
    const auto* stick = static_cast<RectTransform*>(c()->moveJoystick->transform());
    const Vector2 centre = stick->screenCenter();
    const float nudge = stick->screenRect().height * 0.15f;  // a third of the way out
    const Vector3 from = photo.rig->transform()->position();
    InputSystem::InjectTouch(2, TouchPhase::Began, centre.x, centre.y + nudge);
    Run(1.0f);
    InputSystem::InjectTouch(2, TouchPhase::Ended, centre.x, centre.y + nudge);
    Run(dt);
    moved = photo.rig->transform()->position() - from;
    EXPECT_NEAR(moved.magnitude(), c()->moveSpeed, 0.1f);
}

// Two fingers at once: one walks, the other looks.
TEST_F(PhotoModeTest, TwoFingersDriveBothJoysticks) {
    Build();
    auto centreOf = [](Joystick* j) { return static_cast<RectTransform*>(j->transform())->screenCenter(); };
    const Vector2 m = centreOf(c()->moveJoystick.get());
    const Vector2 l = centreOf(c()->lookJoystick.get());
    // Three quarters of the way to the rim, whatever the screen's scale.
    const float push = static_cast<RectTransform*>(c()->moveJoystick->transform())->screenRect().height * 0.375f;
    const Vector3 start = photo.rig->transform()->position();
    const Vector3 forward = photo.rig->transform()->forward();
    InputSystem::InjectTouch(1, TouchPhase::Began, m.x, m.y + push);  // walk forward
    InputSystem::InjectTouch(2, TouchPhase::Began, l.x, l.y + push);  // look up
    Run(0.5f);
    EXPECT_TRUE(c()->moveJoystick->held());
    EXPECT_TRUE(c()->lookJoystick->held());
    EXPECT_GT(Vector3::Dot(photo.rig->transform()->position() - start, forward), 1.0f);
    EXPECT_LT(c()->pitch, -10.0f);
    InputSystem::InjectTouch(1, TouchPhase::Ended, m.x, m.y + push);
    InputSystem::InjectTouch(2, TouchPhase::Ended, l.x, l.y + push);
    Run(dt);
}

// Walking and looking about allocates nothing per frame.
TEST_F(PhotoModeTest, NoAllocationPerFrameWhileWalkingAndLooking) {
    Build();
    InputSystem::PushKey(KeyCode::W, true);
    InputSystem::PushKey(KeyCode::LeftArrow, true);
    Run(1.0f);
    AllocationStats::Enable();
    const std::uint64_t before = AllocationStats::allocations();
    Run(1.0f);
    EXPECT_EQ(AllocationStats::allocations() - before, 0u);
    InputSystem::PushKey(KeyCode::W, false);
    InputSystem::PushKey(KeyCode::LeftArrow, false);
}

}  // namespace
}  // namespace fc::test
