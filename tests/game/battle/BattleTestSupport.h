#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ActivationBatch.h"
#include "engine/core/Layers.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/battle/BattleLayers.h"
#include "game/battle/Bullet.h"
#include "game/battle/EnemyWeaponManager.h"
#include "game/battle/FirstPersonController.h"
#include "game/battle/Health.h"
#include "game/battle/Manager.h"
#include "game/battle/MissileManager.h"
#include "game/battle/ObjectPool.h"
#include "game/battle/ScreenCursorAnimation.h"
#include "game/battle/WeaponManager.h"
#include "tests/game/shell/ShellTestSupport.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fc::test {

// The shell's fixture (fresh engine and store, frames of 1/64 s, scripted
// ads) with the battle's statics reset, its layers named and builders for
// guns, bullets, targets and a soldier.
class BattleTest : public ShellTest {
protected:
    BattleTest() {
        ResetBattle();
        BattleLayers::Setup();
    }
    ~BattleTest() override { ResetBattle(); }

    static void ResetBattle() {
        Manager::Instance = nullptr;
        Time::timeScale = 1.0f;
        AudioListener::volume = 1.0f;
    }

    // A clip that names itself, so a test can tell which one played.
    static AudioClipPtr Clip(const std::string& name, float seconds = 1.0f) {
        return AudioClip::Create(name, std::vector<float>(static_cast<std::size_t>(44100 * seconds), 0.1f));
    }

    // Bullets as the scene makes them: a small sphere body on its side's layer.
    static Prefab BulletPrefab(bool isPlayer, std::shared_ptr<ObjectPool> hitEffect = nullptr) {
        return [isPlayer, hitEffect](Scene& scene) {
            GameObject* go = scene.CreateGameObject("Bullet");
            go->SetTag("Bullet");
            go->SetLayer(isPlayer ? BattleLayers::PlayerBullet : BattleLayers::EnemyBullet);
            go->AddComponent<SphereCollider>()->SetRadius(0.05f);
            go->AddComponent<Rigidbody>();
            auto* bullet = go->AddComponent<Bullet>();
            bullet->isPlayer = isPlayer;
            bullet->hitEffect = hitEffect;
            return go;
        };
    }

    static std::shared_ptr<ObjectPool> BulletPool(bool isPlayer, std::shared_ptr<ObjectPool> hitEffect = nullptr) {
        return ObjectPool::Create(isPlayer ? "PlayerBullets" : "EnemyBullets", BulletPrefab(isPlayer, hitEffect),
                                  ObjectPool::Parking::KeepActive);
    }

    // A box target: a static collider with a tag, a layer and, optionally, a Health.
    static GameObject* Target(const std::string& name, const Vector3& position, const std::string& tag = "Untagged",
                              int layer = 0, float health = 0.0f) {
        ActivationBatch batch;
        GameObject* go = GameObject::Create(name);
        go->SetTag(tag);
        go->SetLayer(layer);
        go->transform()->SetPosition(position);
        go->AddComponent<BoxCollider>()->SetSize({2.0f, 2.0f, 0.5f});
        if (health > 0.0f) go->AddComponent<Health>()->maxHealth = health;
        return go;
    }

    struct GunRig {
        WeaponManager* gun = nullptr;
        Transform* muzzle = nullptr;
        Transform* model = nullptr;
    };

    // The player's gun at the origin, firing along +z.
    GunRig PlayerGun(FirstPersonController* fps = nullptr) {
        ActivationBatch batch;
        GunRig rig;
        GameObject* go = GameObject::Create("Rifle");
        rig.model = GameObject::Create("Model", go)->transform();
        rig.muzzle = GameObject::Create("Muzzle", go)->transform();
        rig.muzzle->SetLocalPosition({0.0f, 0.0f, 0.5f});
        rig.gun = go->AddComponent<WeaponManager>();
        rig.gun->muzzlePosition = rig.muzzle;
        rig.gun->gunTransform = rig.model;
        rig.gun->bulletPrefab = BulletPool(true);
        rig.gun->fps = fps;
        return rig;
    }

    // A soldier's HUD and hub without the rest of the rig.
    struct Soldier {
        FirstPersonController* fps = nullptr;
        Health* health = nullptr;
        MissileManager* missiles = nullptr;
        Text* current = nullptr;
        Text* reserve = nullptr;
        Text* timer = nullptr;
        Text* kits = nullptr;
        Image* bar = nullptr;
        Camera* camera = nullptr;
        Slider* zoom = nullptr;
        ScreenCursorAnimation* crosshair = nullptr;
    };

    static Text* Label(const std::string& name) { return GameObject::Create<RectTransform>(name)->AddComponent<Text>(); }

    // `configure` runs before the soldier wakes, for the fields its start-up reads.
    Soldier MakeSoldier(const std::function<void(Soldier&)>& configure = {}) {
        ActivationBatch batch;
        Soldier s;
        GameObject* body = GameObject::Create("Soldier");
        body->SetTag("Player");
        body->SetLayer(BattleLayers::Player);
        s.health = body->AddComponent<Health>();
        s.health->healthImage = GameObject::Create<RectTransform>("HealthBar")->AddComponent<Image>();
        s.health->totalHealthShowText = Label("HealthText");
        s.fps = body->AddComponent<FirstPersonController>();
        s.fps->health = s.health;
        s.health->fps = s.fps;
        s.missiles = GameObject::Create("Launcher")->AddComponent<MissileManager>();
        s.fps->missileManager = s.missiles;
        s.fps->currentBulletsShowText = s.current = Label("Current");
        s.fps->maxBulletsShowText = s.reserve = Label("Reserve");
        s.fps->reloadTimerText = s.timer = Label("ReloadTimer");
        s.fps->totalKitsShowText = s.kits = Label("Kits");
        s.fps->reloadProgressBar = s.bar = GameObject::Create<RectTransform>("AmmoBar")->AddComponent<Image>();
        s.camera = GameObject::Create("Camera", body)->AddComponent<Camera>();
        s.fps->mainCamera = s.camera;
        s.zoom = GameObject::Create<RectTransform>("ZoomSlider")->AddComponent<Slider>();
        s.zoom->SetMaxValue(60.0f);
        s.zoom->SetValue(60.0f);
        s.fps->zoomSlider = s.zoom;
        s.crosshair = GameObject::Create("Crosshair")->AddComponent<ScreenCursorAnimation>();
        s.fps->cursorAnimation = s.crosshair;
        s.crosshair->fps = s.fps;
        if (configure) configure(s);
        return s;
    }

    // The facade and the placement layer on the scripted service, with a
    // rewarded unit, AllAds and the given switches on.
    void InstallRewardedAds(std::initializer_list<bool*> switchesOn) {
        sdk = InstallScriptedAds(switchesOn, InterstitialAndRewardedUnits);
        CallAds::AllAds = true;
        Run(3 * dt);
    }

    // Frames until `done` holds (at most `seconds`); the seconds it took.
    template <typename F>
    float RunUntil(F done, float seconds) {
        float t = 0.0f;
        while (!done() && t < seconds) {
            if (sdk) sdk->Flush();
            engine.Frame(dt);
            t += dt;
        }
        return t;
    }
};

}  // namespace fc::test
