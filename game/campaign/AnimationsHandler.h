#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

#include <vector>

namespace fc {

class GameManager;
class GameObject;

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
