/*
 * Throws the object's body once at start, then switches itself off, body or not.
 */
#include "game/campaign/ModelExplosionEffect.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"

namespace fc {

void ModelExplosionEffect::Start() {
    rb = GetComponent<Rigidbody>();
    ExplosionEffect();
}

void ModelExplosionEffect::ExplosionEffect() {
    if (rb) {
        // A kinematic body ignores forces, so this must come first.
        rb->SetIsKinematic(false);
        rb->AddExplosionForce(force, transform()->position(), radius, upwardsModifier, ForceMode::Impulse);
    }
    SetEnabled(false);
}

}  // namespace fc
