#include "content/battle/StressBattle.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/LogCapture.h"
#include "engine/platform/MemoryPrefsStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Random.h"
#include "game/battle/EnemyController.h"
#include "game/battle/GameVehicleManager.h"
#include "game/battle/Health.h"
#include "game/battle/HelicopterController.h"
#include "game/battle/Manager.h"
#include "game/battle/ObjectPool.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace fc {
namespace {

constexpr float frame = 1.0f / 60.0f;
constexpr int frames = 1800;

struct Outcome {
    std::uint64_t hash = 0;
    int colliders = 0;
    int closedIn = 0;     // riflemen within 20 m of the soldier
    int dropped = 0;      // vehicles that reached their stop
    int liveBullets = 0;  // taken from the pool and not yet back
};

// The stress battle built with `threads` navigation bake threads and played
// for 1,800 frames of 1/60 s from the seed.
Outcome Play(std::uint32_t seed, int threads) {
    PlayerPrefs::UseStore(std::make_unique<MemoryPrefsStore>());
    Manager::Instance = nullptr;
    Random::InitState(seed);
    Outcome out;
    Engine engine;
    StressBattleConfig config;
    config.bakeThreads = threads;
    config.withCamera = false;
    StressBattle battle;
    SceneManager::RegisterScene("Stress", [&](Scene& scene) { battle = BuildStressBattle(scene, config); });
    SceneManager::LoadScene("Stress");
    for (int i = 0; i < frames; ++i) engine.Frame(frame);
    out.hash = HashSceneTransforms();
    out.colliders = battle.colliders;
    const Vector3 player = battle.player->transform()->position();
    for (EnemyController* unit : GameObject::FindObjectsOfType<EnemyController>()) {
        if (Vector3::Distance(unit->transform()->position(), player) < 20.0f) ++out.closedIn;
    }
    for (GameVehicleManager* v : GameObject::FindObjectsOfType<GameVehicleManager>()) out.dropped += v->arrived() ? 1 : 0;
    out.liveBullets = battle.enemyBullets->createdCount() - battle.enemyBullets->freeCount();
    return out;
}

// The same seed and inputs end in the same place, whatever the number of
// threads the navigation mesh was baked with; the fight really happened.
TEST(StressBattleTest, TheSameSeedEndsInTheSameTransformsWithOneOrEightBakeThreads) {
#if defined(__SANITIZE_ADDRESS__)
    // Over a minute of a hundred riflemen at the sanitizer's pace would be much
    // of the pass; the battle's code runs under it in the battle scripts, and
    // this comparison in the optimised pass.
    GTEST_SKIP() << "played in the optimised build only";
#endif
    LogCapture logs;
    const Outcome one = Play(11, 1);
    const Outcome eight = Play(11, 8);
    EXPECT_EQ(one.hash, eight.hash);
    EXPECT_GE(one.colliders, 200) << "the launcher has its two hundred colliders to scan";
    EXPECT_GT(one.closedIn, 60) << "the riflemen found their way in";
    EXPECT_EQ(one.dropped, 4) << "every vehicle reached its stop";
    EXPECT_GT(one.liveBullets, 0) << "and they are firing";
    EXPECT_EQ(logs.Count(LogLevel::Warning), 0u) << (logs.Lines().empty() ? "" : logs.Lines().front().text);
}

}  // namespace
}  // namespace fc
