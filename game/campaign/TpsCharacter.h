#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

#include <deque>
#include <string>

namespace fc {

class AnimationsHandler;
class BombTimer;
class Collider;
struct Collision;
struct ControllerColliderHit;
class GameManager;
class GameObject;
class Transform;

// What the campaign's soldier on foot reacts to, on the drill soldier of
// level 0 and on the kit soldier of level 3.
//
// Drills: each "Obstacle" he runs into hides health markers (the fifth hit
// fails the level and stops the drill's controls), a "RespawnOnTrack" volume
// puts him back at the start of the current drill, a "Finish" volume ends the
// drill. The bank: "Investigate" offers the investigate button while he
// stands in it, "BankDoor" opens the door's animator while he stands in it,
// "ContinueInvestigate" hands over to its cutscene, and each "ShowCode" clue
// shows one digit of `bombCode`: the n-th clue found shows the n-th digit.
// Reveals queue: a clue found while another is on screen waits its turn, so
// no digit is overwritten before it was read.
class TpsCharacter : public Behaviour {
public:
    // ---- scene-configured ----
    Ref<GameManager> Gm;
    Ref<BombTimer> bombTimer;  // nothing reads it
    Ref<AnimationsHandler> animationsHandler;
    Ref<GameObject> respawnRing;
    // The one bomb code of the level (its file's "bombCode"); the clues show its digits.
    std::string bombCode;

    // ---- state ----
    int healthCounter = 0;           // obstacle hits taken (0..5)
    int collisionHealthCounter = 0;  // 1 while a hit is being processed
    int showCodeCount = 0;           // the digit the next clue found shows

    TpsCharacter();

    void OnEnable() override;
    void OnDisable() override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnControllerColliderHit(const ControllerColliderHit& hit) override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    // The on-foot listener, camera and controls together.
    void toogleController(bool value);
    // An obstacle met by whatever moves him (a body's contact, a controller's sweep).
    void ObstacleHit(GameObject& obstacle);

    // The fifth hit failed the level: the drill's controls are gone and the
    // respawn and finish volumes do nothing more.
    bool drillFailed() const { return failed; }
    // Clues found whose digit is still to be shown (the one on screen included).
    int pendingReveals() const { return static_cast<int>(reveals.size()); }

private:
    struct Reveal {
        Ref<GameObject> volume;
        char digit = '?';
    };

    Routine ObstacleDely();
    Routine RespawnDely();
    Routine FinishDely(Ref<GameObject> volume);
    Routine ShowCodeDely();
    void ContinueInvestigate(GameObject& volume);
    void FindClue(GameObject& volume);
    void StartReveals();
    void StopDrillControls();
    void PlaceAtStart(const Transform& start);
    bool DrillOver() const;
    void EnableCanvas(bool on) const;
    void ChangeItemIcons(bool visible) const;

    bool failed = false;
    bool revealing = false;
    bool loggedMarkers = false;
    bool respawning = false;
    Ref<GameObject> obstacleTouched;  // the obstacle the controller pushed against last
    int lastTouchFrame = -2;
    std::deque<Reveal> reveals;
};

}  // namespace fc
