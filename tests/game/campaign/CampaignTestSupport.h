/*
 * Builds a whole playable level in code as a GoogleTest fixture, so that tests drive the game
 * through real engine frames. The constructor puts global state at known values; Build then
 * creates the objects and wires them into GameManager, Player and AnimationsHandler, and Start
 * runs Build and steps past the intro. The order inside Build matters, because later steps read
 * objects that earlier ones stored, such as the truck camera's listener and the parking rings.
 * Tests then advance time with Frames or Seconds and inspect the scene through the raw pointers
 * kept as fields.
 */
#pragma once

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ActivationBatch.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/LogCapture.h"
#include "engine/platform/MemoryPrefsStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Random.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenSubsystems.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/ads/CallAds.h"
#include "game/campaign/AnimationsHandler.h"
#include "game/campaign/GameManager.h"
#include "game/campaign/LookAtExample.h"
#include "game/campaign/Player.h"
#include "game/common/CameraShake.h"
#include "game/common/SaveKeys.h"
#include "game/economy/CharacterCustomization.h"
#include "game/shell/LevelSelection.h"
#include "game/shell/Splash.h"
#include "kits/character/CharacterHealth.h"
#include "kits/character/HitMarkerEffect.h"
#include "kits/character/ThirdPersonCamera.h"
#include "kits/character/ThirdPersonController.h"
#include "kits/hudnav/HudNavigationSystem.h"
#include "kits/joystick/HudLayout.h"
#include "kits/minimap/MiniMapItem.h"
#include "kits/minimap/MiniMapRenderer.h"
#include "kits/minimap/MiniMapRoute.h"
#include "kits/sky/SkyTimeController.h"
#include "kits/vehicle/ChaseCamera.h"
#include "kits/vehicle/VehicleController.h"
#include "kits/vehicle/VehicleInputSettings.h"
#include "kits/vehicle/VehiclePrefabs.h"
#include "tests/support/TestExpectations.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace fc::test {

// A campaign controller on a compact scene of its own: a flat ground, the
// kit's truck with the Player, the three cameras, the soldier, the HUD
// objects and panels, the music, the minimap and HUD navigation, the sky.
// Statics back at their start values; a fresh store per test; 1/50 s frames
// with one physics step each.
class CampaignTest : public ::testing::Test {
protected:
    // Frames passes this to the engine and the constructor copies it into Time::fixedDeltaTime.
    // The two must stay equal, or a frame would no longer match one physics step.
    static constexpr float dt = 0.02f;

    // Members are initialised before this body runs, so the engine already exists when
    // InstallScreenSubsystems receives it. No level objects are made here; that waits for Build,
    // so a test can still choose its level and tier.
    CampaignTest() {
        PlayerPrefs::UseStore(std::make_unique<MemoryPrefsStore>());
        ResetStatics();
        // A fixed seed gives the same random sequence in each run, which keeps tests that depend
        // on it repeatable.
        Random::InitState(11);
        Time::fixedDeltaTime = dt;
        Screen::SetSize(1280, 720);
        InstallScreenSubsystems(engine, nullptr);
    }
    // This body runs before the members are destroyed, so the engine is still alive while the
    // statics are put back. The next test in the same process then does not inherit this one's
    // level, tier or preferences.
    ~CampaignTest() override {
        ResetStatics();
        Screen::Reset();
        PlayerPrefs::UseStore(std::make_unique<MemoryPrefsStore>());
    }

    // Called both before and after a test, because these values belong to the process and not to
    // the fixture. Level 0 and tier 2 are just a baseline: Build overwrites both.
    static void ResetStatics() {
        CallAds::instance = nullptr;
        CallAds::ResetSwitches();
        LevelSelection::LevelNo = 0;
        LevelSelection::currentLevelIndex = 0;
        Splash::Device = 2;
        CharacterCustomization::canUseVest = false;
        VehicleInputSettings::Reset();
        AudioListener::volume = 1.0f;
        Time::timeScale = 1.0f;
    }

    // Asks for the active scene at each call instead of keeping a reference, so it follows a scene
    // change.
    Scene& scene() { return SceneManager::GetActiveScene(); }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine.Frame(dt);
    }
    // Rounds to the nearest whole frame. Adding 0.5 before the truncating cast stops a quotient
    // that lands just under an integer from losing a frame: 0.3 s gives 15 frames and 1.24 s gives
    // 62.
    void Seconds(float seconds) { Frames(static_cast<int>(seconds / dt + 0.5f)); }

    // The active flag is set right after creation, so components that a caller adds to an inactive
    // object arrive while it is already off.
    static GameObject* Obj(std::string_view name, GameObject* parent = nullptr, bool active = true) {
        GameObject* go = GameObject::Create(name, parent);
        go->SetActive(active);
        return go;
    }
    // The position in the list equals the number in the name: Objs("Level", 5) gives Level0 to
    // Level4, without a parent. Unlike Obj, the default is inactive; Build asks for active ones
    // just for the parking rings.
    static std::vector<Ref<GameObject>> Objs(std::string_view prefix, int count, bool active = false) {
        std::vector<Ref<GameObject>> list;
        for (int i = 0; i < count; ++i) list.emplace_back(Obj(std::string(prefix) + std::to_string(i), nullptr, active));
        return list;
    }
    static GameObject* Music(std::string_view name) {
        GameObject* go = Obj(name, nullptr, false);
        auto* source = go->AddComponent<AudioSource>();
        source->loop = true;
        return go;
    }
    // An empty object used as a pose. Yaw is in degrees about the vertical axis, so BankTruck with
    // 90 is turned by a quarter.
    static Transform* Marker(std::string_view name, const Vector3& at, float yaw = 0.0f) {
        GameObject* go = Obj(name);
        go->transform()->SetPosition(at);
        go->transform()->SetEulerAngles({0, yaw, 0});
        return go->transform();
    }

    // Builds the scene for `level` on `tier` and lets it start. `withTruck`
    // false leaves the level without its truck (a scene fault).
    void Build(int level, int tier = 2) {
        // Both statics are set before any component exists, so code that reads them on waking sees
        // the values of this test.
        LevelSelection::LevelNo = level;
        Splash::Device = tier;
        // Holds back waking until Build returns. Components are added first and given their
        // references afterwards, so without the batch GameManager would wake with most of its
        // fields still empty.
        ActivationBatch batch;
        GameObject* ground = Obj("Ground");
        // The box is 1 high and centred at -0.5, so its top face lies at y = 0, the height the
        // other positions are measured from.
        ground->transform()->SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->SetSize({2000, 1, 2000});

        GameObject* root = Obj("GameManager");
        gm = root->AddComponent<GameManager>();
        gm->groundMeshCollider = ground->GetComponent<BoxCollider>();
        gm->groundMaterial = std::make_shared<Material>();

        // The level's truck, inactive until the end of the intro, with its Player.
        for (int i = 0; i < 5; ++i) gm->players.emplace_back(nullptr);
        truckObject = MakeTruck(scene());
        truckObject->SetActive(false);
        truckObject->transform()->SetPosition({0, 0.2f, 0});
        // Just the chosen level's slot gets the truck; the other four stay null. With level 2,
        // players[2] is the truck. The level must be 0 to 4, since it indexes this list of five
        // directly.
        gm->players[static_cast<std::size_t>(level)] = truckObject;
        player = truckObject->AddComponent<Player>();
        player->Gm = gm;
        // Found by name among the children that MakeTruck created, so renaming that child there
        // would break this link.
        player->fpsCameraPos = truckObject->transform()->Find("FpsCameraPos");
        player->CarWindowMaterial = std::make_shared<Material>(ShaderKind::Transparent);
        player->endingAnimation = Obj("EndingAnimation", nullptr, false);
        player->driver = Obj("Driver", truckObject);
        player->lvl3Friends = Obj("Friends", truckObject, false);
        GameObject* wiperObject = Obj("Wipers", truckObject);
        auto wiperController = AnimatorController::Create("Wipers");
        wiperController->AddFloat("speed");
        // The playback speed of the Wipe state is tied to the "speed" float declared just above,
        // so the two names must match. A test can read the wiper speed from that one parameter.
        wiperController->AddState("Wipe", 1.0f, true).WithSpeedParameter("speed");
        wipers = wiperObject->AddComponent<Animator>();
        wipers->SetRuntimeAnimatorController(wiperController);
        player->wipers = wipers;

        GameObject* rcc = Obj("RccCamera");
        rccCameraComponent = rcc->AddComponent<Camera>();
        chase = rcc->AddComponent<ChaseCamera>();
        chase->playerCar = truckObject->transform();
        // Kept in a field because BuildSoldier hands this same listener to the soldier's settings,
        // so it has to exist before that call.
        rccListener = rcc->AddComponent<AudioListener>();
        gm->rccCamera = rcc;
        gm->rccCameraFollowTarget = Obj("RccFollow", rcc)->transform();
        GameObject* fps = Obj("FpsCamera", nullptr, false);
        fpsCameraComponent = fps->AddComponent<Camera>();
        gm->fpsCamera = fps;
        gm->fpsCameraFollowTarget = Obj("FpsFollow", fps)->transform();
        gm->fpsControllerUI = Obj("FpsControllerUI", nullptr, false);

        // BuildSoldier must come before BuildNavigation, which attaches a map camera to the
        // soldier stored in gm. BuildNavigation also needs the truck and the first-person camera
        // made above. BuildHud needs just gm and the scene.
        BuildSoldier();
        BuildHud();
        BuildNavigation();

        gm->bgm = Music("Bgm");
        gm->lvl3FightBgm = Music("FightBgm");
        gm->lvl4BankBgm = Music("BankBgm");
        GameObject* sky = Obj("Sky");
        gm->skyTimeController = sky->AddComponent<SkyTimeController>();

        gm->lvl5EnemiesAndFriends = Obj("EnemiesAndFriends", nullptr, false);
        gm->lvl3Characters = Obj("Crowd", nullptr, false);
        // These start active so that a test can see them being switched off. If they began
        // inactive, such a check would pass without the game doing anything.
        gm->lvl5_2gbThingsOff = Obj("Things2gb");
        gm->lvl5_4gbThingsOff = Obj("Things4gb");
        gm->envTrees = Obj("Trees");
        gm->trailer = Obj("TrailerStandIn", nullptr, false);
        gm->lvl3EndRing = Obj("EndRing", nullptr, false);
        gm->lvl3MidAnimation = Obj("MidAnimation", nullptr, false);
        gm->toolGateEntryPanel = Obj("TollPanel", nullptr, false);
        gm->lvl2MissileDetectSoundsFolder = Obj("MissileSounds", nullptr, false);
        gm->levels = Objs("Level", 5);
        gm->insPanels = Objs("InsPanel", 5);
        gm->parkingRing = Objs("ParkingRing", 5, true);
        gm->insideTrailerCargoThings = Objs("Cargo", 5);
        gm->plaerHelmets = Objs("Helmet", 4);
        gm->playerVest = Obj("Vest", nullptr, false);
        gm->victoryLevelImages = Objs("VictoryImage", 5);
        gm->defeatLevelImages = Objs("DefeatImage", 5);
        gm->speedSelectedImages = Objs("SpeedSelected", 3);
        gm->controlsSelectedImages = Objs("ControlSelected", 3);
        // The poses lie well away from the truck's start at the origin, so a move to one of them
        // is easy to tell from no move at all.
        gm->lvl5PlayerStartPos = Marker("FightStart", {30, 0, 30});
        gm->lvl4PlayerBankPos = Marker("BankDoor", {60, 0, 0});
        gm->lvl4TruckEndPos = Marker("BankTruck", {50, 0.2f, 10}, 90);
        gm->lvl3PlayerAniamtionPos = Marker("MidCutscenePose", {-40, 0.2f, 0});
        // One pair of poses per level, all alike, so any level from 0 to 4 finds an entry at its
        // own index: the truck at the origin raised by 0.2, the trailer 12 units back along z.
        for (int i = 0; i < 5; ++i) {
            gm->truckStartPos.emplace_back(Marker("TruckStart" + std::to_string(i), {0, 0.2f, 0}));
            gm->trailerStartPos.emplace_back(Marker("TrailerStart" + std::to_string(i), {0, 0.2f, -12}));
        }

        GameObject* handlerObject = Obj("AnimationsHandler");
        handler = handlerObject->AddComponent<AnimationsHandler>();
        // The handler and GameManager refer to each other, so both links are set in this block.
        handler->Gm = gm;
        handler->animationFolders = Objs("Cutscene", 5);
        handler->blackPanel = Obj("BlackPanel", nullptr, false);
        gm->animationsHandler = handler;

        GameObject* arrowObject = Obj("Arrow", truckObject);
        arrow = arrowObject->AddComponent<LookAtExample>();
        // Indices 0 to 4 hold the level rings and index 5 the end ring. The arrow is therefore set
        // up after those objects have been created.
        arrow->allParkingRings = gm->parkingRing;
        arrow->allParkingRings.emplace_back(gm->lvl3EndRing);
        player->lookAtExample = arrow;
        // The last step inside the batch, so an override sees the fully wired scene and its
        // changes land before anything wakes. Build is not called from the constructor, which is
        // why the virtual call reaches a derived fixture.
        Customise();
    }

    // Room for a test to set more before the scene wakes.
    virtual void Customise() {}

    // Writes go through a reference, so they land in GameManager's own settings. gm and
    // rccListener must already be set.
    void BuildSoldier() {
        GameObject* soldier = Obj("Soldier");
        // Twenty units off on both axes keeps the soldier's body clear of the truck at the origin.
        soldier->transform()->SetPosition({20, 0, 20});
        auto* body = soldier->AddComponent<Rigidbody>();
        body->SetMass(80);
        auto* capsule = soldier->AddComponent<CapsuleCollider>();
        // Half of 1.8 below a centre at 0.9 is 0, so the capsule's bottom is at the object's
        // origin and the soldier stands on the ground without overlapping it.
        capsule->SetHeight(1.8f);
        capsule->SetCenter({0, 0.9f, 0});
        legs = soldier->AddComponent<ThirdPersonController>();
        TpsCharacterThings& t = gm->tpsCharacterThings;
        t.tpsCharacter = soldier->transform();
        t.tpsMesh = Obj("SoldierMesh", soldier);
        t.tpsCharacterHealth = soldier->AddComponent<CharacterHealth>();
        t.tpsMinimapItem = soldier->AddComponent<MiniMapItem>();
        GameObject* camera = Obj("TpsCamera");
        t.tpsCamera = camera->AddComponent<Camera>();
        // The camera and its listener are disabled as components while their object stays active,
        // so switching to this view means enabling components. Until then they do not compete with
        // the truck camera's.
        t.tpsCamera->SetEnabled(false);
        t.tpsCameraController = camera->AddComponent<ThirdPersonCamera>();
        t.tpsCameraController->target = soldier->transform();
        t.tpsCameraAudioSource = camera->AddComponent<AudioListener>();
        t.tpsCameraAudioSource->SetEnabled(false);
        t.tpsCameraShake = Obj("Shake", camera)->AddComponent<CameraShake>();
        t.rccCameraAudioSource = rccListener;
        GameObject* canvas = HudLayout::Canvas(scene(), "TpsCanvas", 5);
        t.tpsCanvas = canvas->GetComponent<Canvas>();
        t.shootingBtons = Obj("ShootingButtons", canvas, false);
        t.weaponSwitch = Obj("WeaponSwitch", canvas);
        t.healthImagesFolder = Obj("HealthImages", canvas);
        t.hitMarkerEffect = canvas->AddComponent<HitMarkerEffect>();
        gm->tpsCameraFollowTarget = Obj("TpsFollow", camera)->transform();
        // The navigation fields of the other two cameras are filled in BuildNavigation.
        gm->hudNavigationSettings.tpsHnsCamera = t.tpsCamera;
        gm->hudNavigationSettings.tpsHnsPlayer = soldier->transform();
    }

    // The UI canvas starts off, so the button under it is hidden until the canvas is activated.
    // The panels are the reverse: their canvas is left on and each has its own flag off, so one
    // appears as soon as that flag is set.
    void BuildHud() {
        GameObject* ui = HudLayout::Canvas(scene(), "UI", 10);
        ui->SetActive(false);
        gm->UI = ui;
        gm->changeControllerBton = HudLayout::Box(scene(), "ChangeControllerButton", ui, {1, 1}, {-30, -30}, {90, 90})
                                       ->gameObject();
        // ToggleShown reads this group's alpha and interactable flag, so it must sit on the button
        // itself.
        gm->changeControllerBton->AddComponent<CanvasGroup>();
        gm->wiperSelectedImage = Obj("WiperSelected", nullptr, false);
        gm->musicOnSelectImage = Obj("MusicOnSelected", nullptr, false);
        gm->musicOffSelectImage = Obj("MusicOffSelected", nullptr, false);
        GameObject* panels = HudLayout::Canvas(scene(), "Panels", 20);
        // The order matters to code that picks a panel by index: 0 is fail, 1 is pause, 2 is
        // complete.
        gm->panels = {Obj("FailPanel", panels, false), Obj("PausePanel", panels, false),
                      Obj("CompletePanel", panels, false)};
        gm->victoryPanel = Obj("VictoryPanel", panels, false);
        gm->defeatPanel = Obj("DefeatPanel", panels, false);
        gm->loadingPanel = Obj("LoadingPanel", panels, false);
        gm->showCodeWithAdBton = Obj("ShowCodeButton", panels, false);
        gm->hudNavigationCanvas = Obj("HudNavCanvas", nullptr, false);
        RectTransform* music = HudLayout::Box(scene(), "MusicSlider", panels, {0.5f, 0.5f}, {0, 0}, {300, 40});
        gm->musicSlider = music->gameObject()->AddComponent<Slider>();
        RectTransform* sound = HudLayout::Box(scene(), "SoundSlider", panels, {0.5f, 0.5f}, {0, 60}, {300, 40});
        gm->soundSlider = sound->gameObject()->AddComponent<Slider>();
        // The labels begin empty, so text found in them later was written after this setup.
        gm->musicValueText = HudLayout::Label(scene(), "MusicValue", music->gameObject(), "", 20, Color::white);
        gm->soundValueText = HudLayout::Label(scene(), "SoundValue", sound->gameObject(), "", 20, Color::white);
    }

    void BuildNavigation() {
        MiniMapSettings& map = gm->mapSettings;
        GameObject* mapCanvas = HudLayout::Canvas(scene(), "MinimapCanvas", 8);
        RectTransform* panel = HudLayout::Box(scene(), "Minimap", mapCanvas, {0, 1}, {20, -20}, {220, 220});
        map.minimapRenderFolder = panel->gameObject();
        map.minimapRenderer = panel->gameObject()->AddComponent<MiniMapRenderer>();
        map.minimapRoutes = Obj("Route")->AddComponent<MiniMapRoute>();
        // Makes the map camera a child of the object it watches, so it moves along with it. It is
        // returned disabled, so none of the three draws until something enables it.
        auto mapCamera = [&](const char* name, GameObject* parent) {
            auto* c = Obj(name, parent)->AddComponent<Camera>();
            c->SetEnabled(false);
            return Ref<Camera>(c);
        };
        map.rccMapCamera = mapCamera("RccMapCamera", truckObject);
        map.fpsMapCamera = mapCamera("FpsMapCamera", gm->fpsCamera.get());
        map.tpsMapCamera = mapCamera("TpsMapCamera", gm->tpsCharacterThings.tpsCharacter->gameObject());
        HudNavigationSettings& hud = gm->hudNavigationSettings;
        hud.navigationSystem = HudLayout::Canvas(scene(), "HudNavigation", 7)->AddComponent<HudNavigationSystem>();
        hud.rccHnsCamera = rccCameraComponent;
        hud.fpsHnsCamera = fpsCameraComponent;
        // The first-person camera's own transform serves as the player position for navigation in
        // that view.
        hud.fpsHnsPlayer = gm->fpsCamera->transform();
    }

    // From load through the end of the intro.
    void Start(int level, int tier = 2) {
        Build(level, tier);
        // This is 15 frames. A test that wants to watch the intro itself can call Build and step
        // the frames on its own.
        Seconds(0.3f);
    }

    // This and body() look the component up at each call and need Build to have run, because
    // truckObject is null before that.
    VehicleController* truck() const { return truckObject->GetComponent<VehicleController>(); }
    Rigidbody* body() const { return truckObject->GetComponent<Rigidbody>(); }
    float drag() const { return body()->drag(); }
    // Null counts as inactive, and so does an object whose own flag is on but whose parent is off.
    static bool Active(const Ref<GameObject>& go) { return go && go->activeInHierarchy(); }
    // Both conditions are needed: a button at alpha 1 that is not interactable counts as not
    // shown. Whether the button's object or its canvas is active is not looked at.
    bool ToggleShown() const {
        const auto* group = gm->changeControllerBton->GetComponent<CanvasGroup>();
        return group->alpha > 0.5f && group->interactable;
    }

    // Drives the truck straight ahead to `kmh` on the flat (through its inputs).
    void DriveUpTo(float kmh) {
        // The cap of 2000 frames, 40 s of game time, ends the loop if the truck cannot reach the
        // speed, so reaching it is not guaranteed. Throttle is set again before each frame so that
        // it holds even if something during the frame changes the inputs.
        for (int i = 0; i < 2000 && truck()->speed() < kmh; ++i) {
            truck()->inputs.throttle = 1.0f;
            Frames(1);
        }
        // Releases the throttle but does not brake, so the truck rolls on. If it was already fast
        // enough, no frame runs and this is the one effect.
        truck()->inputs.throttle = 0.0f;
    }

    // Declared before engine, so it is constructed first and destroyed after it, and its lifetime
    // covers the engine's start and shutdown.
    LogCapture logs;
    Engine engine;
    // The pointers from here on are null until Build fills them. They refer to objects in the
    // scene, so the fixture must not delete them.
    GameManager* gm = nullptr;
    Player* player = nullptr;
    AnimationsHandler* handler = nullptr;
    LookAtExample* arrow = nullptr;
    GameObject* truckObject = nullptr;
    Animator* wipers = nullptr;
    Camera* rccCameraComponent = nullptr;
    Camera* fpsCameraComponent = nullptr;
    ChaseCamera* chase = nullptr;
    AudioListener* rccListener = nullptr;
    ThirdPersonController* legs = nullptr;
};

}  // namespace fc::test
