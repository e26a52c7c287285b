#pragma once

#include "engine/audio/AudioClip.h"

#include <memory>
#include <string_view>

namespace fc {

class GameObject;
class Material;
class Scene;

// The battles' effects, as particle systems under one object each. Every
// effect is simulated in world space, so one detached from a moving model
// stays where it went off. `size` scales the whole effect.

// A blast: a white flash, a fireball, rolling smoke and thrown debris, with
// the blast sound on the same object. Plays when shown (playOnAwake) or on
// PlayEffect; ParticleSystem::Play on the root plays every part.
struct ExplosionDef {
    float size = 1.0f;
    bool playOnAwake = false;
    bool sound = true;
    AudioClipPtr clip;   // null: BattleSounds::Blast()
    float pitch = 1.0f;
};
GameObject* MakeExplosion(Scene& scene, const ExplosionDef& def = {}, GameObject* parent = nullptr,
                          std::string_view name = "Explosion");

// A tall column of dark smoke rising from a wreck, until stopped.
struct SmokeColumnDef {
    float size = 1.0f;
    float rate = 8.0f;  // puffs per second
    bool playOnAwake = true;
};
GameObject* MakeSmokeColumn(Scene& scene, const SmokeColumnDef& def = {}, GameObject* parent = nullptr,
                            std::string_view name = "SmokeColumn");

// Flames licking upward, with a little smoke above them, until stopped.
struct FireDef {
    float size = 1.0f;
    bool smoke = true;
    bool playOnAwake = true;
};
GameObject* MakeFire(Scene& scene, const FireDef& def = {}, GameObject* parent = nullptr,
                     std::string_view name = "Fire");

// A short burst of flame along the object's +Z; a gun plays it on each shot.
struct MuzzleFlashDef {
    float size = 1.0f;
};
GameObject* MakeMuzzleFlash(Scene& scene, const MuzzleFlashDef& def = {}, GameObject* parent = nullptr,
                            std::string_view name = "MuzzleFlash");

// Restarts every particle system of the effect and plays its sound, if any.
void PlayEffect(GameObject* effect);

// The charred look of a material: near black with a trace of its colour.
// One shared variant per material, so a row of wrecks still batches.
std::shared_ptr<Material> WreckMaterial(const std::shared_ptr<Material>& original);
// Gives every renderer below `model` (inactive ones too) its wreck material.
void ApplyWreck(GameObject* model);

}  // namespace fc
