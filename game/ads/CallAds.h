#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "services/remote/ServiceTask.h"

#include <array>
#include <functional>
#include <memory>
#include <string_view>

namespace fc {

class RemoteConfig;
class ServiceClient;
enum class DependencyStatus;

// The placement layer: every ad the game shows is asked for here, through a
// named placement gated by the master switch AllAds and the placement's own
// switch. The switches come from the remote configuration, fetched once at
// start-up; until it has arrived (and for the whole run if it never does)
// every switch is off and no ad is shown. One lives for the whole run and is
// reached through `instance`.
class CallAds : public Behaviour {
public:
    using Action = std::function<void()>;

    static inline CallAds* instance = nullptr;

    // ---- the remote switches (written once per run, on the main thread) ----
    static inline bool AllAds = false;
    static inline bool TopBannerrRIGHT = false;
    static inline bool TopBannerrLEFT = false;
    static inline bool Rectangle = false;
    static inline bool SplashInt = false;
    static inline bool GenrelInt = false;
    static inline bool SpinClaimint = false;
    static inline bool AvatarInt = false;
    static inline bool FalgInt = false;
    static inline bool PrivecyInt = false;
    static inline bool MMPlayint = false;
    static inline bool WarrrModeint = false;
    static inline bool CargoModeint = false;
    static inline bool Settingint = false;
    static inline bool WorldWarLevels = false;
    static inline bool CargomodeLevels = false;
    static inline bool Nextint = false;
    static inline bool Homeint = false;
    static inline bool Pauseint = false;
    static inline bool Restartint = false;
    static inline bool Lvlcompint = false;
    static inline bool LvlFailInt = false;
    static inline bool HelmentInt = false;
    static inline bool VestInt = false;
    static inline bool ShirtInt = false;
    static inline bool PantsInt = false;
    static inline bool KneeInt = false;
    static inline bool ShoesInt = false;
    static inline bool rewards = false;

    struct RemoteSwitch {
        std::string_view key;
        bool* field;
    };
    static constexpr int remoteSwitchCount = 29;
    // Every key with the switch it lands in, in the order they are read.
    static const std::array<RemoteSwitch, remoteSwitchCount>& RemoteSwitches();
    // Every switch off (a fresh run; tests).
    static void ResetSwitches();

    // ---- interstitial placements: the ad when AllAds and the switch are on,
    // then the time scale back to 1 in every case ----
    void Int_one();          // SpinClaimint
    void Int_two();          // WarrrModeint
    void Int_three();        // Settingint
    void Int_foure();        // WorldWarLevels
    void Int_five();         // Nextint
    void Int_six();          // Homeint
    void Int_seven();        // Pauseint
    void Int_Eaght();        // Restartint
    void Int_Ten();          // Lvlcompint
    void Int_twleve();       // AvatarInt
    void Int_Fourten();      // FalgInt
    void Int_Fiften();       // PrivecyInt
    void Int_Sixten();       // MMPlayint
    void Int_Sevnten();      // LvlFailInt
    void Int_eaghten();      // SplashInt
    void Int_ninten();       // GenrelInt
    void Int_Twente();       // CargoModeint
    void Int_Twenteone();    // CargomodeLevels
    void Int_TwenteTwo();    // HelmentInt
    void Int_TwenteTHree();  // VestInt
    void Int_TwenteFour();   // ShirtInt
    void Int_TwenteFive();   // PantsInt
    void Int_TwenteSix();    // KneeInt
    void Int_TwenteSeven();  // ShoesInt

    // ---- banners ----
    void showAdMobBannerTopLeft();              // AllAds and TopBannerrLEFT
    void showAdMobBannerTopRight();             // AllAds and TopBannerrRIGHT
    void showAdMobRectangleBannerBottomLeft();  // AllAds and Rectangle
    void hideAdmobBottomLeftBanner();           // always

    // ---- rewarded ----
    // With AllAds and rewards on: the facade shows a rewarded ad and runs
    // `callback` once the player has earned it, then the time scale goes
    // back to 1. Off: nothing is requested and `callback` never runs.
    // `requester`, when given, must still exist when the reward is due.
    void ShowAdmobRewardedVideoAd(Action callback, Ref<Object> requester = {});
    // A rewarded ad asked for now would show: the placement layer and the
    // facade are there, AllAds and rewards are on and an ad is loaded.
    static bool RewardedAdAvailable();

    // ---- start-up chain ----
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void FetchDataAsync();

private:
    void OnDependencies(DependencyStatus status);
    void FetchComplete(ServiceTask<TaskDone> fetchTask);
    static void ReadSwitches(const RemoteConfig& config);
    void Interstitial(bool placementSwitch);
    void RegisterPlacements();

    std::shared_ptr<ServiceClient> client;
    int tokenListener = 0;
    int messageListener = 0;
};

}  // namespace fc
