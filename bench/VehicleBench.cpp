// Vehicles: the TestTrack with the truck, its hitched trailer and 50 loose
// props, for 60 s of 0.02 s steps, run once through our layer (the scene as
// the game builds it, stepped by PhysicsWorld: raycast wheels, the hitch
// joint, contacts and write-back) and once on a bare Bullet world holding the
// same static boxes, bodies and wheels (btRaycastVehicle for the truck's six
// and the trailer's four, a generic 6-dof constraint for the hitch). Both
// drive the truck in a wide circle at a steady 8 m/s. BM_Ratio reports ours /
// bare from the best run of each (goal: at most 1.10); ours also reports heap
// allocations per step after a warm-up.

#include "content/testtrack/TestTrackLevel.h"
#include "content/testtrack/TestTrackScene.h"
#include "engine/core/AllocationStats.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "kits/vehicle/Trailer.h"
#include "kits/vehicle/VehicleController.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace fc {
namespace {

// Each of the two timed benchmarks builds a fresh track per iteration with the clock paused, steps
// it through a warm-up, times the remaining steps and keeps its fastest run in one shared record.
// The last benchmark simulates nothing: it only divides the two kept times, so it has to be
// registered and run after both others. The two tracks read the same level file and take their
// crates and their drive torque from shared helpers, which keeps the work comparable. A change to
// the load on one side has to be mirrored on the other, or the ratio loses its meaning.
constexpr float stepTime = 0.02f;
constexpr int steps = 3000;  // 60 s
// The first 2 s of driving count towards the 3000 steps but are not timed, so 2900 steps are
// measured.
constexpr int warmUpSteps = 100;
constexpr int propCount = 50;
constexpr float propMass = 20.0f;
constexpr float propSize = 0.6f;
constexpr float cruise = 8.0f;       // m/s
constexpr float steerDegrees = 8.0f;

// Loose crates in a field inside the loop, clear of the road.
std::vector<Vector3> Props() {
    std::vector<Vector3> out;
    // Ten crates to a row, five rows: i % 10 sets x from -20 to 16, and the integer division i /
    // 10 sets z from -30 to 18. Crate 23 lands at x = -8, z = -6. A 0.6 m crate centred at 0.31
    // starts 1 cm above ground level, so none begins in penetration.
    for (int i = 0; i < propCount; ++i) out.emplace_back(-20.0f + 4.0f * (i % 10), 0.31f, -30.0f + 12.0f * (i / 10));
    return out;
}

// The same cruise control for both: torque per driven wheel from the speed error.
float CruiseTorque(float speed) { return std::clamp(2500.0f * (cruise - speed), -500.0f, 1500.0f); }

// Fastest whole-run times in seconds, scaled to all 3000 steps. Zero means that side has not been
// measured yet.
struct Best {
    double bare = 0;
    double ours = 0;
};
// A function-local static, so the values survive from one benchmark function to the next, and
// through the library calling the same one again.
Best& Results() {
    static Best best;
    return best;
}

// Zero marks an empty slot, so the first time is stored as it is; a plain minimum would stay at 0
// for good.
void Keep(double& slot, double seconds) { slot = slot == 0 ? seconds : std::min(slot, seconds); }

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// ---------------------------------------------------------------- ours

struct OurTrack {
    // Declared first, so it is built before the constructor body uses the scene and destroyed
    // after the other members. The pointers below are plain references into that scene and are not
    // freed here.
    Engine engine;
    VehicleController* truck = nullptr;
    std::vector<WheelCollider*> driven;
    std::vector<WheelCollider*> steered;
    bool attached = false;

    OurTrack() {
        TestTrackLevel level;
        std::string error;
        TestTrackLevelFile::Load(TestTrackLevelFile::DefaultPath(), level, error);
        // The builder captures its own copy of the level, because the local one is gone once this
        // constructor returns.
        SceneManager::RegisterScene("TestTrack", [level](Scene& scene) { BuildTestTrackScene(scene, level); });
        SceneManager::LoadScene("TestTrack");
        // Both frames run before the lookups below, which need the truck and the trailer to exist
        // in the loaded scene.
        engine.Frame(stepTime);
        engine.Frame(stepTime);
        truck = GameObject::FindObjectOfType<VehicleController>();
        auto* trailer = GameObject::FindObjectOfType<Trailer>();
        // The result is kept for the report: with no trailer in tow the step would be cheaper and
        // the comparison void.
        attached = trailer->Attach(*truck, TrailerHitchDef{});
        for (const Vector3& p : Props()) {
            GameObject* crate = GameObject::Create("Crate");
            crate->transform()->SetPosition(p);
            crate->AddComponent<BoxCollider>()->SetSize(Vector3::one * propSize);
            crate->AddComponent<Rigidbody>()->SetMass(propMass);
        }
        // The physics alone from here: the controller would set the same torques.
        truck->SetEnabled(false);
        // A wheel can land in both lists. Brakes are cleared here because the disabled controller
        // will no longer touch them, and a leftover brake torque would fight the cruise control.
        for (const VehicleWheel& w : truck->wheels) {
            if (w.drive) driven.push_back(w.collider.get());
            if (w.steer) steered.push_back(w.collider.get());
            w.collider->SetBrakeTorque(0.0f);
        }
        // Set once and held for the whole run, since Step changes only the motor torque; this is
        // what makes the path a circle.
        for (WheelCollider* w : steered) w->SetSteerAngle(steerDegrees);
        for (const Ref<WheelCollider>& w : trailer->wheels) w->SetBrakeTorque(0.0f);

    }

    void Step() {
        // speed() is in km/h and the cruise control wants m/s: 28.8 / 3.6 = 8 gives no torque.
        // Below 7.4 m/s the torque is capped at 1500, and above 8.2 m/s it is held at -500.
        const float torque = CruiseTorque(truck->speed() / 3.6f);
        for (WheelCollider* w : driven) w->SetMotorTorque(torque);
        // Steps the physics world directly rather than through Engine::Frame, so the rest of the
        // frame stays out of the measurement.
        PhysicsWorld::Current()->Step(stepTime);
    }
};

void BM_OurLayer(benchmark::State& state) {
    double allocationsPerStep = 0;
    float speed = 0;
    bool attached = false;
    for (auto _ : state) {
        state.PauseTiming();
        auto track = std::make_unique<OurTrack>();
        for (int i = 0; i < warmUpSteps; ++i) track->Step();
        // Counting is read only after the warm-up, so memory taken once while the scene settles
        // does not show up as a cost per step.
        AllocationStats::Enable();
        const auto allocationsBefore = AllocationStats::allocations();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        for (int i = warmUpSteps; i < steps; ++i) track->Step();
        // Scales the 2900 timed steps up to the full 3000: 0.58 s measured is kept as 0.60 s.
        Keep(Results().ours, Seconds(start) * steps / (steps - warmUpSteps));
        state.PauseTiming();
        allocationsPerStep = static_cast<double>(AllocationStats::allocations() - allocationsBefore) /
                             (steps - warmUpSteps);
        speed = track->truck->speed();
        // Checks the joint count as well as the Attach result, so a hitch lost during the run is
        // reported as 0. It must be read before the track is destroyed below.
        attached = track->attached && PhysicsWorld::Current()->jointCount() == 1;
        track.reset();
        state.ResumeTiming();
    }
    // The time is that of the best run, 0.6 s for instance giving 200 us, while the other counters
    // come from the last iteration.
    state.counters["per_step_us"] = Results().ours / steps * 1e6;
    state.counters["allocs_per_step"] = allocationsPerStep;
    state.counters["end_kmh"] = speed;
    state.counters["hitched_at_end"] = attached ? 1 : 0;
}
// The count is fixed because each iteration simulates a whole 60 s run; otherwise the library
// would choose how many to do.
BENCHMARK(BM_OurLayer)->Iterations(3)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- bare Bullet

struct BareTrack {
    // The order of these members matters. The world keeps pointers to the four before it, so they
    // must be built earlier and die later. Everything declared after the world is freed before it,
    // which is why the destructor first takes it all out of the world.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<std::unique_ptr<btMotionState>> motions;
    std::unique_ptr<btVehicleRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> truck;
    std::unique_ptr<btRaycastVehicle> trailer;
    std::unique_ptr<btTypedConstraint> hitch;
    btRigidBody* truckBody = nullptr;

    BareTrack()
        : dispatcher(&configuration), world(&dispatcher, &broadphase, &solver, &configuration) {
        world.setGravity(btVector3(0, -9.81f, 0));
        // Only active objects get their bounding boxes refreshed each step; statics and sleeping
        // crates are skipped.
        world.setForceUpdateAllAabbs(false);
        TestTrackLevel level;
        std::string error;
        TestTrackLevelFile::Load(TestTrackLevelFile::DefaultPath(), level, error);
        Statics(level);
        // Cones are stood in for by 1 m high boxes centred at 0.5, so they rest on the ground.
        for (const Vector3& c : level.cones) Body(Box({0.7f, 1.0f, 0.7f}), 4.0f, {c.x, 0.5f, c.z});
        for (const Vector3& p : Props()) Body(Box(Vector3::one * propSize), propMass, {p.x, p.y, p.z});
        Rig(level);
    }

    ~BareTrack() {
        // The hitch and the vehicles refer to the bodies, so they leave the world before the
        // bodies do.
        if (hitch) world.removeConstraint(hitch.get());
        if (truck) world.removeAction(truck.get());
        if (trailer) world.removeAction(trailer.get());
        for (auto& o : objects) {
            // upcast gives null for the trigger volumes, which are plain collision objects and go
            // out by the other call.
            if (btRigidBody* b = btRigidBody::upcast(o.get())) world.removeRigidBody(b);
            else world.removeCollisionObject(o.get());
        }
    }

    btCollisionShape* Box(const Vector3& size) {
        // Takes full sizes, while btBoxShape wants half extents: 0.6 becomes 0.3. The vector owns
        // the shape, and the returned pointer stays valid as the vector grows because only the
        // owning pointers move.
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(size.x, size.y, size.z) * 0.5f));
        return shapes.back().get();
    }

    // Solid statics are mass-0 rigid bodies: Bullet's vehicle raycaster drives only on bodies.
    void Static(btCollisionShape* shape, const btTransform& where, bool trigger = false) {
        if (trigger) {
            auto object = std::make_unique<btCollisionObject>();
            object->setCollisionShape(shape);
            object->setWorldTransform(where);
            // Overlaps are still detected, but nothing is pushed back, so the truck can drive
            // through.
            object->setCollisionFlags(object->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
            world.addCollisionObject(object.get());
            objects.push_back(std::move(object));
            return;
        }
        auto body = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(0.0f, nullptr, shape));
        body->setWorldTransform(where);
        world.addRigidBody(body.get());
        objects.push_back(std::move(body));
    }

    btRigidBody* Body(btCollisionShape* shape, float mass, const btVector3& at) {
        btVector3 inertia;
        // Without an inertia from the shape, Bullet would treat the body as unable to rotate.
        shape->calculateLocalInertia(mass, inertia);
        auto body = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(mass, nullptr, shape, inertia));
        // Bullet places a body by its centre of mass, so that is what the position passed in
        // means.
        body->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        body->setSleepingThresholds(0.1f, 0.1f);
        body->setDamping(0.0f, 0.05f);
        btRigidBody* raw = body.get();
        world.addRigidBody(raw);
        objects.push_back(std::move(body));
        return raw;
    }

    // The ground, the hill, the gate's posts and wings, the gate's and the ring's trigger volumes.
    void Statics(const TestTrackLevel& level) {
        Static(Box({600, 1, 600}), btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 20)));
        const float angle = level.hillRampDegrees * 0.0174533f;
        // The ramp length is measured along the ground. A 20 m run at 10 degrees rises 3.53 m, and
        // the slab itself must be 20.31 m long.
        const float rise = level.hillRampLength * std::tan(angle);
        const float slope = level.hillRampLength / std::cos(angle);
        const float north = level.hillCentreZ + level.hillPlateauLength * 0.5f;
        const float south = level.hillCentreZ - level.hillPlateauLength * 0.5f;
        btCollisionShape* ramp = Box({level.hillWidth, 1, slope});
        // Starts from the middle of the sloping surface and moves half the 1 m thickness inwards
        // along its normal, hence the 0.5 * cos and 0.5 * sin terms. That puts the top face, not
        // the slab's centre, on the slope. The south ramp mirrors the angle and the z shift and
        // shares the shape.
        Static(ramp, btTransform(btQuaternion(btVector3(1, 0, 0), angle),
                                 btVector3(level.hillX, rise * 0.5f - 0.5f * std::cos(angle),
                                           north + level.hillRampLength * 0.5f - 0.5f * std::sin(angle))));
        Static(ramp, btTransform(btQuaternion(btVector3(1, 0, 0), -angle),
                                 btVector3(level.hillX, rise * 0.5f - 0.5f * std::cos(angle),
                                           south - level.hillRampLength * 0.5f + 0.5f * std::sin(angle))));
        Static(Box({level.hillWidth, rise, level.hillPlateauLength}),
               btTransform(btQuaternion::getIdentity(), btVector3(level.hillX, rise * 0.5f, level.hillCentreZ)));
        const btVector3 gate(level.gatePosition.x, level.gatePosition.y, level.gatePosition.z);
        const float half = level.gateWidth * 0.5f;
        // With a gate 8 m wide, half is 4: the posts stand at 4.3 either side, and each wing spans
        // from the middle out to 4, so the gate is closed.
        for (float sign : {-1.0f, 1.0f}) {
            Static(Box({0.5f, 3, 0.5f}), btTransform(btQuaternion::getIdentity(), gate + btVector3(sign * (half + 0.3f), 1.5f, 0)));
            Static(Box({half, 1.4f, 0.15f}), btTransform(btQuaternion::getIdentity(), gate + btVector3(sign * half * 0.5f, 1.1f, 0)));
        }
        Static(Box({level.gateWidth + 6, 5, 26}), btTransform(btQuaternion::getIdentity(), gate + btVector3(0, 2.5f, 0)), true);
        shapes.push_back(std::make_unique<btSphereShape>(level.ringRadius));
        const Vector3 ring = level.ringPosition;
        Static(shapes.back().get(), btTransform(btQuaternion::getIdentity(), btVector3(ring.x, ring.y, ring.z)), true);
    }

    btRigidBody* Chassis(const std::vector<std::pair<Vector3, Vector3>>& boxes, const Vector3& com, float mass,
                         const btVector3& at) {
        auto compound = std::make_unique<btCompoundShape>();
        for (const auto& [centre, size] : boxes) {
            // Box centres are given from the vehicle's origin but stored from the centre of mass,
            // and the body is then placed higher by the same offset. With com.y = 1, a box at 1.75
            // becomes a child at 0.75 and ends up at 1.75 again.
            compound->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(centre.x - com.x, centre.y - com.y, centre.z - com.z)),
                                    Box(size));
        }
        btCollisionShape* shape = compound.get();
        shapes.push_back(std::move(compound));
        btRigidBody* body = Body(shape, mass, at + btVector3(com.x, com.y, com.z));
        // The chassis never falls asleep, so it goes on answering to the wheels. The angular
        // damping below replaces the lower value set by Body.
        body->setActivationState(DISABLE_DEACTIVATION);
        body->setDamping(0.0f, 0.5f);
        return body;
    }

    std::unique_ptr<btRaycastVehicle> Vehicle(btRigidBody* body, const std::vector<VehicleWheelDef>& wheels,
                                             const WheelDef& wheel, const Vector3& com, float mass) {
        btRaycastVehicle::btVehicleTuning tuning;
        // Bullet scales the spring and damper by the chassis mass.
        tuning.m_suspensionStiffness = wheel.suspension.spring / mass;
        tuning.m_suspensionDamping = wheel.suspension.damper / mass;
        // One damper value serves both directions, although Bullet keeps compression and rebound
        // apart.
        tuning.m_suspensionCompression = wheel.suspension.damper / mass;
        tuning.m_frictionSlip = wheel.friction.peak;
        tuning.m_maxSuspensionTravelCm = wheel.suspension.travel * 100.0f;
        tuning.m_maxSuspensionForce = wheel.suspension.maxForce;
        auto vehicle = std::make_unique<btRaycastVehicle>(tuning, body, raycaster.get());
        // Right is x, up is y and forward is z; Step reads the forward speed from the same z axis.
        vehicle->setCoordinateSystem(0, 1, 2);
        for (const VehicleWheelDef& w : wheels) {
            // Mounts are relative to the body's origin, which Chassis has put at the centre of
            // mass.
            const btVector3 mount(w.position.x - com.x, w.position.y - com.y, w.position.z - com.z);
            vehicle->addWheel(mount, btVector3(0, -1, 0), btVector3(-1, 0, 0), wheel.suspension.travel, wheel.radius,
                              tuning, w.steer);
        }
        // As an action, the vehicle is updated by the world inside every simulation step, with no
        // call of its own.
        world.addAction(vehicle.get());
        return vehicle;
    }

    void Rig(const TestTrackLevel& level) {
        // Must exist before the first Vehicle call, which hands its pointer to btRaycastVehicle.
        raycaster = std::make_unique<btDefaultVehicleRaycaster>(&world);
        const VehicleDef truckDef;
        const TrailerDef trailerDef;
        const Vector3 start = level.truckStart.position;
        truckBody = Chassis({{{0, 1.05f, 0}, {2.2f, 0.5f, 6.6f}}, {{0, 1.9f, 2.2f}, {2.3f, 1.5f, 1.8f}},
                             {{0, 1.6f, -1.0f}, {2.3f, 0.8f, 4.2f}}},
                            truckDef.centerOfMass, truckDef.mass, btVector3(start.x, start.y, start.z));
        truck = Vehicle(truckBody, truckDef.wheels, truckDef.wheel, truckDef.centerOfMass, truckDef.mass);
        const TrailerHitchDef hitchDef;
        // Hitched: the kingpin on the coupling, behind the truck.
        const float trailerZ = start.z + hitchDef.coupling.z - trailerDef.kingpin.z;
        btRigidBody* trailerBody = Chassis({{{0, 1.75f, -1.1f}, {2.3f, 1.2f, 5.0f}}, {{0, 1.0f, 2.5f}, {0.3f, 0.2f, 2.2f}}},
                                           trailerDef.centerOfMass, trailerDef.mass, btVector3(start.x, start.y, trailerZ));
        trailer = Vehicle(trailerBody, trailerDef.wheels, trailerDef.wheel, trailerDef.centerOfMass, trailerDef.mass);
        const Vector3& tc = truckDef.centerOfMass;
        const Vector3& rc = trailerDef.centerOfMass;
        auto joint = std::make_unique<btGeneric6DofSpring2Constraint>(
            *truckBody, *trailerBody,
            btTransform(btQuaternion::getIdentity(), btVector3(hitchDef.coupling.x - tc.x, hitchDef.coupling.y - tc.y, hitchDef.coupling.z - tc.z)),
            btTransform(btQuaternion::getIdentity(), btVector3(trailerDef.kingpin.x - rc.x, trailerDef.kingpin.y - rc.y, trailerDef.kingpin.z - rc.z)),
            RO_YXZ);
        // Equal lower and upper limits lock an axis, so the hitch can turn but not slide.
        joint->setLinearLowerLimit(btVector3(0, 0, 0));
        joint->setLinearUpperLimit(btVector3(0, 0, 0));
        const float d = 0.0174533f;
        // Limits are in radians and symmetric about straight ahead: x is pitch, y is yaw, z is
        // roll.
        joint->setAngularLowerLimit(btVector3(-hitchDef.pitchLimit * d, -hitchDef.yawLimit * d, -hitchDef.rollLimit * d));
        joint->setAngularUpperLimit(btVector3(hitchDef.pitchLimit * d, hitchDef.yawLimit * d, hitchDef.rollLimit * d));
        // Axes 0 to 2 are linear and 3 to 5 angular. Each step corrects 80% of the error at a
        // stop, which keeps the hitch tight.
        for (int axis = 0; axis < 6; ++axis) joint->setParam(BT_CONSTRAINT_STOP_ERP, 0.8f, axis);
        // The true switches off collisions between truck and trailer, whose boxes could otherwise
        // push against the joint.
        world.addConstraint(joint.get(), true);
        hitch = std::move(joint);
        for (int w = 0; w < truck->getNumWheels(); ++w) {
            // Bullet takes radians: -8 * 0.0174533 is about -0.14.
            if (truckDef.wheels[static_cast<std::size_t>(w)].steer) truck->setSteeringValue(-steerDegrees * d, w);
        }
    }

    void Step() {
        const btVector3 forward = truckBody->getWorldTransform().getBasis().getColumn(2);
        const float speed = static_cast<float>(truckBody->getLinearVelocity().dot(forward));
        // Bullet wants a force at the tyre, not a torque at the axle: 1500 at a radius of 0.5
        // would be 3000.
        const float force = CruiseTorque(speed) / VehicleDef{}.wheel.radius;
        const VehicleDef def;
        for (int w = 0; w < truck->getNumWheels(); ++w) {
            if (def.wheels[static_cast<std::size_t>(w)].drive) truck->applyEngineForce(force, w);
        }
        // Zero substeps makes Bullet take exactly one step of the given length. Its default fixed
        // step of 1/60 s would not divide 0.02 s evenly, so the work per call would vary.
        world.stepSimulation(stepTime, 0);
    }
};

void BM_BareBullet(benchmark::State& state) {
    float speed = 0;
    float height = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto track = std::make_unique<BareTrack>();
        for (int i = 0; i < warmUpSteps; ++i) track->Step();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        for (int i = warmUpSteps; i < steps; ++i) track->Step();
        Keep(Results().bare, Seconds(start) * steps / (steps - warmUpSteps));
        state.PauseTiming();
        const btVector3 forward = track->truckBody->getWorldTransform().getBasis().getColumn(2);
        // Converted to km/h to be comparable with the end_kmh of the other benchmark.
        speed = static_cast<float>(track->truckBody->getLinearVelocity().dot(forward)) * 3.6f;
        height = static_cast<float>(track->truckBody->getWorldTransform().getOrigin().y());
        track.reset();
        state.ResumeTiming();
    }
    state.counters["per_step_us"] = Results().bare / steps * 1e6;
    state.counters["end_kmh"] = speed;
    state.counters["end_height"] = height;  // still on its wheels
}
BENCHMARK(BM_BareBullet)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_Ratio(benchmark::State& state) {
    // Nothing to time, but the library expects the loop to be run.
    for (auto _ : state) {
    }
    const Best& best = Results();
    state.counters["bare_ms"] = best.bare * 1e3;
    state.counters["ours_ms"] = best.ours * 1e3;
    // If a filter skipped the bare run its time is still 0, and the ratio is reported as 0 instead
    // of dividing by it.
    state.counters["ratio"] = best.bare > 0 ? best.ours / best.bare : 0.0;
}
BENCHMARK(BM_Ratio)->Iterations(1);

}  // namespace
}  // namespace fc
