/*
 * Keeps a list of the tagged colliders in the gate's volume and moves the gate by it: an arrival
 * opens it, an empty list closes it. Enter and stay callbacks both go through Enter, while exits
 * and the sweep in FixedUpdate take entries out. For the swinging wings `side` is the whole state,
 * so repeated open or close calls start no second tween.
 */
#include "game/campaign/SmartDoorController.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/campaign/GameManager.h"
#include "game/common/ObjectLists.h"
#include "kits/tween/Tween.h"

#include <algorithm>

namespace fc {

void SmartDoorController::Awake() {
    animator = GetComponent<Animator>();
    inside.reserve(8);  // a rig's colliders, the truck's and the trailer's: none to grow on the road
}

void SmartDoorController::Start() {
    if (GameManager* gm = GameManager::instance) {
        // A level with no truck in the list leaves the scene's own `player` in place.
        if (GameObject* truck = ObjectLists::At(gm->players, gm->levelNumber())) player = truck->transform();
    }
}

// The truck's colliders hang under its body, which carries the tag.
bool SmartDoorController::Tagged(const Collider& other) {
    const Rigidbody* body = other.attachedRigidbody();
    const GameObject* who = body ? body->gameObject() : other.gameObject();
    return who && (who->CompareTag("Player") || who->CompareTag("Trailer"));
}

void SmartDoorController::Enter(Collider& other) {
    // Stay reports a listed collider again and again; without this test the list would grow with
    // each report.
    const bool known = std::any_of(inside.begin(), inside.end(), [&](const Ref<Collider>& r) { return r == &other; });
    if (!known) inside.emplace_back(&other);
    OpenDoor();
}

void SmartDoorController::OnTriggerEnter(Collider& other) {
    if (Tagged(other)) Enter(other);
}

// Takes back a collider that FixedUpdate dropped while it was switched off and that is on again
// inside the volume.
void SmartDoorController::OnTriggerStay(Collider& other) {
    if (Tagged(other)) Enter(other);
}

void SmartDoorController::OnTriggerExit(Collider& other) {
    if (!Tagged(other)) return;
    std::erase_if(inside, [&](const Ref<Collider>& r) { return r == &other; });
    if (inside.empty()) CloseDoor();
}

// Something switched off inside the volume sends no exit: it leaves here.
void SmartDoorController::FixedUpdate() {
    if (inside.empty()) return;
    std::erase_if(inside, [](const Ref<Collider>& r) { return !r || !r->isActiveAndEnabled(); });
    if (inside.empty()) CloseDoor();
}

void SmartDoorController::OpenDoor() {
    if (isLocalDoor) {
        if (animator) animator->SetBool("opn", true);
        return;
    }
    if (side != 0) return;  // open, or on its way: that tween runs on
    Vector3 towardsTruck = Vector3::zero;
    if (player) {
        const Vector3 offset = player->position() - transform()->position();
        // Too short an offset leaves the zero vector: the dot product is 0 and `side` becomes 1,
        // as with no player.
        if (offset.magnitude() >= 0.00001f) towardsTruck = offset.normalized();
    }
    // A truck 10 units ahead along forward gives a dot product of 1, so with 90 degrees the left
    // wing turns to -90 and the right to 90; from behind the signs swap.
    side = Vector3::Dot(towardsTruck, transform()->forward()) >= 0.0f ? 1 : -1;
    const float swing = openAngle * static_cast<float>(side);
    if (leftDoor) Tween::LocalRotate(leftDoor.get(), {leftBaseX, -swing, leftBaseY}, duration, RotateMode::Fast);
    if (rightDoor) Tween::LocalRotate(rightDoor.get(), {rightBaseX, swing, rightBaseY}, duration, RotateMode::Fast);
    PlaySound();
}

void SmartDoorController::CloseDoor() {
    if (isLocalDoor) {
        if (animator) animator->SetBool("opn", false);
        return;
    }
    if (side == 0) return;
    // Cleared as the closing starts, so a truck arriving mid-swing can choose a side and reopen at
    // once.
    side = 0;
    if (leftDoor) Tween::LocalRotate(leftDoor.get(), {leftBaseX, leftBaseY, 0.0f}, duration, RotateMode::Fast);
    if (rightDoor) Tween::LocalRotate(rightDoor.get(), {rightBaseX, rightBaseY, 0.0f}, duration, RotateMode::Fast);
    PlaySound();
}

void SmartDoorController::PlaySound() {
    if (gateSound && gateSound->isActiveAndEnabled()) gateSound->Play();
}

}  // namespace fc
