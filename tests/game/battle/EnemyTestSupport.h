#pragma once

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/CapsuleCollider.h"
#include "game/battle/EnemyController.h"
#include "tests/game/battle/BattleTestSupport.h"

#include <functional>
#include <memory>

namespace fc::test {

// The battle fixture with the pieces the enemy tests share: a kill-counting
// manager, the ground, the player as a box, and enemy soldiers as the scene
// builds them (capsule on the enemy layer, health, gun, animator).
class EnemyTest : public BattleTest {
protected:
    struct Unit {
        EnemyController* enemy = nullptr;
        EnemyWeaponManager* gun = nullptr;
        Health* health = nullptr;
        Animator* animator = nullptr;
        NavMeshAgent* agent = nullptr;
        CapsuleCollider* body = nullptr;
        GameObject* go() const { return enemy->gameObject(); }
    };

    // A manager running one wave whose target is `kills` (level 1: no intro).
    static Manager* OneWave(int kills) {
        ActivationBatch batch;
        Manager* m = GameObject::Create("Manager")->AddComponent<Manager>();
        LevelData level;
        level.enemiesWaveWise.emplace_back(GameObject::Create("Wave0"));
        level.maxKillsWaveWise = {kills};
        m->levelDetails = {level, level};
        LevelSelectionWorldWar::LevelNo = 1;
        return m;
    }

    // A static slab whose top is at y = 0.
    static GameObject* Ground(float size = 200.0f) {
        ActivationBatch batch;
        GameObject* ground = GameObject::Create("Ground");
        ground->transform()->SetPosition({0.0f, -0.5f, 0.0f});
        ground->AddComponent<BoxCollider>()->SetSize({size, 1.0f, size});
        return ground;
    }

    static GameObject* Player(const Vector3& at) {
        GameObject* p = Target("Player", at, "Player", BattleLayers::Player);
        p->GetComponent<BoxCollider>()->SetSize({1.0f, 2.0f, 1.0f});
        return p;
    }

    // The parameters a unit drives, with an IK pass for the hands.
    static std::shared_ptr<AnimatorController> EnemyAnimator() {
        static std::shared_ptr<AnimatorController> shared = [] {
            auto c = AnimatorController::Create("TestEnemy");
            for (const char* name : {"IsMoving", "IsRunning", "IsInCombat", "IsFiring"}) c->AddBool(name);
            c->AddTrigger("Death");
            c->SetIKPass(0, true);
            c->AddState("Idle", 1.0f, true);
            c->AddState("Death", 1.0f);
            c->AddAnyStateTransition("Death").If("Death");
            return c;
        }();
        return shared;
    }

    // `configure` runs before the unit wakes.
    static Unit MakeUnit(const Vector3& at, bool withAgent, const std::function<void(Unit&)>& configure = {},
                         GameObject* parent = nullptr) {
        ActivationBatch batch;
        Unit u;
        GameObject* go = GameObject::Create("EnemySoldier", parent);
        go->SetTag("Enemy");
        go->SetLayer(BattleLayers::Enemy);
        go->transform()->SetPosition(at);
        u.body = go->AddComponent<CapsuleCollider>();
        u.health = go->AddComponent<Health>();
        u.animator = go->AddComponent<Animator>();
        u.animator->SetRuntimeAnimatorController(EnemyAnimator());
        GameObject* muzzle = GameObject::Create("Muzzle", go);
        muzzle->transform()->SetLocalPosition({0.0f, 0.5f, 0.6f});
        u.gun = go->AddComponent<EnemyWeaponManager>();
        u.gun->muzzlePosition = muzzle->transform();
        u.gun->bulletPrefab = BulletPool(false);
        if (withAgent) u.agent = go->AddComponent<NavMeshAgent>();
        u.enemy = go->AddComponent<EnemyController>();
        u.enemy->navAgent = u.agent;
        u.enemy->animator = u.animator;
        u.enemy->allColliders = {u.body};
        if (configure) configure(u);
        return u;
    }
};

}  // namespace fc::test
