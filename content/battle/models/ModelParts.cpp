/*
 * Wraps the engine calls that the model builders repeat: making a coloured part, an empty pivot, a
 * box collider or a 3D sound source. Each helper creates its piece, fills it in and returns it, so
 * the caller can nest more under it or adjust it. No state is kept between calls.
 */
#include "content/battle/models/ModelParts.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"

namespace fc {

GameObject* AddPart(Scene& scene, GameObject* parent, PrimitiveType shape, std::string_view name, const Vector3& position,
                    const Vector3& scale, const Color& colour, const Vector3& euler) {
    return CreateColouredPrimitive(scene, shape, name, parent, position, scale, colour, euler);
}

GameObject* AddPivot(Scene& scene, GameObject* parent, std::string_view name, const Vector3& position, const Vector3& euler) {
    GameObject* go = scene.CreateGameObject(name, parent);
    go->transform()->SetLocalPositionAndRotation(position, Quaternion::Euler(euler));
    return go;
}

// Centre and size are in the owner's units, so a scale on the model's root enlarges the box along
// with the parts.
BoxCollider* AddHitBox(GameObject* owner, const Vector3& centre, const Vector3& size) {
    auto* box = owner->AddComponent<BoxCollider>();
    box->SetCenter(centre);
    box->SetSize(size);
    return box;
}

AudioSource* AddSpatialSound(Scene& scene, GameObject* parent, std::string_view name, const SpatialSound& sound) {
    GameObject* go = scene.CreateGameObject(name, parent);
    // The settings are filled in after the component is added. For playOnAwake to count, the
    // source must not wake before that, which the vehicle builders ensure by holding an
    // ActivationBatch.
    auto* source = go->AddComponent<AudioSource>();
    source->clip = sound.clip;
    source->loop = sound.loop;
    source->playOnAwake = sound.playOnAwake;
    source->volume = sound.volume;
    source->pitch = sound.pitch;
    source->spatialBlend = 1.0f;
    source->minDistance = sound.minDistance;
    source->maxDistance = sound.maxDistance;
    return source;
}

}  // namespace fc
