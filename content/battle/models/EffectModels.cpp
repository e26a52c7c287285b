/*
 * Builds the battle's particle effects and blackens wrecked models. The Make functions share
 * AddSystem for the object and its common settings, then shape the particles; each holds an
 * ActivationBatch so that nothing wakes half configured. An effect either plays on waking or is
 * started later through PlayEffect, which relies on where the systems sit in the hierarchy. The
 * wreck functions are separate: they swap a model's materials for dark copies kept in a cache.
 */
#include "content/battle/models/EffectModels.h"

#include "content/battle/models/BattleSounds.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ActivationBatch.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace fc {
namespace {

// Cones and hemispheres open along +Z; this turns a part's +Z straight up.
constexpr Vector3 upward{-90.0f, 0.0f, 0.0f};

// With a name, the system gets a new child turned by euler. With an empty name it goes on the
// parent itself, which must then exist, and euler is ignored. The object used is handed back
// through made when the caller asks for it.
ParticleSystem* AddSystem(Scene& scene, GameObject* parent, std::string_view name, const Vector3& euler, bool playOnAwake,
                          GameObject** made = nullptr) {
    GameObject* go = parent;
    if (!name.empty()) {
        go = scene.CreateGameObject(name, parent);
        go->transform()->SetLocalEulerAngles(euler);
    }
    if (made) *made = go;
    auto* ps = go->AddComponent<ParticleSystem>();
    // In world space, particles already emitted stay where they are when the emitter moves on, so
    // smoke trails behind instead of being dragged along.
    ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
    ps->main.playOnAwake = playOnAwake;
    return ps;
}

// A system that emits its particles in one burst and is done.
void OneBurst(ParticleSystem& ps, int count, float duration) {
    ps.main.loop = false;
    ps.main.duration = duration;
    // The cap equals the burst, so the whole burst fits and no room is kept for more.
    ps.main.maxParticles = count;
    ps.emission.rateOverTime = 0.0f;
    ps.emission.bursts = {ParticleSystem::Burst{0.0f, count, 1, 0.01f}};
}

}  // namespace

// The flash sits on the root itself and the other systems are its children, so PlayEffect can
// restart the whole blast from the root. Size scales lengths and speeds but not lifetimes: a blast
// of size 2 spreads twice as fast and lasts as long.
GameObject* MakeExplosion(Scene& scene, const ExplosionDef& def, GameObject* parent, std::string_view name) {
    ActivationBatch batch;  // the systems wake configured
    const float s = def.size;
    GameObject* root = scene.CreateGameObject(name, parent);

    // The flash: a couple of huge white-hot billboards for a blink.
    ParticleSystem* flash = AddSystem(scene, root, {}, {}, def.playOnAwake);
    OneBurst(*flash, 3, 0.2f);
    flash->main.startLifetime = 0.16f;
    flash->main.startSpeed = 0.0f;
    flash->main.startSize = ParticleRange<float>(4.0f * s, 5.5f * s);
    flash->main.startColor = Color(1.0f, 0.95f, 0.8f, 1.0f);
    flash->shape.shapeType = ParticleSystemShapeType::Sphere;
    flash->shape.radius = 0.2f * s;
    flash->sizeOverLifetime.enabled = true;
    // A factor on the start size: at size 1 a flash of 4 to 5.5 begins at 2.4 to 3.3 and swells to
    // 5.6 to 7.7 as it fades.
    flash->sizeOverLifetime.size = ParticleCurve::Linear(0.6f, 1.4f);
    flash->colorOverLifetime.enabled = true;
    flash->colorOverLifetime.color = ParticleGradient::Linear(Color::white, Color(1.0f, 0.8f, 0.5f, 0.0f));
    flash->render.additive = true;

    ParticleSystem* fire = AddSystem(scene, root, "Fireball", upward, def.playOnAwake);
    OneBurst(*fire, 26, 0.3f);
    fire->main.startLifetime = ParticleRange<float>(0.45f, 0.9f);
    fire->main.startSpeed = ParticleRange<float>(2.0f * s, 5.0f * s);
    fire->main.startSize = ParticleRange<float>(1.3f * s, 2.5f * s);
    fire->main.startColor = ParticleRange<Color>(Color(1.0f, 0.75f, 0.3f, 1.0f), Color(1.0f, 0.5f, 0.15f, 1.0f));
    // Negative gravity lifts the fire gently, as hot gas would rise.
    fire->main.gravityModifier = -0.1f;
    fire->shape.shapeType = ParticleSystemShapeType::Hemisphere;
    fire->shape.radius = 0.7f * s;
    fire->sizeOverLifetime.enabled = true;
    fire->sizeOverLifetime.size = ParticleCurve::Linear(0.7f, 1.6f);
    fire->colorOverLifetime.enabled = true;
    // Cools from near white through orange to a dark red whose alpha is zero, so the fire fades
    // out instead of vanishing at once.
    fire->colorOverLifetime.color = ParticleGradient({{0.0f, Color(1.0f, 1.0f, 0.85f, 1.0f)},
                                                      {0.35f, Color(1.0f, 0.55f, 0.2f, 0.9f)},
                                                      {1.0f, Color(0.35f, 0.08f, 0.02f, 0.0f)}});
    fire->render.additive = true;

    ParticleSystem* smoke = AddSystem(scene, root, "Smoke", upward, def.playOnAwake);
    OneBurst(*smoke, 18, 0.4f);
    // Replaces the burst OneBurst has just set, starting at 0.05 instead of 0 so the flash leads.
    // It must stay after that call, which would overwrite it, and keep to the cap of 18.
    smoke->emission.bursts = {ParticleSystem::Burst{0.05f, 18, 1, 0.01f}};
    smoke->main.startLifetime = ParticleRange<float>(2.5f, 4.0f);
    smoke->main.startSpeed = ParticleRange<float>(1.0f * s, 2.6f * s);
    smoke->main.startSize = ParticleRange<float>(1.8f * s, 3.0f * s);
    smoke->main.startColor = ParticleRange<Color>(Color(0.16f, 0.15f, 0.14f, 0.85f), Color(0.32f, 0.30f, 0.27f, 0.8f));
    smoke->main.gravityModifier = -0.06f;
    smoke->shape.shapeType = ParticleSystemShapeType::Hemisphere;
    smoke->shape.radius = 0.9f * s;
    smoke->sizeOverLifetime.enabled = true;
    smoke->sizeOverLifetime.size = ParticleCurve::Linear(0.7f, 2.3f);
    smoke->colorOverLifetime.enabled = true;
    // Alpha rises over the first tenth of life, 0.25 to 0.4 seconds here, so the smoke does not
    // pop up in front of the fireball.
    smoke->colorOverLifetime.color = ParticleGradient({{0.0f, Color(1.0f, 1.0f, 1.0f, 0.0f)},
                                                       {0.1f, Color(1.0f, 1.0f, 1.0f, 1.0f)},
                                                       {1.0f, Color(1.0f, 1.0f, 1.0f, 0.0f)}});

    ParticleSystem* debris = AddSystem(scene, root, "Debris", upward, def.playOnAwake);
    OneBurst(*debris, 22, 0.1f);
    debris->main.startLifetime = ParticleRange<float>(1.0f, 1.8f);
    debris->main.startSpeed = ParticleRange<float>(6.0f * s, 11.0f * s);
    debris->main.startSize = ParticleRange<float>(0.12f * s, 0.32f * s);
    debris->main.startColor = ParticleRange<Color>(Color(0.10f, 0.08f, 0.06f, 1.0f), Color(0.25f, 0.2f, 0.14f, 1.0f));
    // Full gravity, unlike the fire and smoke, so the fast pieces arc out and fall back.
    debris->main.gravityModifier = 1.0f;
    debris->shape.shapeType = ParticleSystemShapeType::Cone;
    debris->shape.angle = 55.0f;
    debris->shape.radius = 0.4f * s;

    if (def.sound) {
        auto* source = root->AddComponent<AudioSource>();
        // The definition's own clip wins; without one the common blast is used.
        source->clip = def.clip ? def.clip : BattleSounds::Blast();
        source->playOnAwake = def.playOnAwake;
        source->pitch = def.pitch;
        // Fully positional, so loudness follows the distance to the listener.
        source->spatialBlend = 1.0f;
        source->minDistance = 12.0f;
        source->maxDistance = 250.0f;
    }
    return root;
}

// A looping plume that leans on AddSystem's naming rule: with an empty name it is built on the
// parent, and the parent is what gets returned.
GameObject* MakeSmokeColumn(Scene& scene, const SmokeColumnDef& def, GameObject* parent, std::string_view name) {
    ActivationBatch batch;  // the systems wake configured
    const float s = def.size;
    GameObject* go = nullptr;
    ParticleSystem* smoke = AddSystem(scene, parent, name, upward, def.playOnAwake, &go);
    smoke->main.loop = true;
    smoke->main.startLifetime = ParticleRange<float>(5.0f, 7.0f);
    smoke->main.startSpeed = ParticleRange<float>(1.3f * s, 2.1f * s);
    smoke->main.startSize = ParticleRange<float>(1.4f * s, 2.0f * s);
    smoke->main.startColor = ParticleRange<Color>(Color(0.12f, 0.12f, 0.12f, 0.75f), Color(0.26f, 0.25f, 0.24f, 0.7f));
    smoke->main.gravityModifier = -0.02f;
    // Rate times the longest lifetime is the most that can be alive at a steady pace, plus 8
    // spare: a rate of 6 gives 50. The 7 must follow the upper lifetime above, or the column would
    // thin out at the cap.
    smoke->main.maxParticles = static_cast<int>(def.rate * 7.0f) + 8;
    smoke->emission.rateOverTime = def.rate;
    smoke->shape.shapeType = ParticleSystemShapeType::Cone;
    smoke->shape.angle = 10.0f;
    smoke->shape.radius = 0.5f * s;
    smoke->sizeOverLifetime.enabled = true;
    smoke->sizeOverLifetime.size = ParticleCurve::Linear(0.5f, 2.4f);
    smoke->colorOverLifetime.enabled = true;
    smoke->colorOverLifetime.color = ParticleGradient({{0.0f, Color(1.0f, 1.0f, 1.0f, 0.0f)},
                                                       {0.08f, Color(1.0f, 1.0f, 1.0f, 1.0f)},
                                                       {1.0f, Color(1.0f, 1.0f, 1.0f, 0.0f)}});
    smoke->rotationOverLifetime.enabled = true;
    // The range spans zero, so puffs turn both ways and at different speeds.
    smoke->rotationOverLifetime.angularVelocity = ParticleRange<float>(-20.0f, 20.0f);
    return go;
}

// A looping flame, with an optional smoke system as its child, so moving or hiding the returned
// object takes both along.
GameObject* MakeFire(Scene& scene, const FireDef& def, GameObject* parent, std::string_view name) {
    ActivationBatch batch;  // the systems wake configured
    const float s = def.size;
    GameObject* go = nullptr;
    ParticleSystem* fire = AddSystem(scene, parent, name, upward, def.playOnAwake, &go);
    fire->main.loop = true;
    fire->main.startLifetime = ParticleRange<float>(0.5f, 0.9f);
    fire->main.startSpeed = ParticleRange<float>(1.2f * s, 2.4f * s);
    fire->main.startSize = ParticleRange<float>(0.55f * s, 0.95f * s);
    fire->main.startColor = ParticleRange<Color>(Color(1.0f, 0.85f, 0.4f, 1.0f), Color(1.0f, 0.55f, 0.15f, 1.0f));
    // Enough for the steady state: 30 a second living at most 0.9 seconds is 27 particles.
    fire->main.maxParticles = 40;
    fire->emission.rateOverTime = 30.0f;
    fire->shape.shapeType = ParticleSystemShapeType::Cone;
    fire->shape.angle = 15.0f;
    fire->shape.radius = 0.4f * s;
    fire->sizeOverLifetime.enabled = true;
    // Flames shrink as they rise, the opposite of the smoke, which gives the fire its pointed top.
    fire->sizeOverLifetime.size = ParticleCurve::Linear(1.0f, 0.3f);
    fire->colorOverLifetime.enabled = true;
    fire->colorOverLifetime.color = ParticleGradient({{0.0f, Color(1.0f, 1.0f, 0.8f, 1.0f)},
                                                      {0.4f, Color(1.0f, 0.6f, 0.25f, 0.9f)},
                                                      {1.0f, Color(0.6f, 0.1f, 0.02f, 0.0f)}});
    fire->render.additive = true;
    if (def.smoke) {
        // Above the flames, along the fire's own +Z (up).
        ParticleSystem* smoke = AddSystem(scene, go, "FireSmoke", {}, def.playOnAwake);
        smoke->transform()->SetLocalPosition({0.0f, 0.0f, 0.8f * s});
        smoke->main.loop = true;
        smoke->main.startLifetime = ParticleRange<float>(2.0f, 3.0f);
        smoke->main.startSpeed = ParticleRange<float>(1.0f * s, 1.6f * s);
        smoke->main.startSize = ParticleRange<float>(0.8f * s, 1.2f * s);
        smoke->main.startColor = Color(0.18f, 0.17f, 0.16f, 0.6f);
        // 7 a second for at most 3 seconds is 21 alive, just under this cap.
        smoke->main.maxParticles = 24;
        smoke->emission.rateOverTime = 7.0f;
        smoke->shape.shapeType = ParticleSystemShapeType::Cone;
        smoke->shape.angle = 12.0f;
        smoke->shape.radius = 0.3f * s;
        smoke->sizeOverLifetime.enabled = true;
        smoke->sizeOverLifetime.size = ParticleCurve::Linear(0.6f, 2.0f);
        smoke->colorOverLifetime.enabled = true;
        smoke->colorOverLifetime.color = ParticleGradient::Linear(Color::white, Color(1.0f, 1.0f, 1.0f, 0.0f));
    }
    return go;
}

// Does not play on waking; each shot calls for a restart, as PlayEffect does. The cone keeps its
// +Z direction without the upward turn, so it opens along the parent's line of fire.
GameObject* MakeMuzzleFlash(Scene& scene, const MuzzleFlashDef& def, GameObject* parent, std::string_view name) {
    ActivationBatch batch;  // the systems wake configured
    const float s = def.size;
    GameObject* go = nullptr;
    ParticleSystem* flash = AddSystem(scene, parent, name, {}, false, &go);
    // Must come after AddSystem, which sets world space.
    flash->main.simulationSpace = ParticleSystemSimulationSpace::Local;  // rides with the gun
    // With a life of 0.05 seconds the flash is gone almost at once, leaving little overlap between
    // shots.
    OneBurst(*flash, 5, 0.06f);
    flash->main.startLifetime = 0.05f;
    flash->main.startSpeed = ParticleRange<float>(0.5f * s, 3.0f * s);
    flash->main.startSize = ParticleRange<float>(0.15f * s, 0.35f * s);
    flash->main.startColor = Color(1.0f, 0.85f, 0.45f, 1.0f);
    flash->shape.shapeType = ParticleSystemShapeType::Cone;
    flash->shape.angle = 20.0f;
    flash->shape.radius = 0.02f * s;
    flash->render.additive = true;
    return go;
}

// Starts an effect again from the beginning; null is ignored. A system on the object itself is
// restarted along with its children. Otherwise each system found below is restarted singly, with
// false, so that nested ones are not restarted again through their parents.
void PlayEffect(GameObject* effect) {
    if (!effect) return;
    if (auto* ps = effect->GetComponent<ParticleSystem>()) {
        ps->Restart(true);
    } else {
        for (ParticleSystem* child : effect->GetComponentsInChildren<ParticleSystem>()) child->Restart(false);
    }
    // The sound is looked up on the effect object only, where MakeExplosion puts it, and is
    // skipped while the source is disabled or its object inactive.
    if (auto* source = effect->GetComponent<AudioSource>(); source && source->isActiveAndEnabled()) source->Play();
}

// Returns the dark copy of a material, made on first request and then reused, so many wrecks of
// one kind share it. The original is left untouched. Later changes to the original do not reach a
// copy already cached. Null gives null.
std::shared_ptr<Material> WreckMaterial(const std::shared_ptr<Material>& original) {
    static std::unordered_map<std::uint32_t, std::shared_ptr<Material>> cache;
    if (!original) return nullptr;
    // Indexing adds an empty slot for a new id, and the reference lets the code below fill it in
    // place.
    auto& slot = cache[original->id()];
    if (!slot) {
        slot = std::make_shared<Material>(*original);
        slot->name = original->name + " (wreck)";
        const Color charred(0.05f, 0.045f, 0.04f, original->color.a);
        // Keeps a hint of the old colour: a red of 1.0 drops to 0.18, then halfway to 0.05, which
        // is 0.115.
        slot->color = Color::Lerp(original->color * 0.18f, charred, 0.5f);
        // Alpha is put back after the scaling and blending, so an opaque material stays opaque and
        // a see-through one keeps its strength.
        slot->color.a = original->color.a;
        // Without this, lamps or other glowing parts would still shine on the wreck.
        slot->emissionColor = Color::black;
        slot->emissionMap.reset();
    }
    return slot;
}

// Replaces the materials on this model's renderers only, so intact models that share the originals
// keep their look. Inactive parts are included, so one shown later is already charred.
void ApplyWreck(GameObject* model) {
    if (!model) return;
    for (MeshRenderer* renderer : model->GetComponentsInChildren<MeshRenderer>(true)) {
        // A renderer without a material gets the wreck of the default one instead of staying
        // empty. Extra materials have no such fallback, and a null there stays null.
        renderer->sharedMaterial = WreckMaterial(renderer->sharedMaterial ? renderer->sharedMaterial : Material::Default());
        for (auto& extra : renderer->extraMaterials) extra = WreckMaterial(extra);
    }
}

}  // namespace fc
