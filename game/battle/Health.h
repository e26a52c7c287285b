#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"

namespace fc {

class FirstPersonController;
class Image;
class ParticleSystem;
class Text;
class Transform;

// Hit points of the player soldier and of every battle enemy. Damage comes
// only through TakeDamage; at 0 the owner is dead for good (later damage
// only pins the health at 0). The soldier also carries the revive kits, a
// stock saved across levels under "TotalHealthKits": a kit heals a living
// soldier to full.
class Health : public Behaviour {
public:
    // ---- scene-configured ----
    Ref<FirstPersonController> fps;  // the soldier's health only
    float maxHealth = 100.0f;
    int totalKits = 5;
    bool canRevive = true;
    Ref<Image> healthImage;          // the bar (filled image)
    Ref<Text> totalHealthShowText;   // optional
    Ref<ParticleSystem> healEffect;  // optional
    Ref<Transform> healthCanvas;     // optional: a floating bar turned to face mainPlayer
    Ref<Transform> mainPlayer;
    Color maxHealthColor{0.0f, 1.0f, 0.0f, 1.0f};
    Color mediumHealthColor{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
    Color lowHealthColor{1.0f, 0.0f, 0.0f, 1.0f};

    Event<> onDamage;
    Event<> onDeath;
    Event<> onRevive;

    // ---- run time ----
    float currentHealth = 0.0f;
    bool isDead = false;
    int reviveKits = 0;
    // Off once the owner's fate is decided otherwise (the soldier after the
    // last wave's target): damage is then ignored.
    bool acceptsDamage = true;

    Health();

    void Awake() override;
    void Update() override;

    void TakeDamage(float damage);
    void UseReviveKit();
    void AddReviveKit(int amount);
    void GetKitWithAd();
    int Kits() const { return reviveKits; }
    void UpdateUI();

    // The stored kit stock, or its default when the key is absent.
    static int StoredKits();
    // "{0}/{1}" of the health rounded half to even and the maximum, floats in
    // their shortest form: 75/100.
    static std::string HealthText(float current, float maximum);
};

}  // namespace fc
