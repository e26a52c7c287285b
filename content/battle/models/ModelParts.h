#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/PrimitiveMesh.h"

#include <string_view>

namespace fc {

class AudioSource;
class BoxCollider;
class GameObject;
class Scene;

// The few building steps every battle model repeats.

// A darker or lighter shade; unlike Color * f, the alpha stays (a colour
// with alpha below 1 would get a see-through material).
inline Color Shade(const Color& c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

// A coloured primitive under `parent`; parts of one colour share a material.
GameObject* AddPart(Scene& scene, GameObject* parent, PrimitiveType shape, std::string_view name, const Vector3& position,
                    const Vector3& scale, const Color& colour, const Vector3& euler = {});

// An empty, unscaled transform: a pivot that turns (turret, rotor) or a
// marked point (muzzle, seat).
GameObject* AddPivot(Scene& scene, GameObject* parent, std::string_view name, const Vector3& position,
                     const Vector3& euler = {});

// A solid box collider on `owner`, in its local space.
BoxCollider* AddHitBox(GameObject* owner, const Vector3& centre, const Vector3& size);

// A fully 3D sound source on its own child object.
struct SpatialSound {
    AudioClipPtr clip;
    bool loop = false;
    bool playOnAwake = false;
    float volume = 1.0f;
    float pitch = 1.0f;
    float minDistance = 5.0f;   // full volume inside
    float maxDistance = 120.0f; // silent beyond
};
AudioSource* AddSpatialSound(Scene& scene, GameObject* parent, std::string_view name, const SpatialSound& sound);

}  // namespace fc
