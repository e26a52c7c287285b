/*
 * Turns trigger contacts into mirrored wing rotations, accepting a collider by the tag of its
 * rigidbody's object, or of its own object when it has no body.
 */
#include "content/testtrack/TestTrackGate.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "kits/tween/Tween.h"

namespace fc {

bool TestTrackGate::Opens(const Collider& other) {
    const Rigidbody* body = other.attachedRigidbody();
    const GameObject* go = body ? body->gameObject() : other.gameObject();
    return go->CompareTag("Player") || go->CompareTag("Trailer");
}

void TestTrackGate::Open(const Collider& other) {
    if (!Opens(other)) return;
    // Away from the vehicle: towards the side of the gate it is not on.
    const Vector3 toVehicle = other.transform()->position() - transform()->position();
    // With the vehicle 10 m behind the gate the dot product is -10, so a 90 degree gate turns the
    // left wing to -90 and the right to 90.
    const float swing = Vector3::Dot(toVehicle, transform()->forward()) >= 0 ? -openAngle : openAngle;
    Tween::LocalRotate(leftWing.get(), {0, -swing, 0}, duration);
    Tween::LocalRotate(rightWing.get(), {0, swing, 0}, duration);
    open = true;
}

void TestTrackGate::OnTriggerExit(Collider& other) {
    if (!Opens(other)) return;
    Tween::LocalRotate(leftWing.get(), {0, 0, 0}, duration);
    Tween::LocalRotate(rightWing.get(), {0, 0, 0}, duration);
    open = false;
}

}  // namespace fc
