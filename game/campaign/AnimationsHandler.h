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
