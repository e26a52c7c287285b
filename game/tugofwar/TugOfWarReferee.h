#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <string>

namespace fc {

class AudioSource;
class GameObject;
class TugOfWarController;

// The scene's referee: the contest itself names no winner, so the referee
// watches the rope and, the moment it reaches an end, stops the contest and
// shows Victory (the player's end) or Defeat (the computer's end). Rematch
// starts a new contest from the middle; Menu goes back to the main menu. The
// contest is a game for its own sake: it pays nothing and costs nothing.
class TugOfWarReferee : public Behaviour {
public:
    enum class Result { None, Victory, Defeat };

    // ---- scene-configured ----
    Ref<TugOfWarController> contest;
    Ref<GameObject> victoryPanel;
    Ref<GameObject> defeatPanel;
    Ref<GameObject> pullHud;       // the slider and its hints, hidden while a result shows
    Ref<AudioSource> whistle;      // blown at the end, if set
    std::string menuScene = "MainMenu";

    TugOfWarReferee();

    void OnEnable() override;
    void Update() override;

    void RematchFn();
    void MenuFn();

    Result result() const { return decided; }

private:
    void Decide(Result outcome);
    void ShowPanels();

    Result decided = Result::None;
};

}  // namespace fc
