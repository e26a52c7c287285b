/*
 * Gates the game's ad requests behind on/off switches read from remote config. Start runs a chain
 * of asynchronous steps (dependency check, defaults, fetch, activation) that ends in ReadSwitches,
 * which fills the flags the placement methods test. A placement that passes its switches is
 * forwarded to AdmobAdManager, or skipped with a warning when there is no manager. Scene objects
 * reach the placements by the names registered in Awake, so these work whether or not the remote
 * chain has finished.
 */
#include "game/ads/CallAds.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/platform/Format.h"
#include "engine/platform/Log.h"
#include "game/ads/AdmobAdManager.h"
#include "services/remote/ServiceClient.h"

#include <map>
#include <string>

namespace fc {

namespace {

// Returns null when no manager exists, so callers must test the result. The placement text
// completes the warning: "an interstitial" logs "CallAds: no ad manager; an interstitial skipped".
AdmobAdManager* Facade(std::string_view placement) {
    if (!AdmobAdManager::instance) Log::Warning(std::string("CallAds: no ad manager; ") + std::string(placement) + " skipped");
    return AdmobAdManager::instance;
}

}  // namespace

// Pairs each remote key with the address of the flag it controls, so resetting and reading are
// plain loops over one table. The key strings, odd spellings included, must match the remote
// config exactly. Keep remoteSwitchCount equal to the number of rows: a larger count leaves
// trailing entries with no flag address, which both loops would then write through.
const std::array<CallAds::RemoteSwitch, CallAds::remoteSwitchCount>& CallAds::RemoteSwitches() {
    static const std::array<RemoteSwitch, remoteSwitchCount> switches{{
        {"AllAds", &AllAds},
        {"TopBannerrRIGHT", &TopBannerrRIGHT},
        {"TopBannerrLEFT", &TopBannerrLEFT},
        {"Rectangle", &Rectangle},
        {"SpinClaimint", &SpinClaimint},
        {"WarrrModeint", &WarrrModeint},
        {"CargoModeint", &CargoModeint},
        {"Settingint", &Settingint},
        {"AvatarInt", &AvatarInt},
        {"FalgInt", &FalgInt},
        {"PrivecyInt", &PrivecyInt},
        {"MMPlayint", &MMPlayint},
        {"LvlFailInt", &LvlFailInt},
        {"SplashInt", &SplashInt},
        {"GenrelInt", &GenrelInt},
        {"WorldWarLevels", &WorldWarLevels},
        {"CargomodeLevels", &CargomodeLevels},
        {"Nextint", &Nextint},
        {"Homeint", &Homeint},
        {"Pauseint", &Pauseint},
        {"Restartint", &Restartint},
        {"Lvlcompint", &Lvlcompint},
        {"rewards", &rewards},
        {"HelmentInt", &HelmentInt},
        {"VestInt", &VestInt},
        {"ShirtInt", &ShirtInt},
        {"PantsInt", &PantsInt},
        {"KneeInt", &KneeInt},
        {"ShoesInt", &ShoesInt},
    }};
    return switches;
}

void CallAds::ResetSwitches() {
    for (const RemoteSwitch& s : RemoteSwitches()) *s.field = false;
}

// ---- start-up chain ----

void CallAds::Awake() {
    instance = this;
    Object::DontDestroyOnLoad(gameObject());
    // Registered here rather than in the service chain, so the names resolve even if the service
    // client never becomes available.
    RegisterPlacements();
}

void CallAds::Start() {
    client = ServiceClient::DefaultInstance();
    Ref<CallAds> self(this);
    // The continuation holds a Ref instead of a bare this, because the object may be destroyed
    // while the check is still running; the later steps do the same.
    client->CheckAndFixDependenciesAsync().ContinueWithOnMainThread([self](ServiceTask<DependencyStatus> task) {
        if (self) self->OnDependencies(task.Result());
    });
}

// Any status but Available ends the chain here: nothing is fetched, no listeners are added, and
// the switches keep the values they already had.
void CallAds::OnDependencies(DependencyStatus status) {
    if (status != DependencyStatus::Available) {
        Log::Error("Could not resolve all service client dependencies: " + std::string(DependencyStatusName(status)));
        return;
    }
    Log::Info("Service client dependencies are available.");
    client->analytics().SetAnalyticsCollectionEnabled(true);
    Log::Info("Analytics collection enabled.");

    Ref<CallAds> self(this);
    // The fetch is started from this continuation so that it cannot overtake the defaults. The
    // messaging listeners below don't wait for either.
    client->remoteConfig().SetDefaultsAsync({}).ContinueWithOnMainThread([self](ServiceTask<TaskDone>) {
        if (!self) return;
        Log::Info("RemoteConfig configured and ready!");
        self->FetchDataAsync();
    });

    // These handlers run on the service's worker thread and only log: the
    // token is a credential and a message belongs to the player.
    tokenListener = client->messaging().AddTokenReceivedListener(
        [](const std::string&) { Log::Info("Received a messaging registration token."); });
    // Both listener ids are kept because OnDestroy needs them to unregister.
    messageListener = client->messaging().AddMessageReceivedListener(
        [](const RemoteMessage&) { Log::Info("Received a new message."); });
}

void CallAds::FetchDataAsync() {
    // client is null until Start has run, so an earlier call does nothing.
    if (!client) return;
    Log::Info("Fetching data...");
    Ref<CallAds> self(this);
    client->remoteConfig().FetchAsync(std::chrono::seconds(0)).ContinueWithOnMainThread(
        [self](ServiceTask<TaskDone> task) {
            if (self) self->FetchComplete(task);
        });
}

void CallAds::FetchComplete(ServiceTask<TaskDone> fetchTask) {
    if (!fetchTask.IsCompleted()) {
        Log::Error("Retrieval hasn't finished.");
        return;
    }
    RemoteConfig& config = client->remoteConfig();
    const ConfigInfo info = config.info();
    // A completed task only means the fetch has ended, perhaps in failure, so the outcome is taken
    // from the config's own status. On failure the switches are left untouched.
    if (info.lastFetchStatus != LastFetchStatus::Success) {
        Log::Error(Format("{0} failed. Status: {1}", "FetchComplete", LastFetchStatusName(info.lastFetchStatus)));
        return;
    }
    Ref<CallAds> self(this);
    // Switches are read only after activation, which puts the fetched values into effect. info is
    // copied in, so the log shows the fetch that was checked above; the config is looked up again
    // through self, not captured by reference.
    config.ActivateAsync().ContinueWithOnMainThread([self, info](ServiceTask<bool>) {
        if (!self) return;
        Log::Info(Format("Remote data loaded. Last fetch time {0}.", info.fetchTime.ToIso8601()));
        ReadSwitches(self->client->remoteConfig());
    });
}

void CallAds::ReadSwitches(const RemoteConfig& config) {
    // Overwrites each flag in the table, so a switch that was on goes off again if the new value
    // is false.
    for (const RemoteSwitch& s : RemoteSwitches()) *s.field = config.GetValue(s.key);
}

void CallAds::OnDestroy() {
    if (client) {
        client->messaging().RemoveListener(tokenListener);
        client->messaging().RemoveListener(messageListener);
    }
    // Cleared only if it still points here, since a later CallAds may have replaced it in Awake.
    if (instance == this) instance = nullptr;
}

// ---- placements ----

void CallAds::Interstitial(bool placementSwitch) {
    if (AllAds && placementSwitch) {
        if (AdmobAdManager* facade = Facade("an interstitial")) facade->ShowAdmobInterstitialAd();
    }
    // Runs whether or not an ad was requested. With AllAds true and SpinClaimint false, Int_one
    // shows nothing but still sets the time scale to 1, so a paused game resumes.
    Time::timeScale = 1.0f;
}

// Each of these ties one bound name to one switch. The numbers have gaps and don't follow the
// switch table's order, so check the pairing here.
void CallAds::Int_one() { Interstitial(SpinClaimint); }
void CallAds::Int_two() { Interstitial(WarrrModeint); }
void CallAds::Int_three() { Interstitial(Settingint); }
void CallAds::Int_foure() { Interstitial(WorldWarLevels); }
void CallAds::Int_five() { Interstitial(Nextint); }
void CallAds::Int_six() { Interstitial(Homeint); }
void CallAds::Int_seven() { Interstitial(Pauseint); }
void CallAds::Int_Eaght() { Interstitial(Restartint); }
void CallAds::Int_Ten() { Interstitial(Lvlcompint); }
void CallAds::Int_twleve() { Interstitial(AvatarInt); }
void CallAds::Int_Fourten() { Interstitial(FalgInt); }
void CallAds::Int_Fiften() { Interstitial(PrivecyInt); }
void CallAds::Int_Sixten() { Interstitial(MMPlayint); }
void CallAds::Int_Sevnten() { Interstitial(LvlFailInt); }
void CallAds::Int_eaghten() { Interstitial(SplashInt); }
void CallAds::Int_ninten() { Interstitial(GenrelInt); }
void CallAds::Int_Twente() { Interstitial(CargoModeint); }
void CallAds::Int_Twenteone() { Interstitial(CargomodeLevels); }
void CallAds::Int_TwenteTwo() { Interstitial(HelmentInt); }
void CallAds::Int_TwenteTHree() { Interstitial(VestInt); }
void CallAds::Int_TwenteFour() { Interstitial(ShirtInt); }
void CallAds::Int_TwenteFive() { Interstitial(PantsInt); }
void CallAds::Int_TwenteSix() { Interstitial(KneeInt); }
void CallAds::Int_TwenteSeven() { Interstitial(ShoesInt); }

void CallAds::showAdMobBannerTopLeft() {
    if (!AllAds || !TopBannerrLEFT) return;
    if (AdmobAdManager* facade = Facade("the top-left banner")) facade->ShowAdMobBannerTopLeft();
}

void CallAds::showAdMobBannerTopRight() {
    if (!AllAds || !TopBannerrRIGHT) return;
    if (AdmobAdManager* facade = Facade("the top-right banner")) facade->ShowAdMobBannerTopRight();
}

void CallAds::showAdMobRectangleBannerBottomLeft() {
    if (!AllAds || !Rectangle) return;
    if (AdmobAdManager* facade = Facade("the rectangle banner")) facade->ShowAdMobRectangleBannerBottomLeft();
}

// Tests no switch, so a banner already on screen can still be hidden after its switch has gone
// off.
void CallAds::hideAdmobBottomLeftBanner() {
    if (AdmobAdManager* facade = Facade("hiding the rectangle banner")) facade->HideAdmobBottomLeftBanner();
}

// When either switch is off, this returns at once: the callback is dropped uncalled and the time
// scale stays as it was. Past that test the time scale is set to 1 even if no manager exists.
void CallAds::ShowAdmobRewardedVideoAd(Action callback, Ref<Object> requester) {
    if (!AllAds || !rewards) return;
    if (AdmobAdManager* facade = Facade("a rewarded ad")) facade->ShowRewardedVideoAd(std::move(callback), requester);
    Time::timeScale = 1.0f;
}

// Tests the same two switches as ShowAdmobRewardedVideoAd, then asks the manager. It reads the
// manager's instance directly instead of through Facade, so asking repeatedly without a manager
// logs no warnings.
bool CallAds::RewardedAdAvailable() {
    if (!instance || !AllAds || !rewards) return false;
    const AdmobAdManager* facade = AdmobAdManager::instance;
    return facade && facade->CanShowRewardedVideoAd();
}

// Scene bindings (buttons, animation events) reach the placements by name.
void CallAds::RegisterPlacements() {
    using Placement = void (CallAds::*)();
    // The strings are what scene bindings look up, so renaming a method must not change its
    // string. Only methods without arguments fit the Placement type, which keeps
    // ShowAdmobRewardedVideoAd out; it has to be called from code.
    static const std::pair<const char*, Placement> placements[] = {
        {"Int_one", &CallAds::Int_one},
        {"Int_two", &CallAds::Int_two},
        {"Int_three", &CallAds::Int_three},
        {"Int_foure", &CallAds::Int_foure},
        {"Int_five", &CallAds::Int_five},
        {"Int_six", &CallAds::Int_six},
        {"Int_seven", &CallAds::Int_seven},
        {"Int_Eaght", &CallAds::Int_Eaght},
        {"Int_Ten", &CallAds::Int_Ten},
        {"Int_twleve", &CallAds::Int_twleve},
        {"Int_Fourten", &CallAds::Int_Fourten},
        {"Int_Fiften", &CallAds::Int_Fiften},
        {"Int_Sixten", &CallAds::Int_Sixten},
        {"Int_Sevnten", &CallAds::Int_Sevnten},
        {"Int_eaghten", &CallAds::Int_eaghten},
        {"Int_ninten", &CallAds::Int_ninten},
        {"Int_Twente", &CallAds::Int_Twente},
        {"Int_Twenteone", &CallAds::Int_Twenteone},
        {"Int_TwenteTwo", &CallAds::Int_TwenteTwo},
        {"Int_TwenteTHree", &CallAds::Int_TwenteTHree},
        {"Int_TwenteFour", &CallAds::Int_TwenteFour},
        {"Int_TwenteFive", &CallAds::Int_TwenteFive},
        {"Int_TwenteSix", &CallAds::Int_TwenteSix},
        {"Int_TwenteSeven", &CallAds::Int_TwenteSeven},
        {"showAdMobBannerTopLeft", &CallAds::showAdMobBannerTopLeft},
        {"showAdMobBannerTopRight", &CallAds::showAdMobBannerTopRight},
        {"showAdMobRectangleBannerBottomLeft", &CallAds::showAdMobRectangleBannerBottomLeft},
        {"hideAdmobBottomLeftBanner", &CallAds::hideAdmobBottomLeftBanner},
    };
    for (const auto& [name, method] : placements) RegisterMethod(name, method);
}

}  // namespace fc
