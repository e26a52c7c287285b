#pragma once

#include "engine/math/Vector3.h"

#include <memory>
#include <string_view>

namespace fc {

class AnimatorController;

// The parameters of the soldier's animator. Each user sets its own and leaves
// the others at their defaults (false):
// - the drill soldier: "Walk", "Prone";
// - the marching candidates: "move", "idle";
// - the battle's enemy soldier: "IsMoving", "IsRunning", "IsInCombat",
//   "IsFiring", and the trigger "Death";
// - the tug-of-war teams: "isPulling";
// - riders on a vehicle's seats: "Sit";
// - the on-foot kit: "Walk", "Run", "Aim", "Prone" and the trigger "Jump".
// "Dead" is set by the SoldierRig once the body lies in its death, so the
// upper body stops aiming.
struct SoldierParameters {
    static constexpr std::string_view Walk = "Walk";
    static constexpr std::string_view Run = "Run";
    static constexpr std::string_view Prone = "Prone";
    static constexpr std::string_view Sit = "Sit";
    static constexpr std::string_view Aim = "Aim";
    static constexpr std::string_view Move = "move";
    static constexpr std::string_view Idle = "idle";
    static constexpr std::string_view IsMoving = "IsMoving";
    static constexpr std::string_view IsRunning = "IsRunning";
    static constexpr std::string_view IsInCombat = "IsInCombat";
    static constexpr std::string_view IsFiring = "IsFiring";
    static constexpr std::string_view IsPulling = "isPulling";
    static constexpr std::string_view Dead = "Dead";
    // Triggers.
    static constexpr std::string_view Death = "Death";
    static constexpr std::string_view Jump = "Jump";
};

// The states. The base layer moves the whole body; the upper-body layer lays
// the aim (and the recoil of firing) over whatever the legs do, so a soldier
// can walk in while he fires. Its "Empty" state leaves the base pose alone.
struct SoldierStates {
    static constexpr int BaseLayer = 0;
    static constexpr int UpperBodyLayer = 1;
    // Base layer.
    static constexpr std::string_view Idle = "Idle";
    static constexpr std::string_view Walk = "Walk";
    static constexpr std::string_view Run = "Run";
    static constexpr std::string_view March = "March";
    static constexpr std::string_view Crawl = "Crawl";
    static constexpr std::string_view Jump = "Jump";
    static constexpr std::string_view Pull = "Pull";
    static constexpr std::string_view Sit = "Sit";  // the root stands on the seat
    // Named as the enemy's `deathAnimName` default, so a vehicle can Play it.
    static constexpr std::string_view Death = "Death";
    // Upper-body layer.
    static constexpr std::string_view Empty = "Empty";
    static constexpr std::string_view Aim = "Aim";
    static constexpr std::string_view Fire = "Fire";
};

// Where the rifle bone sits (in the spine's space) in the poses that hold it.
struct SoldierRiflePose {
    static constexpr Vector3 lowReadyPosition{0.13f, 0.20f, 0.20f};
    static constexpr Vector3 lowReadyEuler{30.0f, -40.0f, 0.0f};
};

// The soldier's controller, built once and shared by every soldier.
std::shared_ptr<const AnimatorController> SoldierAnimatorController();

}  // namespace fc
