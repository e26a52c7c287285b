#pragma once

#include <cstdint>
#include <memory>

namespace fc {

class GameObject;
class Health;
class MissileManager;
class ObjectPool;
class Scene;

// The battle's busiest fight, built by one function for its three users: the
// benchmark (bench/BattleStressBench.cpp), the "StressBattle" scene to watch
// in the window, and the determinism test that hashes every transform.
//
// A soldier who cannot fall stands at the middle of a wide field; around him
// a hundred riflemen close in on the navigation mesh, helicopters sweep in
// front of him, trucks and jeeps drive in and drop their riders, and his
// launcher scans in lock mode over some two hundred colliders.
struct StressBattleConfig {
    int soldiers = 100;
    int helicopters = 4;
    int vehicles = 4;
    int ridersPerVehicle = 2;
    // Colliders on the enemy layer within the launcher's reach: posts are
    // added until the enemies and they make this many.
    int scanColliders = 200;
    int bakeThreads = 0;  // 0: the navigation bake picks from the hardware
    bool withCamera = true;
};

struct StressBattle {
    GameObject* root = nullptr;
    Health* player = nullptr;
    MissileManager* launcher = nullptr;
    std::shared_ptr<ObjectPool> enemyBullets;
    int colliders = 0;  // on the enemy layer, within the launcher's reach, at the start
};

StressBattle BuildStressBattle(Scene& scene, const StressBattleConfig& config = {});

// The registered scene: the default fight seen through the soldier's eyes.
void BuildStressBattleScene(Scene& scene);

// A hash of every object's place, turn and activity, in creation order: two
// runs that went alike give the same number.
std::uint64_t HashSceneTransforms();

}  // namespace fc
