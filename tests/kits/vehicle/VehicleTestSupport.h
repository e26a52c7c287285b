/*
 * Shared fixture for the vehicle tests: it owns an engine, steps it in fixed frames and puts
 * ground, truck and trailer into the active scene. A test calls the builders first and then
 * advances time, because objects move only while frames run.
 */
#pragma once

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/LogCapture.h"
#include "kits/vehicle/Trailer.h"
#include "kits/vehicle/VehicleController.h"
#include "kits/vehicle/VehiclePrefabs.h"

#include <gtest/gtest.h>

namespace fc::test {

// A fresh engine with one physics step per frame, a wide flat ground (or a
// ramp) and the kit's truck.
class VehicleTest : public ::testing::Test {
protected:
    static constexpr float step = 0.02f;

    // Runs after the engine member is built. Physics and frame step must be equal, or a frame
    // would hold no physics step or several.
    VehicleTest() { Time::fixedDeltaTime = step; }

    Scene& scene() { return SceneManager::GetActiveScene(); }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine.Frame(step);
    }
    // Adding 0.5 rounds to the nearest frame, since a quotient such as 9.9999 would otherwise be
    // cut to 9. One second is 50 frames.
    void Seconds(float seconds) { Frames(static_cast<int>(seconds / step + 0.5f)); }

    // With the default centre and a height of 1, the surface lies at y 0.
    BoxCollider* Ground(const Vector3& centre = {0, -0.5f, 0}, const Vector3& size = {2000, 1, 2000},
                        float pitchDegrees = 0.0f) {
        GameObject* go = scene().CreateGameObject("Ground");
        go->transform()->SetPosition(centre);
        go->transform()->SetEulerAngles({pitchDegrees, 0, 0});
        auto* box = go->AddComponent<BoxCollider>();
        box->SetSize(size);
        return box;
    }

    VehicleController* Truck(const Vector3& at = {0, 0.2f, 0}, const VehicleDef& def = {}) {
        GameObject* go = MakeTruck(scene(), def);
        go->transform()->SetPosition(at);
        return go->GetComponent<VehicleController>();
    }

    Trailer* TrailerBehind(VehicleController& truck) {
        GameObject* go = MakeTrailer(scene());
        // Eight units back along the world's z axis, whichever way the truck faces, so call it
        // before the truck has turned.
        go->transform()->SetPosition(truck.transform()->position() + Vector3(0, 0, -8));
        return go->GetComponent<Trailer>();
    }

    float SpeedKmh(const VehicleController& truck) const { return truck.speed(); }

    // Declared before the engine, so it is built first and also captures what the engine logs
    // while starting and shutting down.
    LogCapture logs;
    Engine engine;
};

}  // namespace fc::test
