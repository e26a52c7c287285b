/*
 * Keeps one owner's hit points and kit stock, and passes changes on to the bar, the label and
 * three events. Damage runs down through TakeDamage, which ends in onDeath once; kits heal back to
 * full while the owner still lives. The widgets change only in UpdateUI, so code that writes
 * currentHealth itself must call it afterwards.
 */
#include "game/battle/Health.h"

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/platform/Format.h"
#include "engine/platform/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/CallAds.h"
#include "game/battle/FirstPersonController.h"
#include "game/common/SaveKeys.h"
#include "game/common/SettingsControls.h"

#include <cmath>

namespace fc {

Health::Health() {
    RegisterMethod("TakeDamage", &Health::TakeDamage);
    RegisterMethod("UseReviveKit", &Health::UseReviveKit);
    RegisterMethod("AddReviveKit", &Health::AddReviveKit);
    RegisterMethod("GetKitWithAd", &Health::GetKitWithAd);
    RegisterMethod("UpdateUI", &Health::UpdateUI);
}

int Health::StoredKits() { return PlayerPrefs::GetInt(SaveKeys::TotalHealthKits, SaveKeys::TotalHealthKitsDefault); }

void Health::Awake() {
    // The health is 0 before this runs, so a hit taken earlier would kill at once.
    currentHealth = maxHealth;
    reviveKits = totalKits;
    UpdateUI();
}

void Health::Update() {
    if (healthCanvas && mainPlayer) healthCanvas->LookAt(mainPlayer.get());
}

void Health::TakeDamage(float damage) {
    if (!acceptsDamage) return;
    // A NaN would stick: subtracting from it stays NaN and NaN <= 0 is false, so the owner could
    // never die.
    if (!std::isfinite(damage)) {
        Log::Warning("Health on '" + gameObject()->name() + "': damage that is not a number ignored");
        return;
    }
    if (isDead) {
        currentHealth = 0.0f;
        return;
    }
    currentHealth -= damage;
    // Runs before death is decided, so a killing hit raises onDamage first and onDeath after it.
    // With 10 left, a hit of 25 shows -15 to these listeners; the pin to 0 comes below.
    onDamage.Invoke();
    UpdateUI();
    if (currentHealth <= 0.0f) {
        // Set before the event, so a listener that deals damage again meets the early return and
        // onDeath cannot fire twice.
        isDead = true;
        currentHealth = 0.0f;
        onDeath.Invoke();
        UpdateUI();
    }
}

void Health::UseReviveKit() {
    if (isDead || !canRevive || reviveKits <= 0 || currentHealth >= maxHealth) return;
    if (healEffect) healEffect->Play();
    isDead = false;
    reviveKits -= 1;
    currentHealth = maxHealth;
    PlayerPrefs::SetInt(SaveKeys::TotalHealthKits, reviveKits);
    onRevive.Invoke();
    UpdateUI();
}

void Health::AddReviveKit(int amount) {
    reviveKits += amount;
    PlayerPrefs::SetInt(SaveKeys::TotalHealthKits, StoredKits() + amount);
    Log::Info(Format("Added {0} Health Kit. Total: {1}", amount, reviveKits));
    if (fps) fps->UpdateText();
}

void Health::GetKitWithAd() {
    if (!CallAds::AllAds || !CallAds::rewards) AddReviveKit(1);
    if (!CallAds::instance) return;
    Ref<Health> self = this;
    CallAds::instance->ShowAdmobRewardedVideoAd(
        [self] {
            if (self) self->AddReviveKit(1);
        },
        this);
}

std::string Health::HealthText(float current, float maximum) {
    const float shown = static_cast<float>(SettingsControls::RoundHalfToEven(current));
    return Format("{0}/{1}", shown, maximum);
}

void Health::UpdateUI() {
    const float fraction = maxHealth > 0.0f ? Mathf::Clamp01(currentHealth / maxHealth) : 0.0f;
    if (healthImage) healthImage->SetFillAmount(fraction);
    if (totalHealthShowText) totalHealthShowText->SetText(HealthText(currentHealth, maxHealth));
    Color bar = mediumHealthColor;
    Color label = mediumHealthColor;
    // With a maximum of 100, 70 and up takes the full colour, 25 and down the low one, and 26 to
    // 69 the medium one.
    if (currentHealth >= 0.7f * maxHealth) {
        bar = maxHealthColor;
        label = Color::white;
    } else if (currentHealth <= 0.25f * maxHealth) {
        bar = label = lowHealthColor;
    }
    if (healthImage) healthImage->SetColor(bar);
    if (totalHealthShowText) totalHealthShowText->SetColor(label);
}

}  // namespace fc
