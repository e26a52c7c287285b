#include "content/battle/models/BattleModelNames.h"
#include "content/battle/models/BattleSounds.h"
#include "content/battle/models/DrumModel.h"
#include "content/battle/models/EffectModels.h"
#include "content/battle/models/HelicopterModel.h"
#include "content/battle/models/JeepModel.h"
#include "content/battle/models/TankModel.h"
#include "content/battle/models/TruckModel.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorPoseBinding.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/LogCapture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "kits/character/SoldierController.h"
#include "kits/character/SoldierModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace fc {
namespace {

using N = BattleModelNames;

class BattleModelsTest : public ::testing::Test {
protected:
    Scene& scene() { return SceneManager::GetActiveScene(); }
    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) engine.Frame(dt);
    }
    static Transform* Part(GameObject* model, std::string_view name) {
        return AnimatorPoseBinding::FindBone(*model->transform(), name);
    }
    static int CountNamed(GameObject* model, std::string_view name) {
        int count = 0;
        std::function<void(Transform*)> visit = [&](Transform* t) {
            count += t->name() == name ? 1 : 0;
            for (int i = 0; i < t->childCount(); ++i) visit(t->GetChild(i));
        };
        visit(model->transform());
        return count;
    }

    LogCapture logs;
    Engine engine;
};

struct ModelCase {
    const char* model;
    std::function<GameObject*(Scene&)> make;
    std::vector<std::string_view> names;
};

std::vector<ModelCase> Models() {
    return {
        {"tank", [](Scene& s) { return MakeTank(s); },
         {N::Body, N::Turret, N::Gun, N::Barrel, N::Muzzle, N::EngineAudio, N::EffectsAudio, N::DeathBlast}},
        {"helicopter", [](Scene& s) { return MakeHelicopter(s); },
         {N::Body, N::MainRotor, N::TailRotor, N::Turret, N::GunMounts[0], N::GunMounts[1], N::RotorAudio,
          N::EffectsAudio, N::CrashFire, N::CrashExplosion}},
        {"truck", [](Scene& s) { return MakeTruck(s); },
         {N::Body, N::Turret, N::GunMounts[0], N::Seats[0], N::Seats[1], N::Seats[2], N::Seats[3], N::Seats[4],
          N::Seats[5], N::Drops[0], N::Drops[5], N::EngineAudio, N::EffectsAudio, N::DeathBlast}},
        {"jeep", [](Scene& s) { return MakeJeep(s); },
         {N::Body, N::Turret, N::GunMounts[0], N::Seats[0], N::Seats[1], N::Seats[2], N::Drops[0], N::Drops[3],
          N::EngineAudio, N::EffectsAudio, N::DeathBlast}},
        {"drum", [](Scene& s) { return MakeDrum(s); }, {N::BlastEffect}},
    };
}

// The names the enemy components look up are there, once each (a second
// "Turret" would make a lookup pick whichever comes first), and the points
// that turn or mark a place are unscaled, so turning them skews nothing.
TEST_F(BattleModelsTest, EveryModelHasItsNamedChildrenOnceAndUnscaled) {
    for (const ModelCase& c : Models()) {
        GameObject* model = c.make(scene());
        model->transform()->SetPosition({3.0f, 0.0f, -2.0f});
        for (std::string_view name : c.names) {
            EXPECT_EQ(CountNamed(model, name), 1) << c.model << " " << name;
            Transform* t = Part(model, name);
            if (!t) continue;
            if (!t->GetComponent<MeshRenderer>()) {
                EXPECT_NEAR((t->lossyScale() - Vector3::one).magnitude(), 0.0f, 1e-4f) << c.model << " " << name;
            }
        }
    }
    Frames(2);
    EXPECT_EQ(logs.Count(LogLevel::Warning), 0u);
}

TEST_F(BattleModelsTest, MuzzlesPointAheadOfTheirModels) {
    GameObject* tank = MakeTank(scene());
    Transform* muzzle = Part(tank, N::Muzzle);
    EXPECT_GT(Vector3::Dot(muzzle->forward(), Vector3::forward), 0.999f);
    EXPECT_GT(muzzle->position().z, 5.0f);  // well past the hull's front (3.2 m)
    for (GameObject* carrier : {MakeHelicopter(scene()), MakeTruck(scene()), MakeJeep(scene())}) {
        Transform* mount = Part(carrier, N::GunMounts[0]);
        EXPECT_GT(Vector3::Dot(mount->forward(), Vector3::forward), 0.999f) << carrier->name();
        // The mount rides on the turret, so aiming the turret aims the gun.
        EXPECT_TRUE(mount->IsChildOf(Part(carrier, N::Turret))) << carrier->name();
    }
}

TEST_F(BattleModelsTest, TurretsTurnTheirGunsAndNotTheHull) {
    GameObject* tank = MakeTank(scene());
    Transform* turret = Part(tank, N::Turret);
    Transform* body = Part(tank, N::Body);
    const Vector3 bodyBefore = body->position();
    turret->SetLocalRotation(Quaternion::Euler(0.0f, 90.0f, 0.0f));
    EXPECT_GT(Vector3::Dot(Part(tank, N::Muzzle)->forward(), Vector3::right), 0.999f);
    EXPECT_EQ(body->position(), bodyBefore);
    // The gun pitches inside the turret: raising it lifts the muzzle.
    const float level = Part(tank, N::Muzzle)->position().y;
    Part(tank, N::Gun)->SetLocalRotation(Quaternion::Euler(-10.0f, 0.0f, 0.0f));
    EXPECT_GT(Part(tank, N::Muzzle)->position().y, level + 0.5f);
}

// The rotors spin about the axes the helicopter's defaults name: the main
// one about its local Y (blades in the horizontal plane), the tail one about
// its local Z, which points out sideways.
TEST_F(BattleModelsTest, RotorsSpinAboutTheirOwnAxes) {
    GameObject* heli = MakeHelicopter(scene());
    Transform* main = Part(heli, N::MainRotor);
    Transform* tail = Part(heli, N::TailRotor);
    EXPECT_GT(std::fabs(Vector3::Dot(tail->forward(), Vector3::right)), 0.999f);
    Transform* blade = Part(heli, "BladeA");
    Transform* tailBlade = Part(heli, "TailBladeA");
    const Vector3 tipBefore = blade->TransformPoint({0.0f, 0.0f, 0.5f});
    const Vector3 tailTipBefore = tailBlade->TransformPoint({0.0f, 0.5f, 0.0f});
    const Vector3 hub = tail->position();
    main->Rotate(Vector3::up, 90.0f, Space::Self);
    tail->Rotate(Vector3::forward, 90.0f, Space::Self);
    const Vector3 tipAfter = blade->TransformPoint({0.0f, 0.0f, 0.5f});
    EXPECT_NEAR(tipAfter.y, tipBefore.y, 1e-3f);  // stays in its plane
    EXPECT_GT(Vector3::Distance(tipAfter, tipBefore), 5.0f);
    const Vector3 tailTipAfter = tailBlade->TransformPoint({0.0f, 0.5f, 0.0f});
    EXPECT_NEAR(tailTipAfter.x, tailTipBefore.x, 1e-3f);  // spins in the boom's side plane
    EXPECT_GT(Vector3::Distance(tailTipAfter, tailTipBefore), 1.0f);
    EXPECT_EQ(tail->position(), hub);
}

TEST_F(BattleModelsTest, EnginesLoopInThreeDimensionsAndBlastsWait) {
    struct SoundCase {
        GameObject* model;
        std::string_view loop;
        AudioClipPtr clip;
        float pitch;
    };
    const std::vector<SoundCase> cases = {
        {MakeTank(scene()), N::EngineAudio, BattleSounds::TankEngine(), 1.0f},
        {MakeHelicopter(scene()), N::RotorAudio, BattleSounds::Rotor(), 1.0f},
        {MakeTruck(scene()), N::EngineAudio, BattleSounds::TruckEngine(), 1.0f},
        {MakeJeep(scene()), N::EngineAudio, BattleSounds::TruckEngine(), BattleSounds::jeepEnginePitch},
    };
    Frames(2);
    for (const SoundCase& c : cases) {
        ASSERT_TRUE(c.clip);
        auto* engineSound = Part(c.model, c.loop)->GetComponent<AudioSource>();
        ASSERT_NE(engineSound, nullptr) << c.model->name();
        EXPECT_EQ(engineSound->clip, c.clip) << c.model->name();
        EXPECT_TRUE(engineSound->loop);
        EXPECT_FLOAT_EQ(engineSound->spatialBlend, 1.0f);
        EXPECT_FLOAT_EQ(engineSound->pitch, c.pitch);
        EXPECT_TRUE(engineSound->isPlaying()) << c.model->name();
        auto* effects = Part(c.model, N::EffectsAudio)->GetComponent<AudioSource>();
        ASSERT_NE(effects, nullptr);
        EXPECT_EQ(effects->clip, BattleSounds::Blast());
        EXPECT_FALSE(effects->isPlaying());
    }
    // A tank built with its engine off stays quiet until told.
    GameObject* parked = MakeTank(scene(), TankDef{.engineRunning = false});
    Frames(2);
    EXPECT_FALSE(Part(parked, N::EngineAudio)->GetComponent<AudioSource>()->isPlaying());
}

int Alive(GameObject* effect) {
    int n = 0;
    for (ParticleSystem* ps : effect->GetComponentsInChildren<ParticleSystem>()) n += ps->particleCount();
    return n;
}

TEST_F(BattleModelsTest, ExplosionPlaysEveryPartOnceAndIsGone) {
    GameObject* blast = MakeExplosion(scene());
    Frames(2);
    EXPECT_EQ(Alive(blast), 0);  // waits to be played
    std::vector<ParticleSystem*> parts = blast->GetComponentsInChildren<ParticleSystem>();
    ASSERT_EQ(parts.size(), 4u);  // flash, fireball, smoke, debris
    PlayEffect(blast);
    Frames(6);
    for (ParticleSystem* ps : parts) {
        EXPECT_GT(ps->particleCount(), 0) << ps->gameObject()->name();
        EXPECT_EQ(ps->main.simulationSpace, ParticleSystemSimulationSpace::World);
    }
    EXPECT_TRUE(blast->GetComponent<AudioSource>()->isPlaying());
    Frames(6 * 60);
    EXPECT_EQ(Alive(blast), 0);
    // And again: a blast can be replayed.
    PlayEffect(blast);
    Frames(3);
    EXPECT_GT(Alive(blast), 0);
}

TEST_F(BattleModelsTest, SmokeAndFireKeepGoingUntilStopped) {
    GameObject* smoke = MakeSmokeColumn(scene());
    GameObject* fire = MakeFire(scene());
    Frames(10 * 60);
    EXPECT_GT(Alive(smoke), 20);
    EXPECT_GT(Alive(fire), 10);
    // Smoke rises: its particles are above where it started.
    float highest = 0.0f;
    for (const Particle& p : smoke->GetComponent<ParticleSystem>()->particles()) highest = std::max(highest, p.position.y);
    EXPECT_GT(highest, 8.0f);
    smoke->GetComponent<ParticleSystem>()->Stop();
    Frames(8 * 60);
    EXPECT_EQ(Alive(smoke), 0);
}

float Brightness(const Color& c) { return (c.r + c.g + c.b) / 3.0f; }

TEST_F(BattleModelsTest, AWreckIsCharredAndLeavesTheOthersAlone) {
    GameObject* wreck = MakeJeep(scene());
    GameObject* other = MakeJeep(scene());
    GameObject* drum = MakeDrum(scene());
    const Color before = Part(other, N::Body)->GetComponent<MeshRenderer>()->sharedMaterial->color;
    ApplyWreck(wreck);
    ApplyWreck(drum);
    for (MeshRenderer* r : wreck->GetComponentsInChildren<MeshRenderer>(true)) {
        EXPECT_LT(Brightness(r->sharedMaterial->color), 0.1f) << r->gameObject()->name();
        EXPECT_EQ(r->sharedMaterial->color.a, 1.0f);
    }
    auto* drumRenderer = drum->GetComponent<MeshRenderer>();
    for (const auto& m : drumRenderer->extraMaterials) EXPECT_LT(Brightness(m->color), 0.1f);
    EXPECT_EQ(Part(other, N::Body)->GetComponent<MeshRenderer>()->sharedMaterial->color, before);
    // A second wreck of the same kind shares the charred materials.
    GameObject* second = MakeJeep(scene());
    ApplyWreck(second);
    EXPECT_EQ(Part(second, N::Body)->GetComponent<MeshRenderer>()->sharedMaterial,
              Part(wreck, N::Body)->GetComponent<MeshRenderer>()->sharedMaterial);
}

// The drum is one renderer and one box on its own object, so a script that
// hides "the drum's renderer" hides all of it; its blast plays when shown.
TEST_F(BattleModelsTest, DrumIsOneRendererAndBlowsUpWhenItsBlastIsShown) {
    GameObject* drum = MakeDrum(scene());
    EXPECT_EQ(drum->GetComponentsInChildren<MeshRenderer>(true).size(), 1u);
    auto* renderer = drum->GetComponent<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(DrumMesh()->subMeshCount(), 3);
    EXPECT_EQ(renderer->extraMaterials.size(), 2u);
    EXPECT_NEAR(renderer->bounds().size().y, 0.9f, 0.03f);
    EXPECT_NEAR(renderer->bounds().min().y, 0.0f, 0.01f);
    ASSERT_NE(drum->GetComponent<BoxCollider>(), nullptr);
    GameObject* blast = Part(drum, N::BlastEffect)->gameObject();
    EXPECT_FALSE(blast->activeSelf());
    blast->SetActive(true);
    Frames(5);
    EXPECT_GT(Alive(blast), 0);
    auto* sound = blast->GetComponent<AudioSource>();
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_EQ(sound->clip, BattleSounds::DrumBlast());
    EXPECT_NE(BattleSounds::DrumBlast(), BattleSounds::Blast());
    EXPECT_FLOAT_EQ(sound->pitch, BattleSounds::drumBlastPitch);
}

TEST_F(BattleModelsTest, HitBoxesOnlyWhenAskedAndAroundTheirGuns) {
    EXPECT_FALSE(MakeTank(scene(), TankDef{.colliders = false})->GetComponentInChildren<BoxCollider>(true));
    EXPECT_FALSE(MakeHelicopter(scene(), HelicopterDef{.colliders = false})->GetComponentInChildren<BoxCollider>(true));
    GameObject* heli = MakeHelicopter(scene());
    // Two boxes: the cabin on the root and the tail on its own child.
    EXPECT_EQ(heli->GetComponentsInChildren<BoxCollider>(true).size(), 2u);
    // Each gun's pivot is inside its vehicle's own box: a ray from there never
    // reports that box, so the vehicle does not block its own line of fire.
    for (GameObject* vehicle : {MakeTank(scene()), heli, MakeTruck(scene()), MakeJeep(scene())}) {
        auto* box = vehicle->GetComponent<BoxCollider>();
        ASSERT_NE(box, nullptr) << vehicle->name();
        const Vector3 pivot = vehicle->transform()->InverseTransformPoint(Part(vehicle, N::Turret)->position());
        const Vector3 offset = pivot - box->center();
        EXPECT_LE(std::fabs(offset.x), box->size().x / 2) << vehicle->name();
        EXPECT_LE(std::fabs(offset.y), box->size().y / 2) << vehicle->name();
        EXPECT_LE(std::fabs(offset.z), box->size().z / 2) << vehicle->name();
    }
}

// A soldier sitting on each seat sits on the bench with his boots on the
// floor: not through it, not dangling.
TEST_F(BattleModelsTest, RidersSitOnTheSeatsWithTheirFeetOnTheFloor) {
    // The truck's bed floor is 1.26 m up (the jeep's body is solid: no floor to test).
    struct SeatCase {
        GameObject* vehicle;
        int seats;
        float floorTop;
    };
    const std::vector<SeatCase> cases = {{MakeTruck(scene()), 6, 1.26f}};
    std::vector<std::pair<GameObject*, float>> riders;
    for (const SeatCase& c : cases) {
        c.vehicle->transform()->SetPositionAndRotation({5.0f, 0.0f, 5.0f}, Quaternion::Euler(0.0f, 30.0f, 0.0f));
        for (int i = 0; i < c.seats; ++i) {
            GameObject* rider = MakeSoldier(scene(), SoldierDef{}, Part(c.vehicle, N::Seats[static_cast<std::size_t>(i)])->gameObject());
            rider->GetComponent<Animator>()->SetBool(SoldierParameters::Sit, true);
            riders.emplace_back(rider, c.floorTop);
        }
    }
    Frames(60);
    for (const auto& [rider, floorTop] : riders) {
        float lowest = std::numeric_limits<float>::infinity();
        for (std::string_view boot : {"BootL", "BootR"})
            lowest = std::min(lowest, Part(rider, boot)->GetComponent<MeshRenderer>()->bounds().min().y);
        EXPECT_GT(lowest, floorTop - 0.03f);
        EXPECT_LT(lowest, floorTop + 0.1f);
        EXPECT_NEAR(Part(rider, SoldierBones::Hips)->position().y, rider->transform()->position().y + 0.1f, 0.02f);
    }
    EXPECT_EQ(logs.Count(LogLevel::Warning), 0u);
}

}  // namespace
}  // namespace fc
