#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/common/SettingsControls.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fc {

class AnimationsHandler;
class Animator;
class AudioListener;
class Camera;
class CameraShake;
class Canvas;
class CanvasGroup;
class CharacterHealth;
class Collider;
class GameObject;
class HitMarkerEffect;
class HudNavigationSystem;
class Material;
class MiniMapItem;
class MiniMapRenderer;
class MiniMapRoute;
class Player;
class RewindBySlider;
class Rigidbody;
class SkyTimeController;
class Text;
class ThirdPersonCamera;
class ThirdPersonController;
class Transform;
class VehicleController;
class ChaseCamera;

// The minimap kit's pieces of the campaign scene.
struct MiniMapSettings {
    Ref<MiniMapRoute> minimapRoutes;
    Ref<GameObject> minimapRenderFolder;  // the minimap display; cutscenes hide it
    Ref<MiniMapRenderer> minimapRenderer;
    // One view per controller mode; they need not be enabled (nothing renders them).
    Ref<Camera> tpsMapCamera;
    Ref<Camera> fpsMapCamera;
    Ref<Camera> rccMapCamera;
};

// The HUD navigation kit's pieces: the system and, per mode, the camera and
// the player it draws the markers for.
struct HudNavigationSettings {
    Ref<HudNavigationSystem> navigationSystem;
    Ref<Camera> tpsHnsCamera;
    Ref<Camera> fpsHnsCamera;
    Ref<Camera> rccHnsCamera;
    Ref<Transform> tpsHnsPlayer;
    Ref<Transform> fpsHnsPlayer;
    Ref<Transform> rccHnsPlayer;  // set on creation to the level's truck
};

// The on-foot soldier and his HUD.
struct TpsCharacterThings {
    Ref<Camera> tpsCamera;
    Ref<Canvas> tpsCanvas;
    Ref<Transform> tpsCharacter;  // carries the soldier's Rigidbody
    Ref<MiniMapItem> tpsMinimapItem;
    Ref<CameraShake> tpsCameraShake;
    Ref<CharacterHealth> tpsCharacterHealth;
    Ref<HitMarkerEffect> hitMarkerEffect;
    Ref<ThirdPersonCamera> tpsCameraController;
    Ref<AudioListener> tpsCameraAudioSource;  // the listener on the on-foot camera
    Ref<AudioListener> rccCameraAudioSource;  // the listener on the chase camera
    Ref<GameObject> tpsMesh;
    Ref<GameObject> currentGunInfo;
    Ref<GameObject> shootingBtons;
    Ref<GameObject> healthImagesFolder;
    Ref<GameObject> proneBton;
    Ref<GameObject> weaponSwitch;
};

// The controller of the campaign scene. On creation it reads the chosen level
// (LevelSelection::LevelNo) and the device tier (Splash::Device) and shapes
// the scene: the level's truck, the chase camera's framing, the sky, the
// scenery a tier can afford, the soldier's outfit, the settings. During play
// it owns the three controller modes (vehicle, photo, on-foot) and switches
// them; it holds the story objects the route, the cutscenes and the story turn
// on and off; and it runs the flows that end a level (complete, fail, next,
// restart, home) with the result written in one store transaction.
//
// One result per run: the first of complete and fail decides the level; the
// other then does nothing, and the truck's route routines stop.
class GameManager : public Behaviour, public SettingsControls {
public:
    static inline GameManager* instance = nullptr;

    // ---- scene-configured (the settings' sliders, texts and control
    // highlights come from SettingsControls) ----
    MiniMapSettings mapSettings;
    HudNavigationSettings hudNavigationSettings;
    TpsCharacterThings tpsCharacterThings;
    Ref<AnimationsHandler> animationsHandler;
    Ref<SkyTimeController> skyTimeController;
    std::shared_ptr<Material> groundMaterial;
    Ref<Collider> groundMeshCollider;
    Ref<Animator> mountainBaseGate;
    Ref<GameObject> headlighton;  // nothing reads it
    Ref<GameObject> fpsCamera;
    Ref<GameObject> rccCamera;
    Ref<GameObject> UI;
    Ref<GameObject> fpsControllerUI;
    Ref<GameObject> fpsCameraLight;
    Ref<GameObject> bankLightFolder;
    Ref<GameObject> streetLightGlowFolder;
    Ref<GameObject> changeControllerBton;
    Ref<GameObject> trailer;
    Ref<GameObject> toolGateEntryPanel;
    Ref<GameObject> hudNavigationCanvas;
    Ref<GameObject> trailerAttachParticles;
    Ref<GameObject> toolPayAnimation;
    Ref<GameObject> lvl2MissileDetectSoundsFolder;
    Ref<GameObject> bgm;
    Ref<GameObject> lvl3FightBgm;
    Ref<GameObject> lvl4BankBgm;
    Ref<GameObject> lvl3EndRing;
    Ref<GameObject> lvl3MidAnimation;
    Ref<GameObject> meetingRoomLights;
    Ref<GameObject> lvl4ObjectivePanel;
    Ref<GameObject> lvl4SignOnWallPanel;
    Ref<GameObject> lvl4InvestigateBton;
    Ref<GameObject> lvl4BankEnteringAnimationFolder;
    Ref<GameObject> lvl4FriendSearching;
    Ref<GameObject> lvl4FakeBombAnimation;
    Ref<GameObject> lvl4ContinueInvestigateFolder;
    Ref<GameObject> lvl4GoToFriendPanel;
    Ref<GameObject> lvl4ShowCodeImage;
    Ref<GameObject> lvl4CameraCodeShowEffect;
    Ref<GameObject> lvl4FootStepBank;
    Ref<GameObject> lvl4FakeBombInvestigation;
    Ref<GameObject> lvl4FootStep3;
    Ref<GameObject> lvl5EnemiesAndFriends;
    Ref<GameObject> lvl5_2gbThingsOff;
    Ref<GameObject> lvl5_4gbThingsOff;
    Ref<GameObject> lvl3Characters;
    Ref<GameObject> nightBuildings;
    Ref<GameObject> dayBuildings;
    Ref<GameObject> loadingPanel;
    Ref<GameObject> musicOnSelectImage;
    Ref<GameObject> musicOffSelectImage;
    Ref<GameObject> wiperSelectedImage;
    Ref<GameObject> playerVest;
    Ref<GameObject> victoryPanel;
    Ref<GameObject> defeatPanel;
    Ref<GameObject> showCodeWithAdBton;
    Ref<GameObject> noEnoughCoinsPanel;  // nothing reads it
    Ref<GameObject> envTrees;
    Ref<Transform> fpsCameraFollowTarget;
    Ref<Transform> rccCameraFollowTarget;
    Ref<Transform> tpsCameraFollowTarget;
    Ref<Transform> lvl3CharacterStartPos;
    Ref<Transform> lvl3PlayerAnimationEndPos;
    Ref<Transform> lvl3PlayerMidPos;
    Ref<Transform> lvl3PlayerAniamtionPos;
    Ref<Transform> lvl4PlayerBankPos;
    Ref<Transform> lvl4TruckEndPos;
    Ref<Transform> lvl5PlayerStartPos;
    // By level number (five entries; a level the scene did not build has empty ones).
    std::vector<Ref<Transform>> trailerStartPos;
    std::vector<Ref<Transform>> truckStartPos;
    std::vector<Ref<Transform>> trailerAttachPos;
    std::vector<Ref<GameObject>> players;
    std::vector<Ref<GameObject>> panels;  // [0] fail, [1] pause, [2] complete
    std::vector<Ref<GameObject>> insideTrailerCargoThings;
    std::vector<Ref<GameObject>> levels;
    std::vector<Ref<GameObject>> insPanels;
    std::vector<Ref<GameObject>> parkingRing;
    std::vector<Ref<GameObject>> trafficFolder;  // nothing reads it
    std::vector<Ref<GameObject>> Lvl2AnimationJetLight;
    std::vector<Ref<GameObject>> lvl4InvestigationAnimations;
    std::vector<Ref<GameObject>> speedSelectedImages;
    std::vector<Ref<GameObject>> plaerHelmets;
    std::vector<Ref<GameObject>> victoryLevelImages;
    std::vector<Ref<GameObject>> defeatLevelImages;
    std::vector<Ref<MiniMapItem>> lvl4InvestigationObjects;
    Ref<Text> showCodeText;
    // The bank's one code (level 3's data): the clues show it digit by digit,
    // the ad shows it whole and the bomb takes it.
    std::string bombCode = "7220";
    // The driving HUD's rewind slider, when the scene has the rewind: the
    // story's placements of the truck forget its history through it.
    Ref<RewindBySlider> rewindSlider;

    // ---- state ----
    int rainShaderIntensity = 0;  // 0, 1 or 2: the windscreen's rain under the wipers
    int cameraToogleInt = 0;
    int usingWipers = 0;
    bool CanShowRain = false;     // the truck is in a rain zone
    bool cameraToogleValue = false;
    bool canChangeWeather = false;  // nothing reads it
    bool reachedFighting = false;   // an on-foot segment of level 2, 3 or 4 has begun
    bool lvl3Music = false;         // the fight music is the current track
    bool lvl4Music = false;         // the bank music is the current track
    bool lvl3End = false;           // "TorqInc" passed: speed mode 2 is the climb
    bool isFpsControl = false;
    bool isPause = false;
    Ref<GameObject> currentPlayer;
    Ref<Player> currentPlayerScript;
    Ref<VehicleController> currentPlayerRcc;
    Ref<ChaseCamera> rccChaseCamera;
    int noOfEnemiesInLvl3 = 0;
    int lvl4NextPointIndex = 0;
    int failCount = 0;
    int totalEnemyKill = 0;
    int control = 0;

    GameManager();

    void Awake() override;
    void OnDestroy() override;

    // ---- controller modes ----
    void ToogleControllersFn();
    void toogleControllers(bool photo);
    void ToogleTpsController(bool onFoot);

    // ---- HUD, look, truck settings ----
    void InsPanelOkFn();
    void AutoTooglePlayerHeadLights(bool lightsOn);
    void ToogleWipers();
    void SpeedInc(int mode);
    void ControlChange();
    void MusicOnFn();
    void MusicOffFn();

    // ---- pause and the level's end ----
    void PauseFn();
    void ResumeFn();
    void CompleteFn();
    void FailFn();
    void NextFn();
    void RestartFn();
    void HomeFn();
    Routine ComepleteDely();
    Routine failDely();
    Routine NextDely();
    Routine RestartDely();
    Routine HomeDely();

    // ---- holding the truck ----
    // A step (a toll, a parking point, a cutscene, a result) holds the truck
    // with `drag`; while it does, the photo toggle is hidden and refused, so
    // nothing but the step that let go (ReleaseTruck) sets it moving again.
    void HoldTruck(float drag);
    void ReleaseTruck();
    bool truckHeld() const { return stepHoldDrag > 0.0f; }
    // Puts the truck (the soldier) at a pose, at rest.
    void PlaceTruck(const Transform& pose);
    void PlaceSoldier(const Transform& pose);
    // Moves an object to `pose`, its body too, with both velocities zero: a
    // truck put down elsewhere must not carry its speed there.
    static void PlaceAtRest(GameObject& object, const Transform& pose);
    // A step of the story put the truck (or the trailer) somewhere by script,
    // or joined them: the end of the intro, the hitch, a cutscene's end. The
    // rewind forgets its history here, so no rewind reaches back across it.
    // PlaceTruck calls it; a step that places the truck another way calls it
    // after placing.
    void TruckPlacedByStory();

    // ---- the on-foot fights (levels 2 and 4) and level 4's mid stop ----
    // Each dead enemy calls Level3EnemiesKilled once: +120 health (no cap),
    // and the kill that reaches the level's target (by tier) ends the fight
    // with EnemiesKillDelay. A fight ends once: later kills only count.
    void Level3EnemiesKilled();
    Routine EnemiesKillDelay();
    // Level 4's parking point: out of the truck into the mid-stop cutscene,
    // whose end (MidAnimationDely) starts the fight.
    void Level3MidTrigger();
    void MidAnimationDely();
    bool fightEnded() const { return fightOver; }

    // ---- the bank (level 3) ----
    static constexpr float showCodeSeconds = 2.5f;
    void StartInvestigateBtonFn();
    void NextPointToInvestigate();
    void DisableInvestigationAnimationFolders();
    void Lvl4BankEnteringAnimatinEnd();
    void Lvl4FakeBombAnimationEnd();
    void ChangeItemIcons(bool visible);
    void BombDefuseStart();
    void ShowCodeWithADFn();
    void ShowCodeReward();
    void DisableShowCodeWithAdPanel();
    // Every point has been investigated (the index has wrapped to 0).
    bool investigationDone() const { return pointsDone; }

    // ---- reading ----
    int levelNumber() const { return level; }
    int deviceTier() const { return tier; }
    // A result (complete or fail) has been given in this run.
    bool levelDecided() const { return decided; }
    bool musicOn() const;
    Rigidbody* truckBody() const;

protected:
    void SetMusicVolume(float volume) override;
    bool MasterVolumeHeld() const override { return isPause; }

private:
    // What the pause hid, put back as it was by the resume.
    struct PauseSnapshot {
        bool ui = false;
        bool bgm = false;
        bool fightBgm = false;
        bool bankBgm = false;
        bool fight = false;
        bool fightCanvas = false;
        bool fightFolder = false;
        float drag = 0.0f;
        float stepHold = 0.0f;
    };

    void SetUpPlayer();
    void SetUpFraming();
    void SetUpGround();
    void SetUpSky();
    void SetUpSoldier();
    void SetUpLowTier();
    void ApplyModeViews(int mode);
    void ApplySoldierMode(bool onFoot);
    void SetTruckDrag(float drag);
    void ShowPhotoToggle(bool shown);
    void HideFight();
    bool Decide();
    void StopRouteRoutines();
    void StopStoryRoutines();
    void ShowSoldier(bool shown);
    void ShowPointMarkers(int point, bool shown);
    void EnablePointVolume(int point, bool enabled);
    void StoryHandOver(std::string_view operation);
    GameObject* FightFolder() const;

    int level = 0;
    int tier = 2;
    bool decided = false;
    bool leaving = false;  // next, restart or home is under way
    bool fightOver = false;   // the fight's kill target has been reached
    bool midStopDone = false;  // level 4's fight has begun
    float stepHoldDrag = 0.0f;
    bool pointsDone = false;  // the bank's investigation has been through every point
    PauseSnapshot paused;
};

}  // namespace fc
