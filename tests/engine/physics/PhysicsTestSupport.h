/*
 * Gives the physics tests a shared fixture and a component that logs contact callbacks. The
 * fixture's helpers build objects in a running engine, and Frames then advances it by whole fixed
 * steps so that poses and velocities can be read back. Recorders attached through Record append to
 * the fixture's single journal, so lines from several objects stand in the order the callbacks ran
 * until TakeJournal empties it.
 */
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace fc::test {

constexpr float fixedStep = 0.02f;

// Writes every contact callback as "<receiver>:<Callback>:<other object>" and
// keeps the last Collision's data; hooks let a test act from inside a callback.
class ContactRecorder : public Behaviour {
public:
    // Not owned. While it is null, no lines are written but onContact still runs.
    std::vector<std::string>* journal = nullptr;
    // Called last in Write, after the journal line is added. For collisions the last* fields are
    // already set by then, while trigger callbacks leave them untouched.
    std::function<void(const std::string& callback)> onContact;
    // When false, Stay callbacks reach neither the journal nor onContact, but CollisionStay still
    // refreshes the last* fields.
    bool recordStay = true;
    Vector3 lastNormal;
    Vector3 lastRelativeVelocity;
    std::string lastOtherTag;
    int lastOtherLayer = -1;
    int lastContactCount = 0;

    void OnCollisionEnter(const Collision& c) override { Collision("CollisionEnter", c); }
    void OnCollisionStay(const Collision& c) override { Collision("CollisionStay", c); }
    void OnCollisionExit(const Collision& c) override { Collision("CollisionExit", c); }
    void OnTriggerEnter(Collider& other) override { Trigger("TriggerEnter", other); }
    void OnTriggerStay(Collider& other) override { Trigger("TriggerStay", other); }
    void OnTriggerExit(Collider& other) override { Trigger("TriggerExit", other); }

private:
    void Collision(const std::string& what, const fc::Collision& c) {
        lastOtherTag = c.gameObject->tag();
        lastOtherLayer = c.gameObject->layer();
        lastRelativeVelocity = c.relativeVelocity;
        lastContactCount = c.contactCount();
        // A collision without contact points keeps the normal of an earlier callback, so check
        // lastContactCount before relying on lastNormal.
        if (c.contactCount() > 0) lastNormal = c.GetContact(0).normal;
        Write(what, c.gameObject->name());
    }
    void Trigger(const std::string& what, Collider& other) { Write(what, other.gameObject()->name()); }
    void Write(const std::string& what, const std::string& other) {
        if (!recordStay && what.find("Stay") != std::string::npos) return;
        if (journal) journal->push_back(name() + ":" + what + ":" + other);
        if (onContact) onContact(what);
    }
};

// A fresh engine per test (one physics step per frame); log lines captured.
class PhysicsTest : public ::testing::Test {
protected:
    // Step length and frame length are the same value, which is what makes each Frame(fixedStep)
    // run one step.
    PhysicsTest() { Time::fixedDeltaTime = fixedStep; }

    PhysicsWorld& World() { return *PhysicsWorld::Current(); }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine.Frame(fixedStep);
    }

    GameObject* Object(const std::string& name, const Vector3& position) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(position);
        return go;
    }

    // The object gets no Rigidbody, and that is what makes the collider static.
    BoxCollider* StaticBox(const std::string& name, const Vector3& position, const Vector3& size) {
        auto* box = Object(name, position)->AddComponent<BoxCollider>();
        box->SetSize(size);
        return box;
    }

    SphereCollider* StaticSphere(const std::string& name, const Vector3& position, float radius) {
        auto* sphere = Object(name, position)->AddComponent<SphereCollider>();
        sphere->SetRadius(radius);
        return sphere;
    }

    Rigidbody* DynamicSphere(const std::string& name, const Vector3& position, float radius, float mass = 1.0f) {
        GameObject* go = Object(name, position);
        go->AddComponent<SphereCollider>()->SetRadius(radius);
        auto* body = go->AddComponent<Rigidbody>();
        body->SetMass(mass);
        return body;
    }

    Rigidbody* DynamicBox(const std::string& name, const Vector3& position, const Vector3& size, float mass = 1.0f) {
        GameObject* go = Object(name, position);
        go->AddComponent<BoxCollider>()->SetSize(size);
        auto* body = go->AddComponent<Rigidbody>();
        body->SetMass(mass);
        return body;
    }

    ContactRecorder* Record(GameObject* go) {
        auto* recorder = go->AddComponent<ContactRecorder>();
        recorder->journal = &journal;
        return recorder;
    }

    std::vector<std::string> TakeJournal() {
        // A moved-from vector is valid but its contents are unspecified, so the clear below is
        // what guarantees an empty journal.
        std::vector<std::string> lines = std::move(journal);
        journal.clear();
        return lines;
    }

    // Members are built in order and destroyed in reverse, so the capture declared here exists for
    // the engine's whole lifetime, including its start and shutdown.
    LogCapture logs;
    Engine engine;
    std::vector<std::string> journal;
};

}  // namespace fc::test
