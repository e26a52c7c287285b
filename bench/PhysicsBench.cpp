// Physics: 500 dynamic bodies (boxes and spheres dropped on a ground) and 200
// continuous-collision bullets (small fast spheres fired through them at a thin
// wall) for 600 steps of 0.02 s, through our layer (GameObjects, Rigidbody and
// colliders, stepped by PhysicsWorld) and on bare Bullet worlds holding the
// same bodies with the same settings: "tuned", skipping sleeping bodies' boxes
// each step as our layer does, and Bullet's default, which refreshes every
// box (it flatters ours by about a tenth, so it is only quoted beside).
//
// BM_Ours_vs_Bare builds all three worlds first (our bodies are put into the
// simulation before the clock starts, as the bare ones are in their
// constructor), then steps them in turn, step by step, so all three meet the
// same machine load. Headline: ratio_tuned = ours / bare tuned (goal: at
// most 1.15). Each side's awake-body steps (the bodies a step had to move,
// summed) show that they simulated the same thing. The layer's heap
// allocations per step are counted once the scene has settled.

#include "engine/core/AllocationStats.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace fc {
namespace {

constexpr float stepTime = 0.02f;
constexpr int steps = 600;
constexpr int bodyColumns = 20;  // along X
constexpr int bodyRows = 25;     // along Z: 500 bodies
constexpr int bulletCount = 200;
constexpr float bulletSpeed = 60.0f;
constexpr float bulletRadius = 0.05f;
constexpr float bulletMass = 0.05f;
// The same settings our layer uses, so both worlds run the same simulation.
constexpr float sleepSpeed = 0.1f;
constexpr float angularDrag = 0.05f;
const float frictionEach = std::sqrt(0.6f);  // Bullet multiplies; our layer averages 0.6 and 0.6

struct Placement {
    Vector3 position;
    bool isBox;
};

std::vector<Placement> Bodies() {
    std::vector<Placement> out;
    for (int i = 0; i < bodyColumns; ++i) {
        for (int j = 0; j < bodyRows; ++j) {
            const int n = i * bodyRows + j;
            out.push_back({Vector3(-15.2f + 1.6f * i, 1.0f + 1.2f * (n % 4), -19.2f + 1.6f * j), n % 2 == 0});
        }
    }
    return out;
}

std::vector<Vector3> Bullets() {
    std::vector<Vector3> out;
    for (int i = 0; i < bulletCount; ++i) out.emplace_back(-40.0f, 0.3f + 0.4f * (i % 4), -20.0f + 0.8f * (i / 4));
    return out;
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// ---- bare Bullet ----

class BareWorld {
public:
    // `tuned`: skip the boxes of sleeping bodies each step, as our layer does;
    // otherwise Bullet's defaults.
    explicit BareWorld(bool tuned)
        : dispatcher(&configuration), world(&dispatcher, &broadphase, &solver, &configuration) {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(!tuned);
        AddStatic(btVector3(100, 0.5f, 100), btVector3(0, -0.5f, 0));
        AddStatic(btVector3(0.1f, 3, 100), btVector3(40, 3, 0));
        for (const Placement& p : Bodies()) {
            btCollisionShape* shape = p.isBox ? static_cast<btCollisionShape*>(&box) : &ball;
            btRigidBody* body = AddBody(shape, 1.0f, btVector3(p.position.x, p.position.y, p.position.z));
            // Angular drag 0.05 as the layer applies it: w / (1 + 0.05 dt) per step.
            body->setDamping(0, 1 - std::pow(1 / (1 + angularDrag * stepTime), 1 / stepTime));
        }
        for (const Vector3& p : Bullets()) {
            btRigidBody* body = AddBody(&bullet, bulletMass, btVector3(p.x, p.y, p.z));
            body->setGravity(btVector3(0, 0, 0));
            body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            body->setLinearVelocity(btVector3(bulletSpeed, 0, 0));
            body->setCcdMotionThreshold(bulletRadius * 0.5f);
            body->setCcdSweptSphereRadius(bulletRadius * 0.9f);
        }
    }

    ~BareWorld() {
        for (auto& body : bodies) world.removeRigidBody(body.get());
    }

    void Step() { world.stepSimulation(stepTime, 0); }

    int Awake() const {
        int awake = 0;
        for (const auto& body : bodies) awake += body->getInvMass() > 0 && body->isActive() ? 1 : 0;
        return awake;
    }

private:
    void AddStatic(const btVector3& half, const btVector3& at) {
        statics.push_back(std::make_unique<btBoxShape>(half));
        AddBody(statics.back().get(), 0, at);
    }

    btRigidBody* AddBody(btCollisionShape* shape, float mass, const btVector3& at) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform.setOrigin(at);
        info.m_friction = frictionEach;
        bodies.push_back(std::make_unique<btRigidBody>(info));
        btRigidBody* body = bodies.back().get();
        body->setSleepingThresholds(sleepSpeed, sleepSpeed);
        world.addRigidBody(body);
        return body;
    }

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    btBoxShape box{btVector3(0.5f, 0.5f, 0.5f)};
    btSphereShape ball{0.5f};
    btSphereShape bullet{bulletRadius};
    std::vector<std::unique_ptr<btCollisionShape>> statics;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
};

// ---- our layer ----

void BuildScene() {
    auto wall = [](const char* name, const Vector3& at, const Vector3& size) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(at);
        go->AddComponent<BoxCollider>()->SetSize(size);
    };
    wall("Ground", Vector3(0, -0.5f, 0), Vector3(200, 1, 200));
    wall("Wall", Vector3(40, 3, 0), Vector3(0.2f, 6, 200));
    for (const Placement& p : Bodies()) {
        GameObject* go = GameObject::Create(p.isBox ? "Crate" : "Ball");
        go->transform()->SetPosition(p.position);
        if (p.isBox) go->AddComponent<BoxCollider>();
        else go->AddComponent<SphereCollider>();
        go->AddComponent<Rigidbody>();
    }
    for (const Vector3& p : Bullets()) {
        GameObject* go = GameObject::Create("Bullet");
        go->transform()->SetPosition(p);
        go->AddComponent<SphereCollider>()->SetRadius(bulletRadius);
        auto* body = go->AddComponent<Rigidbody>();
        body->SetMass(bulletMass);
        body->SetUseGravity(false);
        body->SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
        body->SetVelocity(Vector3(bulletSpeed, 0, 0));
    }
}

int AwakeBodies() {
    int awake = 0;
    for (Rigidbody* body : GameObject::FindObjectsOfType<Rigidbody>()) awake += body->IsSleeping() ? 0 : 1;
    return awake;
}

// Our world with every body already in the simulation: a query flushes what
// was added, as the bare worlds' constructors do before their clock.
PhysicsWorld* BuildOurs() {
    BuildScene();
    PhysicsWorld* physics = PhysicsWorld::Current();
    RaycastHit hit;
    physics->Raycast(Vector3(0, 500, 0), Vector3::up, hit, 1.0f, LayerMask(~0), QueryTriggerInteraction::Ignore);
    return physics;
}

void BM_Ours_vs_Bare(benchmark::State& state) {
    AllocationStats::Enable();
    double ours = 0, bare = 0, bareTuned = 0;  // best run of each
    double oursAwake = 0, bareAwake = 0, tunedAwake = 0;
    std::uint64_t allocations = 0;
    long long countedSteps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<Engine>();
        PhysicsWorld* physics = BuildOurs();
        auto plain = std::make_unique<BareWorld>(false);
        auto tuned = std::make_unique<BareWorld>(true);
        double oursRun = 0, bareRun = 0, tunedRun = 0;
        long long oursSum = 0, bareSum = 0, tunedSum = 0;
        for (int i = 0; i < steps; ++i) {
            // The second half: bullets have stopped, crates have landed.
            const std::uint64_t before = AllocationStats::mainThreadAllocations();
            auto t = std::chrono::steady_clock::now();
            physics->Step(stepTime);
            oursRun += Seconds(t);
            if (i >= steps / 2) {
                allocations += AllocationStats::mainThreadAllocations() - before;
                ++countedSteps;
            }
            t = std::chrono::steady_clock::now();
            tuned->Step();
            tunedRun += Seconds(t);
            t = std::chrono::steady_clock::now();
            plain->Step();
            bareRun += Seconds(t);
            // Untimed: how much each had to move.
            oursSum += AwakeBodies();
            tunedSum += tuned->Awake();
            bareSum += plain->Awake();
        }
        ours = ours == 0 ? oursRun : std::min(ours, oursRun);
        bare = bare == 0 ? bareRun : std::min(bare, bareRun);
        bareTuned = bareTuned == 0 ? tunedRun : std::min(bareTuned, tunedRun);
        oursAwake = static_cast<double>(oursSum);
        tunedAwake = static_cast<double>(tunedSum);
        bareAwake = static_cast<double>(bareSum);
        tuned.reset();
        plain.reset();
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["ratio_tuned"] = bareTuned > 0 ? ours / bareTuned : 0.0;
    state.counters["ratio_default"] = bare > 0 ? ours / bare : 0.0;
    state.counters["ours_ms"] = ours * 1e3;
    state.counters["bare_tuned_ms"] = bareTuned * 1e3;
    state.counters["bare_default_ms"] = bare * 1e3;
    state.counters["ours_awake_body_steps"] = oursAwake;
    state.counters["bare_tuned_awake_body_steps"] = tunedAwake;
    state.counters["bare_default_awake_body_steps"] = bareAwake;
    state.counters["allocs_per_step"] = countedSteps ? static_cast<double>(allocations) / countedSteps : 0.0;
}
BENCHMARK(BM_Ours_vs_Bare)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fc
