#pragma once

#include "game/common/SaveKeys.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

#include <array>
#include <memory>
#include <string_view>
#include <vector>

namespace fc {

class AudioSource;
class Button;
class DotLight;
class FortuneWheelConfig;
class GameObject;
class MainMenu;
class Sprite;
class Text;
class TimerForSpin;
class WheelPart;

// The daily prize wheel of the main menu. A press of the spin button (while
// the daily spin is free) turns the disc to one of twelve stops with an eased
// turn; the sector under the pointer when it stops wins. The claim panel then
// pays the prize into the balance, or twice the prize after a rewarded ad,
// once, counts the balance up and returns to the main menu. A ring of lights
// blinks while the wheel stands and chases while it turns; the pegs tick
// through five sound sources.
class FortuneWheel : public Behaviour {
public:
    static constexpr std::string_view COINS_COUNT = SaveKeys::TotalCash;
    static constexpr int stopPositions = 12;
    static constexpr int tickSources = 5;
    static constexpr int lightGap = 7;  // dark steps in the ring of lights
    static constexpr float countUpSeconds = 1.5f;

    // ---- scene-configured ----
    Ref<MainMenu> menu;
    Ref<Button> spinButton, claimButton, doubleRewardBton;
    Ref<Text> coinsText;     // balance on the wheel panel
    Ref<Text> mmCoinText;    // balance in the main menu
    Ref<Text> selectedText;  // prize under the pointer while turning
    Ref<TimerForSpin> timer4Spin;
    Ref<Transform> wheelToRotate;  // the disc, turning about z
    Ref<Transform> wheelPartsParent;
    Ref<Transform> lightsParent;
    Ref<GameObject> winParticles;
    Ref<GameObject> timerShowPanel;  // shown when a spin is refused
    Ref<GameObject> SpinWheelPanel, claimCoinsPanel;
    std::vector<Ref<GameObject>> PriceImages;  // one per sector, on the claim panel
    // Optional: the panel's way out, locked from a spin until its prize is
    // given out, so leaving cannot cut the spin (or the payout) short.
    Ref<Button> backButton;

    // ---- state ----
    int _selectReward = 0;
    int _coins = 0;
    int count = 0;  // blink steps since the last running-light lap
    std::vector<Ref<AudioSource>> audSource;
    std::vector<Ref<WheelPart>> wheelParts;
    std::vector<Ref<DotLight>> lightObjs;
    std::array<std::shared_ptr<const Sprite>, 2> dots;  // off, on
    bool spinning = false;
    float anglePerReward = 0.0f;
    float anglePerLight = 0.0f;
    // A prize has been won and not yet paid; a claim or a double pays it once.
    bool prizePending = false;

    // The wheel, found on first use.
    static inline Ref<FortuneWheel> _instance;
    static FortuneWheel* Instance();

    int SelectedReward() const { return _selectReward; }
    void SetSelectedReward(int sector);
    int Coins() const { return _coins; }
    void SetCoins(int value);

    void Awake() override;
    void OnEnable() override;
    void OnApplicationPause(bool paused) override;

    void StartSpin();
    void ChangePanels();
    void OnClaimCurrentReward();
    // The double button: a rewarded ad whose reward is DoubleCoinReward.
    void RequestDoubleReward();
    void DoubleCoinReward();
    void ChangePanel();
    void GivePrize();
    void PlayHitClip();
    void AnimateWheel(bool playAnim);

    // The disc angle a spin to stop k ends at.
    float TargetAngle(int k) const;
    // Where light k sits: its local z rotation.
    static float LightAngle(int k, float anglePerLight);
    int sectorCount() const;
    int lastDrawnStop() const { return drawnStop; }

private:
    const FortuneWheelConfig* Config() const;
    void PayPrize(int amount);
    void PlaceSectors();
    void PlaceLights();
    void SetLight(int index, bool on);
    void AllLightsOff();
    int lightCount() const { return static_cast<int>(lightObjs.size()); }

    Routine RotateWheel(float seconds, float targetAngle);
    Routine WinEffect();
    Routine CountUp(Ref<Text> label, int from, int to);
    Routine Blink();
    Routine Chaser(int start);

    bool lastPressStartedSpin = false;
    int drawnStop = -1;
};

}  // namespace fc
