// The campaign's fight: the real Campaign scene of level 4 on the strongest
// tier, headless, from the mid stop's cutscene into the fight on the ledge.
// The soldier stands in the middle of the ledge, where every enemy sees him,
// and nobody can fall (every health raised out of reach), so all the enemies
// and both friends fire their bursts for the whole run. The explosive drums are
// taken away first: a stray shot blowing one is a one-off (its blast, its
// sound), not the fight's steady frame. Warm after a minute of
// fighting (every pool, path and contact list at its size). Reports the time
// of a headless frame (mean and 95th percentile, in milliseconds; goal 2 for
// the mean), the heap allocations per frame (goal 0), and how many of the
// fighters had someone in their sights at the end.
#include "CampaignBenchSetup.h"
#include "content/campaign/CampaignScene.h"
#include "engine/core/AllocationStats.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/MemoryPrefsStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Random.h"
#include "engine/platform/Screen.h"
#include "engine/ui/ScreenSubsystems.h"
#include "engine/ui/UiQuery.h"
#include "game/campaign/CampaignRules.h"
#include "game/campaign/DrumBlastBulletEffect.h"
#include "game/campaign/FightEnemy.h"
#include "game/campaign/FightFriend.h"
#include "game/campaign/GameManager.h"
#include "game/shell/LevelSelection.h"
#include "game/shell/Splash.h"
#include "kits/character/CharacterHealth.h"
#include "kits/character/Gun.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace fc {
namespace {

constexpr float frameDelta = 1.0f / 60.0f;
constexpr int warmUpFrames = 3600;
constexpr float outOfReach = 1e9f;

[[gnu::noinline]] void MeasureFromHere() { asm volatile(""); }

void Unbreakable(CharacterHealth* health) {
    if (!health) return;
    health->maxHealth = outOfReach;
    health->Revive();
}

void LevelFourFight(benchmark::State& state) {
    PrepareCampaignBench(4, 2);
    {
        Engine engine;
        LoadCampaignBenchScene(engine);
        for (int i = 0; i < 30; ++i) engine.Frame(frameDelta);  // the level's start
        UiQuery::Click(GameObject::Find("InsOkButton"));
        GameManager* gm = GameManager::instance;
        // As the mid stop's parking point hands it over; the cutscene then plays to the fight.
        gm->HoldTruck(CampaignRules::parkedDrag);
        gm->Level3MidTrigger();
        gm->reachedFighting = true;
        for (int i = 0; i < 330; ++i) engine.Frame(frameDelta);
        std::vector<FightEnemy*> enemies = GameObject::FindObjectsOfType<FightEnemy>();
        std::vector<FightFriend*> friends = GameObject::FindObjectsOfType<FightFriend>();
        for (FightEnemy* e : enemies) Unbreakable(e->health.get());
        Unbreakable(gm->tpsCharacterThings.tpsCharacterHealth.get());
        for (DrumBlastBulletEffect* drum : GameObject::FindObjectsOfType<DrumBlastBulletEffect>()) {
            drum->gameObject()->SetActive(false);
        }
        Transform* soldier = gm->tpsCharacterThings.tpsCharacter.get();
        Transform* middle = GameObject::Find("PassFight")->transform();
        soldier->SetPosition(middle->position() + Vector3(-6, 0.1f, 0));
        for (int i = 0; i < warmUpFrames; ++i) engine.Frame(frameDelta);

        std::vector<double> frames;
        frames.reserve(static_cast<std::size_t>(state.max_iterations));
        int shotsBefore = 0;
        for (FightEnemy* e : enemies) shotsBefore += e->gun->shotsFired();
        for (FightFriend* f : friends) shotsBefore += f->gun->shotsFired();
        MeasureFromHere();
        const std::uint64_t before = AllocationStats::allocations();
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            engine.Frame(frameDelta);
            frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        const std::uint64_t allocations = AllocationStats::allocations() - before;
        std::sort(frames.begin(), frames.end());
        double sum = 0.0;
        for (double f : frames) sum += f;
        int firing = 0, shots = -shotsBefore;
        for (FightEnemy* e : enemies) {
            firing += e->targetIndex() >= 0 ? 1 : 0;
            shots += e->gun->shotsFired();
        }
        for (FightFriend* f : friends) {
            firing += f->targetIndex() >= 0 ? 1 : 0;
            shots += f->gun->shotsFired();
        }
        state.counters["mean_ms"] = sum / static_cast<double>(frames.size());
        state.counters["p95_ms"] = frames[static_cast<std::size_t>(static_cast<double>(frames.size()) * 0.95)];
        state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
        state.counters["fighters"] = static_cast<double>(enemies.size() + friends.size());
        state.counters["in_sight"] = firing;
        state.counters["shots_per_s"] = static_cast<double>(shots) / (static_cast<double>(state.iterations()) * frameDelta);
    }
    Screen::Reset();
    PlayerPrefs::UseStore(std::make_unique<MemoryPrefsStore>());
}
BENCHMARK(LevelFourFight)->Iterations(3000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fc
