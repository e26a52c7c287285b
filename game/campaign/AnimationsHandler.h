#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

#include <vector>

namespace fc {

class CapsuleCollider;
class CharacterController;
class GameManager;
class GameObject;
class PlayableDirector;
class StarterController;
class Transform;

// The campaign's cutscene sequencer, as far as the drive needs it: the end of
// a level's intro, which puts the player in the truck in vehicle mode with
// the level's content, route, truck and trailer in place and its instruction
// panel up. Until the intros themselves are built, every level ends its intro
// `introSeconds` after load, the way the levels without an intro do.
class AnimationsHandler : public Behaviour {
public:
    static constexpr float introSeconds = 0.1f;

    // ---- scene-configured ----
    Ref<GameManager> Gm;
    Ref<GameObject> blackPanel;
    Ref<GameObject> jumpBton;
    Ref<GameObject> tpsCharacterMain;
    Ref<GameObject> triggerJumping;
    Ref<GameObject> triggerCrawling;
    Ref<GameObject> cutSceneTextsFolder;
    Ref<GameObject> cutSceneInstructionFolder;
    Ref<GameObject> skipBton;
    Ref<GameObject> fastFarwardBton;
    // One cutscene per level number; [4] is also the fight group of level 4.
    std::vector<Ref<GameObject>> animationFolders;
    std::vector<Ref<GameObject>> allCutSceneTexts;

    // ---- boot-camp drills (level 0): scene-configured ----
    Ref<StarterController> thirdPersonController;  // the drill soldier's; its animator takes "Walk", "Prone"
    Ref<PlayableDirector> lvl1AnimationFolder;     // level 0's intro
    Ref<CapsuleCollider> tpsCapsuleCollider;
    Ref<CharacterController> characterController;
    Ref<GameObject> jumpOverObstacleInstruction;
    Ref<GameObject> crawlingInstruction;
    Ref<GameObject> respawnParticles;
    Ref<GameObject> stayInLinePanel;
    Ref<GameObject> redPanel;
    Ref<GameObject> traningProbs;
    Ref<GameObject> weaponSwitchBton;
    Ref<GameObject> tutorialSkipButton;
    Ref<Transform> jumpingStartPos;
    Ref<Transform> crawlingStartPos;
    Ref<Transform> tpsCharacterForCutScene;  // the drill soldier
    std::vector<Ref<GameObject>> Lvl1ArmyCandidates;
    std::vector<Ref<GameObject>> healthImages;  // five markers
    // ---- boot-camp drills: state ----
    int counter = 0;        // 0 before the drills, 1 jumping, 2 crawling
    int colliderCount = 0;  // 0 standing, 1 prone

    // ---- boot-camp drills: operations (timeline signals, buttons, delayed calls) ----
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

    AnimationsHandler();

    void Awake() override;
    void AnimationEndFn();
    Routine EndAnimationDely();

    // Times the end of intro has run (it has no guard against a second start).
    int introEnds() const { return endCount; }

private:
    int endCount = 0;
};

}  // namespace fc
