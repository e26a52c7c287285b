// The battle while the soldier fires on auto: the real Battle scene (battle 2)
// with the soldier's view held on a rifleman who does not fall, so the gun
// fires, reloads and fires again, bullets strike, puffs and impact sounds
// come and go. Reports frame time and heap allocations per frame once warm
// (the goal is 0), with the riflemen's guns silent and with them firing back.
#include "content/battle/BattleScene.h"
#include "engine/core/AllocationStats.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Log.h"
#include "engine/platform/MemoryPrefsStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Random.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiQuery.h"
#include "game/battle/CameraDragController.h"
#include "game/battle/EnemyController.h"
#include "game/battle/EnemyWeaponManager.h"
#include "game/battle/FirstPersonController.h"
#include "game/battle/Health.h"
#include "game/battle/Manager.h"
#include "game/battle/WeaponManager.h"
#include "game/shell/LevelSelectionWorldWar.h"

#include <benchmark/benchmark.h>

namespace fc {
namespace {

constexpr float frameDelta = 1.0f / 60.0f;
constexpr int warmUpFrames = 1200;  // four magazines and their reloads: every pool and buffer at its size

void AutoFire(benchmark::State& state) {
    const bool underFire = state.range(0) != 0;
    AllocationStats::Enable();
    PlayerPrefs::UseStore(std::make_unique<MemoryPrefsStore>());
    Random::InitState(1);
    LevelSelectionWorldWar::LevelNo = 1;
    Manager::Instance = nullptr;
    {
        Engine engine;
        SceneManager::RegisterScene("Battle", BuildBattleScene);
        SceneManager::LoadScene("Battle");
        engine.Frame(frameDelta);
        engine.Frame(frameDelta);

        // A target that takes every bullet and stands still (a rifleman told
        // to hold where he was placed); the soldier cannot fall.
        GameObject* target = UiQuery::FindObject("Wave0/Soldier1");
        auto* health = target->GetComponent<Health>();
        health->maxHealth = health->currentHealth = 1e6f;
        target->GetComponent<EnemyController>()->SetEnabled(false);
        auto* soldier = GameObject::FindObjectOfType<FirstPersonController>();
        soldier->health->acceptsDamage = false;
        if (!underFire) {
            for (EnemyWeaponManager* gun : GameObject::FindObjectsOfType<EnemyWeaponManager>()) gun->SetEnabled(false);
        }
        auto* look = GameObject::FindObjectOfType<CameraDragController>();
        const Vector2 turn = look->DragTowards(target->GetComponent<Collider>()->bounds().center);
        look->targetRotation.x += turn.x * look->horizontalSensitivity;
        look->targetRotation.y += turn.y * look->verticalSensitivity;
        // The glyph atlas draws a glyph the first time a size of it shows:
        // every digit at the HUD's sizes now (one frame drawn before the gun
        // rewrites them), as a long battle would have.
        // (In pieces short enough for the narrowest label, which would cut a long one.)
        for (const char* piece : {"012", "345", "678", "9/.", "s"}) {
            for (const char* label : {"MagazineText", "ReserveText", "AmmoBarText", "EnemiesLeft", "HealthText"}) {
                if (Text* text = UiQuery::FindText(label)) text->SetText(piece);
            }
            engine.Frame(frameDelta);
        }
        soldier->ToogleAutoFire();
        WeaponManager& gun = *soldier->currentWeaponManager;
        for (int i = 0; i < warmUpFrames; ++i) engine.Frame(frameDelta);

        const int shotsBefore = gun.currentAmmo * 1000 + gun.currentMagazine;
        const int reserveBefore = gun.currentAmmo;
        const std::uint64_t before = AllocationStats::allocations();
        for (auto _ : state) engine.Frame(frameDelta);
        const std::uint64_t allocations = AllocationStats::allocations() - before;
        state.counters["allocs_per_frame"] =
            static_cast<double>(allocations) / static_cast<double>(state.iterations());
        state.counters["rounds_loaded"] = static_cast<double>(reserveBefore - gun.currentAmmo);
        state.counters["firing"] = gun.autoFiring && health->currentHealth < 1e6f ? 1.0 : 0.0;
        (void)shotsBefore;
    }
    PlayerPrefs::UseStore(std::make_unique<MemoryPrefsStore>());
}
BENCHMARK(AutoFire)->Arg(0)->Arg(1)->ArgName("enemies_firing")->Iterations(1800)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fc
