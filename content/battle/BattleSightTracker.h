#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <string>
#include <vector>

namespace fc {

class GameObject;

// Keeps the battle soldier's sight on an enemy for a script: every
// `interval` seconds it aims at it again by the same finger drag the "aim"
// command makes, until the enemy falls (its health is spent) or goes away.
// Given a name it follows that one object; hunting, it takes the nearest
// standing enemy each time the last one falls, as a player would. The
// script's waits decide how long it watches.
class BattleSightTracker : public Behaviour {
public:
    Ref<GameObject> target;
    std::string targetName;
    bool hunting = false;
    float interval = 0.3f;
    float dragSeconds = 0.2f;
    float huntRange = 42.0f;  // farther enemies are left until they come nearer: no shots wasted on them

    void Update() override;

    static constexpr const char* nearest = "nearest";

private:
    GameObject* NearestStanding();
    float sinceAim = 1e9f;
    std::vector<GameObject*> candidates;
};

// The script command "track NAME": starts (or moves) the tracker of the
// active scene onto NAME; "track nearest" hunts the nearest standing enemy,
// one after another; "track off" stops it. A NAME that is no longer there
// (fallen and cleared away) stops the tracker and is only logged.
std::string TrackSoldierSight(const std::string& nameOrPath);

}  // namespace fc
