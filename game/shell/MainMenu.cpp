/*
 * Drives the main menu: onboarding, panel changes, transition overlays, the cash display, the
 * store link and the ad buttons. Start picks the panel from the stored onboarding stage, then
 * fills the cash labels, applies the settings and asks for banners. Delayed work runs either as a
 * coroutine, for panel changes and overlays, or through Invoke, which looks up a name registered
 * in the constructor. Scene references go through a null-checking helper or an explicit check, so
 * an unset one is skipped.
 */
#include "game/shell/MainMenu.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/GetWaitDelay.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "game/ads/AdmobAdManager.h"
#include "game/ads/CallAds.h"
#include "game/common/Cash.h"
#include "game/common/ObjectLists.h"
#include "game/common/SaveKeys.h"

#include <cstdio>

namespace fc {
namespace {

void SetActive(const Ref<GameObject>& go, bool active) {
    if (go) go->SetActive(active);
}

// The characters a URL may carry unescaped under RFC 3986. Explicit ranges keep the answer
// independent of the locale, unlike isalnum.
bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

std::string PercentEncode(std::string_view text) {
    std::string out;
    // Read as unsigned char so that bytes from 0x80 up stay positive; a negative char would be
    // widened and print as more than two hex digits.
    for (unsigned char c : text) {
        if (IsUnreserved(c)) {
            out += static_cast<char>(c);
        } else {
            // Room for the percent sign, two hex digits and the terminator: a space becomes "%20".
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            out += escaped;
        }
    }
    return out;
}

}  // namespace

// Makes the menu's actions callable by name. EnableCameraDelay and RectangleShow must stay
// registered under these exact names, because Invoke uses them below. The lambdas fix the call's
// signature where a plain member pointer is not used, such as ChangeMusicValue without arguments.
MainMenu::MainMenu() {
    RegisterMethod("ChangePanelPrefs", &MainMenu::ChangePanelPrefs);
    RegisterMethod("EnableCameraAfterDelay", &MainMenu::EnableCameraAfterDelay);
    RegisterMethod("EnableCameraDelay", &MainMenu::EnableCameraDelay);
    RegisterMethod("OpenLink", [this](std::string url) { OpenLink(url); });
    RegisterMethod("MoreeGamge", &MainMenu::MoreeGamge);
    RegisterMethod("GameExit", &MainMenu::GameExit);
    RegisterMethod("IncreaseCoins", &MainMenu::IncreaseCoins);
    RegisterMethod("ChangeMusicValue", [this] { ChangeMusicValue(); });
    RegisterMethod("ChangeSoundValue", [this] { ChangeSoundValue(); });
    RegisterMethod("ChangeControl", [this](int value) { ChangeControl(value); });
    RegisterMethod("FadeAnimation", &MainMenu::FadeAnimation);
    RegisterMethod("DiagonalRectangleAnimation", &MainMenu::DiagonalRectangleAnimation);
    RegisterMethod("WipeAnimation", &MainMenu::WipeAnimation);
    RegisterMethod("RectangleGridAnimation", &MainMenu::RectangleGridAnimation);
    RegisterMethod("TransitionPanelAnimation", &MainMenu::TransitionPanelAnimation);
    RegisterMethod("SpinWheelTransitionAnimation", &MainMenu::SpinWheelTransitionAnimation);
    RegisterMethod("SettingSaveADD", &MainMenu::SettingSaveADD);
    RegisterMethod("Playadd", &MainMenu::Playadd);
    RegisterMethod("Mode1ADD", &MainMenu::Mode1ADD);
    RegisterMethod("Mode2ADD", &MainMenu::Mode2ADD);
    RegisterMethod("no11", &MainMenu::no11);
    RegisterMethod("ShowRectangleBanner", &MainMenu::ShowRectangleBanner);
    RegisterMethod("ShowRectangleAfterDely", &MainMenu::ShowRectangleAfterDely);
    RegisterMethod("RectangleShow", &MainMenu::RectangleShow);
}

void MainMenu::Start() {
    // Runs before RefreshCoinsTexts because it may reset the balance the labels are about to show.
    ShowOnboardingPanel();
    RefreshCoinsTexts();
    ApplySettingsAtStart(true);
    if (CallAds* ads = CallAds::instance) {
        ads->showAdMobBannerTopLeft();
        ads->showAdMobBannerTopRight();
        ads->hideAdmobBottomLeftBanner();
    }
}

void MainMenu::ShowOnboardingPanel() {
    const int stage = PlayerPrefs::GetInt(SaveKeys::PP, privacyStage);
    // A missing key reads as privacyStage, so a new player gets the starting cash. The balance is
    // set again at each start until the stored stage moves on, which keeps it from adding up.
    if (stage == privacyStage) Cash::Set(SaveKeys::startingCash);
    SetActive(privacyPanel, stage == privacyStage);
    SetActive(profilePanel, stage == profileStage);
    // Any value other than the two onboarding stages, including doneStage, opens the main panel,
    // so an unexpected number does not leave the menu blank.
    SetActive(mainMenuPanel, stage != privacyStage && stage != profileStage);
}

void MainMenu::SetMusicVolume(float volume) {
    if (bgm) bgm->volume = volume;
}

// ---- panels ----

void MainMenu::ChangePanelPrefs(int value) { PlayerPrefs::SetInt(SaveKeys::PP, value); }

void MainMenu::GoToNextPanel(GameObject* panel) { StartCoroutine("ChangeMenuPanel", ChangeMenuPanel(panel)); }

// Every panel shown reads the balance as it is: the shop and the coin cards
// change it while the main panel's counter is hidden.
Routine MainMenu::ChangeMenuPanel(Ref<GameObject> panel) {
    // The old panel stays up for this second, which leaves time for a transition overlay to cover
    // the change.
    co_await GetWaitDelay::GetWait(1.0f);
    // Everything is hidden before the target is shown: the target may itself be in allPanels and
    // would be switched off in the reverse order.
    ObjectLists::SetAllActive(allPanels, false);
    SetActive(panel, true);
    RefreshCoinsTexts();
}

void MainMenu::EnableCameraAfterDelay() { Invoke("EnableCameraDelay", 1.0f); }

void MainMenu::EnableCameraDelay() { SetActive(mainMenuCameras, true); }

// ---- links, exit, cash ----

void MainMenu::OpenLink(const std::string& url) { Application::OpenURL(url); }

std::string MainMenu::StoreLink(std::string_view address, std::string_view identifier) {
    std::string link(address);
    // Joins the parameter to whatever query the address already has: "page" with "com.a" gives
    // "page?id=com.a", while "page?x=1" gives "page?x=1&id=com.a".
    link += link.find('?') == std::string::npos ? '?' : '&';
    link += "id=";
    link += PercentEncode(identifier);
    return link;
}

void MainMenu::MoreeGamge() {
    // Without an address StoreLink would return just "?id=" and the identifier, which is no page
    // to open, so the press ends with a warning.
    if (storeDetailsAddress.empty()) {
        Log::Warning("MainMenu: no store address is set; the store page cannot open");
        return;
    }
    Application::OpenURL(StoreLink(storeDetailsAddress, Application::identifier()));
}

void MainMenu::GameExit() { Application::Quit(); }

void MainMenu::IncreaseCoins() { Cash::Add(100); }

void MainMenu::RefreshCoinsTexts() {
    // The balance is read once, so all labels show the same number.
    const std::string balance = std::to_string(Cash::Balance());
    for (const Ref<Text>& label : allCoinsTexts) {
        if (label) label->SetText(balance);
    }
}

// ---- transitions ----

void MainMenu::FadeAnimation() {
    // The five flags stand for fade, diagonal, wipe, grid and panel, in that order; each of these
    // starters sets exactly one.
    StartCoroutine("TransitionEffect", TransitionEffect(true, false, false, false, false));
}
void MainMenu::DiagonalRectangleAnimation() {
    StartCoroutine("TransitionEffect", TransitionEffect(false, true, false, false, false));
}
void MainMenu::WipeAnimation() {
    StartCoroutine("TransitionEffect", TransitionEffect(false, false, true, false, false));
}
void MainMenu::RectangleGridAnimation() {
    StartCoroutine("TransitionEffect", TransitionEffect(false, false, false, true, false));
}
void MainMenu::TransitionPanelAnimation() {
    StartCoroutine("TransitionEffect", TransitionEffect(false, false, false, false, true));
}
void MainMenu::SpinWheelTransitionAnimation() {
    StartCoroutine("SpinWheelTransitionEffect", SpinWheelTransitionEffect());
}

// Plays a two-part overlay lasting about two seconds: `in` for the first, `out` for the second. It
// is static and takes its objects as Ref parameters, so one routine serves all the in/out pairs.
Routine MainMenu::PlayOverlay(Ref<GameObject> in, Ref<GameObject> out) {
    SetActive(in, true);
    co_await GetWaitDelay::GetWait(1.0f);
    // `out` goes on before `in` goes off, so there is no moment between the halves with neither of
    // them active.
    SetActive(out, true);
    SetActive(in, false);
    co_await GetWaitDelay::GetWait(1.0f);
    SetActive(out, false);
}

Routine MainMenu::TransitionEffect(bool useFade, bool useDiagonalRectangle, bool useWipe, bool useRectangleGrid,
                                   bool useTransitionPanel) {
    // Each effect is awaited before the next flag is looked at, so several flags would play one
    // after another, about two seconds each, rather than together.
    if (useFade) co_await PlayOverlay(fadeIn, fadeOut);
    if (useDiagonalRectangle) co_await PlayOverlay(DiagonalRectangleGridIN, DiagonalRectangleGridOut);
    if (useWipe) co_await PlayOverlay(WipeIN, WipeOut);
    if (useRectangleGrid) co_await PlayOverlay(RectangleGridIN, RectangleGridOut);
    if (useTransitionPanel) {
        SetActive(TransitionPanel, true);
        co_await GetWaitDelay::GetWait(2.0f);
        SetActive(TransitionPanel, false);
    }
}

// Uses the same objects as the fade but runs under its own coroutine name.
Routine MainMenu::SpinWheelTransitionEffect() { co_await PlayOverlay(fadeIn, fadeOut); }

// ---- ads ----

void MainMenu::HideBottomLeftBanner() {
    // Goes to AdmobAdManager directly, so it works without a CallAds instance; with no manager it
    // does nothing.
    if (AdmobAdManager::instance) AdmobAdManager::instance->HideAdmobBottomLeftBanner();
}

void MainMenu::SettingSaveADD() {
    // The interstitial request and the banner hiding are independent: a missing CallAds does not
    // stop the banner from being hidden.
    if (CallAds::instance) CallAds::instance->Int_three();
    HideBottomLeftBanner();
}
void MainMenu::Playadd() {
    if (CallAds::instance) CallAds::instance->Int_Sixten();
}
void MainMenu::Mode1ADD() {
    if (CallAds::instance) CallAds::instance->Int_two();
}
void MainMenu::Mode2ADD() {
    if (CallAds::instance) CallAds::instance->Int_Twente();
}
void MainMenu::no11() { HideBottomLeftBanner(); }

// The banner is asked for whatever `show` says; the flag only suits the
// buttons' bindings.
void MainMenu::ShowRectangleBanner(bool /*show*/) { RectangleShow(); }
// RectangleShow looks up CallAds when the second has passed, not when the delay is armed, so the
// instance present at that time gets the request.
void MainMenu::ShowRectangleAfterDely() { Invoke("RectangleShow", 1.0f); }
void MainMenu::RectangleShow() {
    if (CallAds::instance) CallAds::instance->showAdMobRectangleBannerBottomLeft();
}

}  // namespace fc
