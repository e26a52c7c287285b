/*
 * Runs a spin from button press to payout: a drawn stop fixes the disc's end angle, a routine
 * turns it there, the claim panel opens, and a claim or a rewarded double pays into Cash. The
 * prize comes from _selectReward, set through SetSelectedReward, and not from the drawn stop. Two
 * flags keep the order: spinning refuses a new spin until GivePrize clears it, and prizePending
 * lets one payment through per opened claim panel. Awake has to place the lights and copy their
 * sprites before AnimateWheel can show anything.
 */
#include "game/economy/FortuneWheel.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/GetWaitDelay.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/platform/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Random.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ads/CallAds.h"
#include "game/common/Cash.h"
#include "game/economy/DotLight.h"
#include "game/economy/FortuneWheelConfig.h"
#include "game/economy/TimerForSpin.h"
#include "game/economy/WheelPart.h"
#include "game/shell/MainMenu.h"

#include <string>
#include <utility>

namespace fc {

namespace {
constexpr std::string_view lightsRoutine = "Lights";
// First light of each chaser; a start at or past the ring's last light falls back to 0 on its
// first step.
constexpr int chaserStarts[] = {0, 10, 20};

void ShowObject(const Ref<GameObject>& go, bool active) {
    if (go) go->SetActive(active);
}
}  // namespace

FortuneWheel* FortuneWheel::Instance() {
    if (!_instance) _instance = GameObject::FindObjectOfType<FortuneWheel>(true);
    return _instance.get();
}

const FortuneWheelConfig* FortuneWheel::Config() const { return FortuneWheelConfig::Instance(); }

// Never below 1, even without a config or prizes, because PlaceSectors divides by it and
// SetSelectedReward clamps to it minus one.
int FortuneWheel::sectorCount() const {
    const FortuneWheelConfig* config = Config();
    const int n = config ? static_cast<int>(config->prizes.size()) : 0;
    return n > 0 ? n : 1;
}

void FortuneWheel::SetSelectedReward(int sector) {
    _selectReward = Mathf::Clamp(sector, 0, sectorCount() - 1);
    if (!selectedText) return;
    const FortuneWheelConfig* config = Config();
    // The prize shows only while spinning; at rest the label is emptied.
    selectedText->SetText(spinning && config ? FortuneWheelConfig::GetValueFormated(config->PrizeOf(_selectReward))
                                             : std::string());
}

// Changes the wheel's own copy and its label only; the stored balance is written by Cash::Add in
// PayPrize.
void FortuneWheel::SetCoins(int value) {
    _coins = value;
    if (coinsText) coinsText->SetText(FortuneWheelConfig::GetValueFormated(value));
}

void FortuneWheel::Awake() {
    // ChangePanels and ChangePanel are started through Invoke by these strings, so a renamed entry
    // needs its Invoke call changed too.
    RegisterMethod("StartSpin", &FortuneWheel::StartSpin);
    RegisterMethod("ChangePanels", &FortuneWheel::ChangePanels);
    RegisterMethod("OnClaimCurrentReward", &FortuneWheel::OnClaimCurrentReward);
    RegisterMethod("DoubleCoinReward", &FortuneWheel::DoubleCoinReward);
    RegisterMethod("ChangePanel", &FortuneWheel::ChangePanel);
    RegisterMethod("GivePrize", &FortuneWheel::GivePrize);
    RegisterMethod("PlayHitClip", &FortuneWheel::PlayHitClip);

    const FortuneWheelConfig* config = Config();
    if (!config) Log::Error("FortuneWheel on '" + gameObject()->name() + "': no FortuneWheelConfig in the scene");
    if (config) dots = config->illuminatiDots;
    SetCoins(Cash::Balance());
    if (timer4Spin) timer4Spin->gameObject()->SetActive(true);

    Ref<FortuneWheel> self(this);
    if (spinButton) {
        // This listener has to be added before the next one, which reads the lastPressStartedSpin
        // that StartSpin has just set.
        spinButton->onClick.AddListener([self] {
            if (self) self->StartSpin();
        });
        // A refused press leaves the running cooldown alone.
        spinButton->onClick.AddListener([self] {
            if (self && self->lastPressStartedSpin && self->timer4Spin) self->timer4Spin->OnSpinUsed();
        });
    }
    if (claimButton) {
        claimButton->onClick.AddListener([self] {
            if (self) self->OnClaimCurrentReward();
        });
        claimButton->onClick.AddListener([self] {
            if (self && self->timer4Spin) self->timer4Spin->CheckDailySpinCooldown();
        });
    }
    if (doubleRewardBton) {
        doubleRewardBton->onClick.AddListener([self] {
            if (self) self->RequestDoubleReward();
        });
    }
    spinning = false;
    PlaceSectors();
    PlaceLights();
    // Several sources let quick ticks overlap; PlayHitClip picks an idle one.
    for (int i = 0; i < tickSources; ++i) {
        AudioSource* source = gameObject()->AddComponent<AudioSource>();
        source->playOnAwake = false;
        source->loop = false;
        audSource.emplace_back(source);
    }
    // The lights start in OnEnable, which follows at once and at every visit.
}

void FortuneWheel::PlaceSectors() {
    // The division is between whole numbers: 8 sectors give 45 degrees each.
    anglePerReward = static_cast<float>(360 / sectorCount());
    wheelParts.clear();
    if (!wheelPartsParent) return;
    int i = 0;
    for (WheelPart* part : wheelPartsParent->gameObject()->GetComponentsInChildren<WheelPart>(true)) {
        // Part i sits at minus i sectors, so a disc turned by plus i sectors brings it back to
        // zero. With 8 sectors part 3 is at -135, and a disc at 135 cancels that.
        part->transform()->SetLocalEulerAngles({0.0f, 0.0f, -static_cast<float>(i) * anglePerReward});
        part->halfAngle = anglePerReward * 0.5f;
        wheelParts.emplace_back(part);
        ++i;
    }
}

float FortuneWheel::LightAngle(int k, float spacing) {
    // Lights from number 7 on skip seven steps, which leaves the dark gap. With 29 lights the
    // spacing is 360 / 36 = 10 degrees: light 6 sits at -60 and light 7, at step 14, at -140.
    const int step = k < lightGap ? k : k + lightGap;
    return -static_cast<float>(step) * spacing;
}

void FortuneWheel::PlaceLights() {
    lightObjs.clear();
    if (!lightsParent) return;
    for (DotLight* light : lightsParent->gameObject()->GetComponentsInChildren<DotLight>(true)) {
        lightObjs.emplace_back(light);
    }
    // The gap's steps count as places on the ring, so the divisor stays above zero even without
    // lights.
    const int m = lightCount();
    anglePerLight = static_cast<float>(360 / (m + lightGap));
    if (m < lightGap) Log::Warning("FortuneWheel: fewer than 7 lights; the ring's dark gap will not show");
    for (int k = 0; k < m; ++k) {
        lightObjs[static_cast<std::size_t>(k)]->transform()->SetLocalEulerAngles({0.0f, 0.0f, LightAngle(k, anglePerLight)});
    }
}

// Every visit: the spin panel, no notice left from the last visit, the
// balance as it stands now (the shop may have spent some), and the lights
// running again (hiding the panel ended their routines).
void FortuneWheel::OnEnable() {
    ShowObject(SpinWheelPanel, true);
    if (spinButton) spinButton->gameObject()->SetActive(true);
    ShowObject(claimCoinsPanel, false);
    ShowObject(timerShowPanel, false);
    SetCoins(Cash::Balance());
    AnimateWheel(!spinning);
}

void FortuneWheel::OnApplicationPause(bool paused) {
    if (!paused) return;
    // The wheel's copy follows the store; the store itself is only flushed.
    SetCoins(Cash::Balance());
    PlayerPrefs::Save();
}

float FortuneWheel::TargetAngle(int k) const {
    const FortuneWheelConfig* config = Config();
    const int turns = config ? config->speedMultiplier : 0;
    // With 8 sectors and 5 extra turns, stop 3 ends at 3 * 45 + 1800 = 1935 degrees. Stops 8 to 11
    // then rest where 0 to 3 do, one turn further on.
    return anglePerReward * static_cast<float>(k) + static_cast<float>(turns) * 360.0f;
}

void FortuneWheel::StartSpin() {
    // Cleared before the checks, so that a refused press reads as refused in the button's second
    // listener.
    lastPressStartedSpin = false;
    if (!timer4Spin || !timer4Spin->canSpinNow || spinning) {
        ShowObject(timerShowPanel, true);
        return;
    }
    // Range's upper bound is taken as exclusive, giving stops 0 to 11.
    drawnStop = Random::Range(0, stopPositions);
    prizePending = false;
    if (backButton) backButton->SetInteractable(false);
    AnimateWheel(false);
    const FortuneWheelConfig* config = Config();
    const float seconds = config ? static_cast<float>(config->duration) : 0.0f;
    StartCoroutine("RotateWheel", RotateWheel(seconds, TargetAngle(drawnStop)));
    lastPressStartedSpin = true;
}

Routine FortuneWheel::RotateWheel(float seconds, float targetAngle) {
    spinning = true;
    float timer = 0.0f;
    const float start = wheelToRotate ? wheelToRotate->localEulerAngles().z : 0.0f;
    while (timer < seconds && wheelToRotate) {
        const FortuneWheelConfig* config = Config();
        const float done = config ? config->animationCurve.Evaluate(timer / seconds) : timer / seconds;
        // Blends from the angle the disc had at the start: from 45 to 1935 with done at 0.5 it
        // stands at 990.
        wheelToRotate->SetLocalEulerAngles({0.0f, 0.0f, start + (targetAngle - start) * done});
        timer += Time::deltaTime;
        co_await WaitForNextFrame{};
    }
    // The last frame rarely falls exactly on the end of the turn, so the target is set outright.
    // With a duration of 0 the loop is skipped and the disc jumps here.
    if (wheelToRotate) wheelToRotate->SetLocalEulerAngles({0.0f, 0.0f, targetAngle});
    Invoke("ChangePanels", 2.0f);
}

void FortuneWheel::ChangePanels() {
    ShowObject(SpinWheelPanel, false);
    if (spinButton) spinButton->gameObject()->SetActive(false);
    ShowObject(claimCoinsPanel, true);
    // Only the winner's image: an earlier spin's must not stay beside it.
    for (std::size_t i = 0; i < PriceImages.size(); ++i) {
        // PriceImages is indexed by sector, so its order must match the prize table.
        ShowObject(PriceImages[i], static_cast<int>(i) == _selectReward);
    }
    // Opens the claim; until now both the claim and the double return without paying.
    prizePending = true;
}

void FortuneWheel::OnClaimCurrentReward() {
    if (!prizePending) return;
    // Cleared before the ad call and the payment, so a second press or a late ad reward stops at
    // the check above.
    prizePending = false;
    if (CallAds::instance) CallAds::instance->Int_one();
    const FortuneWheelConfig* config = Config();
    PayPrize(config ? config->PrizeOf(_selectReward) : 0);
}

void FortuneWheel::RequestDoubleReward() {
    // The prize stays pending while the ad is requested, so an ad that brings no reward leaves the
    // plain claim open.
    if (!prizePending || !CallAds::instance) return;
    Ref<FortuneWheel> self(this);
    CallAds::instance->ShowAdmobRewardedVideoAd(
        [self] {
            if (self) self->DoubleCoinReward();
        },
        Ref<Object>(this));
}

void FortuneWheel::DoubleCoinReward() {
    // Checked again because the plain claim may have paid while the ad was running.
    if (!prizePending) return;
    prizePending = false;
    const FortuneWheelConfig* config = Config();
    PayPrize(2 * (config ? config->PrizeOf(_selectReward) : 0));
}

void FortuneWheel::PayPrize(int amount) {
    StartCoroutine("WinEffect", WinEffect());
    int balance = 0;
    {
        // The inner scope ends the transaction before the count-up starts.
        PlayerPrefs::Transaction claim;
        balance = Cash::Add(amount);
    }
    // _coins still holds the balance from before the payment, which gives the count its starting
    // point; calling SetCoins earlier would leave nothing to count. The count takes 1.5 s, inside
    // the 2 s before ChangePanel.
    StartCoroutine("CountUp", CountUp(coinsText, _coins, balance));
    Invoke("ChangePanel", 2.0f);
}

Routine FortuneWheel::WinEffect() {
    ShowObject(winParticles, true);
    co_await GetWaitDelay::GetWait(2.5f);
    ShowObject(winParticles, false);
    GivePrize();
}

Routine FortuneWheel::CountUp(Ref<Text> label, int from, int to) {
    if (label) label->SetText(std::to_string(from));
    float elapsed = 0.0f;
    while (elapsed < countUpSeconds) {
        // Linear in time: from 1000 to 1500, 0.75 s in, it shows 1250.
        const int shown = from + static_cast<int>(static_cast<float>(to - from) * (elapsed / countUpSeconds));
        if (label) label->SetText(FortuneWheelConfig::GetValueFormated(shown));
        co_await WaitForNextFrame{};
        elapsed += Time::deltaTime;
    }
    // The closing text rereads the balance instead of using the target, so cash that changed
    // during the count is included.
    const std::string balance = std::to_string(Cash::Balance());
    if (label) label->SetText(balance);
    if (coinsText) coinsText->SetText(balance);
    if (mmCoinText) mmCoinText->SetText(balance);
}

void FortuneWheel::GivePrize() {
    AnimateWheel(true);
    spinning = false;
    if (backButton) backButton->SetInteractable(true);
    SetCoins(Cash::Balance());
    // Comes after spinning is cleared, so the label is emptied instead of showing the prize of
    // sector 0.
    SetSelectedReward(0);
}

// Without a menu only the cooldown check is done.
void FortuneWheel::ChangePanel() {
    if (menu) {
        menu->RefreshCoinsTexts();
        menu->FadeAnimation();
        menu->GoToNextPanel(menu->mainMenuPanel.get());
    }
    if (timer4Spin) timer4Spin->CheckDailySpinCooldown();
    if (menu) menu->EnableCameraAfterDelay();
}

void FortuneWheel::PlayHitClip() {
    const FortuneWheelConfig* config = Config();
    for (const Ref<AudioSource>& source : audSource) {
        // Takes the first idle source; when all of them are playing, the tick is dropped.
        if (!source || source->isPlaying()) continue;
        source->clip = config ? config->tingSound : nullptr;
        source->Play();
        return;
    }
}

// ---- lights ----

void FortuneWheel::SetLight(int index, bool on) {
    // Out-of-range indices are ignored, so the light routines may run on a ring of any size.
    if (index < 0 || index >= lightCount()) return;
    if (DotLight* light = lightObjs[static_cast<std::size_t>(index)].get()) light->SetSprite(dots[on ? 1 : 0]);
}

void FortuneWheel::AllLightsOff() {
    for (int i = 0; i < lightCount(); ++i) SetLight(i, false);
}

void FortuneWheel::AnimateWheel(bool playAnim) {
    // The old routine is stopped before a new one starts, or both would write to the same lights.
    // It may have stopped with lights lit, hence the clearing that follows.
    StopCoroutine(lightsRoutine);
    AllLightsOff();
    if (!gameObject()->activeInHierarchy()) return;
    if (playAnim) {
        StartCoroutine(lightsRoutine, Blink());
        return;
    }
    // All chasers share one routine name with Blink, the name handed to StopCoroutine above.
    for (int start : chaserStarts) StartCoroutine(lightsRoutine, Chaser(start));
}

// Standing: even and odd lights swap every 0.2 s for a random while, then one
// light runs round the ring, and the blinking starts over.
Routine FortuneWheel::Blink() {
    bool evenOn = false;
    for (;;) {
        co_await GetWaitDelay::GetWait(0.2f);
        ++count;
        // With evenOn false the odd lights are lit, with true the even ones.
        for (int i = 0; i < lightCount(); ++i) SetLight(i, (i % 2 == 0) == evenOn);
        // The limit is drawn anew at each step, so the lap can begin at the tenth counted step at
        // the earliest and grows likelier after that. count is a member, so a restarted Blink goes
        // on from the steps already counted.
        if (count < Random::Range(10, 30)) {
            evenOn = !evenOn;
            continue;
        }
        for (int i = 0; i < lightCount() - 1; ++i) {
            SetLight(i, true);
            co_await GetWaitDelay::GetWait(0.05f);
            // Switching off each light passed also clears what the last blink step left lit there.
            SetLight(i, false);
            co_await WaitForNextFrame{};
        }
        count = 0;
        evenOn = false;
    }
}

// Turning: a pair of lights hops two steps at a time round the ring.
Routine FortuneWheel::Chaser(int start) {
    int i = start;
    for (;;) {
        // This wait also covers the reset branch, so a ring with fewer than two lights still
        // yields on every round.
        co_await GetWaitDelay::GetWait(0.05f);
        // Leaves room for i + 1. With 30 lights the last pair is 28 and 29; i then becomes 30 and
        // goes back to 0.
        if (i < lightCount() - 1) {
            SetLight(i, true);
            SetLight(i + 1, true);
            co_await GetWaitDelay::GetWait(0.1f);
            SetLight(i, false);
            SetLight(i + 1, false);
            i += 2;
        } else {
            i = 0;
        }
    }
}

}  // namespace fc
