#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Prefab.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

#include <vector>

namespace fc {

class Camera;
class CapsuleCollider;
class CharacterController;
class GameManager;
class GameObject;
class PlayableDirector;
class StarterController;
class Transform;

// The campaign's cutscene sequencer. On creation it decides by level whether
// the level opens with an intro (levels 0, 2, 3: the level's cutscene folder
// plays; 1 and 4: the intro ends 0.1 s after load); while an intro plays it
// offers a skip behind a rewarded ad and a 6x fast-forward; at the end of the
// intro it puts the player in the truck in vehicle mode with the level's
// content, route, truck and trailer in place and its instruction panel up. It
// also ends the missile cutscene (level 1) and the mid-route cutscene (level
// 4) and gives the truck back. Timeline signals, buttons and the ad's reward
// call its operations by name.
//
// The end of an intro runs once per level run: a second AnimationEndFn (a
// late reward, the tutorial skip after the drills' own end) does nothing.
class AnimationsHandler : public Behaviour {
public:
    // The levels without an intro reach the drive this long after load.
    static constexpr float introSeconds = 0.1f;
    // Where a skip puts level 0's intro: its drills start just after.
    static constexpr double lvl1SkipTime = 70.0;
    // Where level 0's intro goes on after the jumping drill; the crawling drill starts just after.
    static constexpr double lvl1CrawlingTime = 71.0;
    // The drills' signals (PauseLvl1Animation, ToogleTpsController(true)) sit just after those
    // times: a jump to a time does not fire a signal standing exactly there.
    static constexpr double lvl1JumpingDrillSignal = lvl1SkipTime + 0.05;
    static constexpr double lvl1CrawlingDrillSignal = lvl1CrawlingTime + 0.05;
    static constexpr float fastForwardScale = 6.0f;
    static constexpr float lvl1EndBlackSeconds = 2.2f;
    static constexpr float missileCutsceneDelay = 0.5f;

    // ---- scene-configured ----
    bool isTesting = false;  // nothing reads it
    int levelNo = 0;         // nothing reads it
    Ref<GameManager> Gm;
    Ref<PlayableDirector> lvl1AnimationFolder;  // level 0's intro timeline
    Ref<GameObject> blackPanel;
    Ref<GameObject> cutSceneInstructionFolder;
    Ref<GameObject> cutSceneTextsFolder;
    Ref<GameObject> skipBton;
    Ref<GameObject> fastFarwardBton;
    Ref<GameObject> jumpBton;
    Ref<GameObject> tpsCharacterMain;
    Ref<GameObject> triggerJumping;
    Ref<GameObject> triggerCrawling;
    Ref<GameObject> tutorialSkipButton;
    Ref<Transform> tpsCharacterForCutScene;  // the drill soldier
    // The level's environment, made once per run: at creation on every level
    // but 0, at the end of level 0's intro.
    Prefab Env;
    // One cutscene per level number; [4] is also the fight group of level 4.
    std::vector<Ref<GameObject>> animationFolders;
    std::vector<Ref<GameObject>> allCutSceneTexts;
    std::vector<Ref<GameObject>> AdsImages;  // the ad badges of the two skip buttons

    // ---- the drills of level 0 (the boot camp's own fields and operations) ----
    Ref<StarterController> thirdPersonController;  // the drill soldier's; its animator takes "Walk", "Prone"
    Ref<CapsuleCollider> tpsCapsuleCollider;
    Ref<CharacterController> characterController;
    Ref<GameObject> jumpOverObstacleInstruction;
    Ref<GameObject> crawlingInstruction;
    Ref<GameObject> respawnParticles;
    Ref<GameObject> stayInLinePanel;
    Ref<GameObject> redPanel;
    Ref<GameObject> traningProbs;
    Ref<GameObject> weaponSwitchBton;
    Ref<Transform> jumpingStartPos;
    Ref<Transform> crawlingStartPos;
    std::vector<Ref<GameObject>> Lvl1ArmyCandidates;
    std::vector<Ref<GameObject>> healthImages;  // five markers
    int counter = 0;        // 0 before the drills, 1 jumping, 2 crawling
    int colliderCount = 0;  // 0 standing, 1 prone

    // Operations: timeline signals, buttons, delayed calls.
    static constexpr float proneHeight = 0.2f, proneCenterY = 0.01f, proneSpeed = 1.5f;
    static constexpr float standingHeight = 1.9f, standingCenterY = 0.93f, standingSpeed = 7.0f;
    static constexpr float walkAgainDelay = 0.7f;  // standing up, then walking
    static constexpr float armyIdleDelay = 1.2f;   // halted, then at ease
    void WeaponSwitchReset();
    void ToogleArmyCandidates(bool march);
    void MakeArmyIdle();
    void ToogleCharacterCollider();
    void ChangeAnimation();
    void PauseLvl1Animation();
    void ToogleTpsController(bool enabled);
    void ProneBtonSet();
    // At the end of level 0's intro: the drills' HUD and notices go, their soldier stands.
    void EndDrills();
    // ---- end of the drills ----

    AnimationsHandler();

    void Awake() override;
    void Start() override;

    // ---- intro: skip and fast-forward ----
    void AnimationSkipOrFastFarWordFn(bool useSkip);
    void SkipReward();
    void SkipTutoriad();
    void UpdateTimeChangeBool();

    // ---- end of an intro ----
    void AnimationEndFn();
    Routine EndAnimationDely();

    // ---- the route's cutscenes ----
    void Lvl2WarningSoundFolder();
    Routine Dely();
    void Lvl2MidAnimationEndDely();
    void Lvl3MidAnimationEndDely();

    // ---- reading ----
    // Times the end of intro has run (0 or 1).
    int introEnds() const { return endCount; }
    bool introEnded() const { return endRequested; }
    // The environment made from Env (null before).
    GameObject* environment() const { return env.get(); }
    int environmentsMade() const { return envCount; }

private:
    int Level() const;
    void CreateEnv();
    void AfterIntroBlack();
    void EndIntroNow();
    bool SkipPhaseOpen() const;
    void AskRewardedAd(void (AnimationsHandler::*reward)());
    void FollowCuts(PlayableDirector& director);
    void OnCameraCut(Camera* camera);

    int endCount = 0;
    int envCount = 0;
    bool endRequested = false;
    bool playingIntro = false;  // the level's intro cutscene was started
    Ref<GameObject> env;
};

}  // namespace fc
