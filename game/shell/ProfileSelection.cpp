/*
 * Keeps the player's stored profile and the images that show it in step. Start reads the four
 * saved values and passes them through the same Change methods that are registered by name, so a
 * loaded value and a fresh choice take one path: update the display, then save. Sub-panels switch
 * after a wait instead, with pendingPanel carrying the request from PanelChangeDelay to OnEnable.
 * The Save methods write nothing to PlayerPrefs; they forward to CallAds when it has an instance.
 */
#include "game/shell/ProfileSelection.h"

#include "engine/core/GameObject.h"
#include "engine/core/GetWaitDelay.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"
#include "game/ads/CallAds.h"
#include "game/common/ObjectLists.h"
#include "game/common/SaveKeys.h"

#include <array>

namespace fc {
namespace {

bool IsControl(char32_t cp) { return cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0); }

// Whether each badge's ad is on, in Badge order.
std::array<bool, ProfileSelection::badgeCount> BadgeSwitches() {
    // The order must follow Badge, since HideAdBadges pairs switch i with AdsImages[i]; the two
    // rewards badges share one switch. The flags are read afresh at each call.
    return {CallAds::GenrelInt, CallAds::AvatarInt, CallAds::FalgInt, CallAds::PrivecyInt, CallAds::SpinClaimint,
            CallAds::MMPlayint, CallAds::Settingint, CallAds::rewards,   CallAds::rewards};
}

}  // namespace

ProfileSelection::ProfileSelection() {
    RegisterMethod("ChangeNameInput", &ProfileSelection::ChangeNameInput);
    RegisterMethod("ChangeGender", &ProfileSelection::ChangeGender);
    RegisterMethod("ChangeAvatar", &ProfileSelection::ChangeAvatar);
    RegisterMethod("ChangeCountry", &ProfileSelection::ChangeCountry);
    RegisterMethod("ChangePanel", &ProfileSelection::ChangePanel);
    RegisterMethod("Save1", &ProfileSelection::Save1);
    RegisterMethod("Save2", &ProfileSelection::Save2);
    RegisterMethod("Save3", &ProfileSelection::Save3);
    RegisterMethod("Save4", &ProfileSelection::Save4);
}

void ProfileSelection::Start() {
    HideAdBadges();
    // Set without notifying, so the explicit ChangeNameInput call below is what updates the label
    // and writes the cleaned name back.
    if (nameInput) nameInput->SetTextWithoutNotify(CleanName(PlayerPrefs::GetString(SaveKeys::name), nameCharacterLimit));
    ChangeNameInput();
    ChangeGender(PlayerPrefs::GetInt(SaveKeys::gender));
    ChangeAvatar(PlayerPrefs::GetInt(SaveKeys::avatar));
    ChangeCountry(PlayerPrefs::GetInt(SaveKeys::country));
}

void ProfileSelection::HideAdBadges() {
    const std::array<bool, badgeCount> on = BadgeSwitches();
    for (int i = 0; i < badgeCount; ++i) {
        GameObject* badge = ObjectLists::At(AdsImages, i);
        // Badges are only hidden here: one whose switches are on keeps the active state it already
        // had.
        if (badge && (!CallAds::AllAds || !on[static_cast<std::size_t>(i)])) badge->SetActive(false);
    }
}

std::string ProfileSelection::CleanName(std::string_view text, int limit) {
    std::string kept;
    int count = 0;
    for (std::size_t offset = 0; offset < text.size();) {
        const char32_t cp = Utf8::Next(text, offset);
        // Skipped characters do not count towards the limit: with limit 3, "A", a tab and "BCD"
        // give "ABC". A real U+FFFD in the text is dropped too, since it cannot be told from a
        // decoding error.
        if (IsControl(cp) || cp == Utf8::replacement) continue;
        if (limit > 0 && count >= limit) break;
        Utf8::Append(kept, cp);
        ++count;
    }
    return kept;
}

void ProfileSelection::ChangeNameInput() {
    // Without an input field the stored name is kept as it is.
    if (!nameInput) return;
    const std::string name = CleanName(nameInput->text(), nameCharacterLimit);
    if (textToShowName) textToShowName->SetText(name);
    PlayerPrefs::SetString(SaveKeys::name, name);
}

void ProfileSelection::ChangeGender(int value) {
    ObjectLists::ShowOnly(genderSelectionImages, value, "ChangeGender");
    PlayerPrefs::SetInt(SaveKeys::gender, value);
}

void ProfileSelection::ChangeAvatar(int value) {
    ObjectLists::ShowOnly(avatarSelectedImages, value, "ChangeAvatar");
    ObjectLists::ShowOnly(avatarShowImages, value, "ChangeAvatar preview");
    PlayerPrefs::SetInt(SaveKeys::avatar, value);
}

void ProfileSelection::ChangeCountry(int value) {
    ObjectLists::ShowOnly(countrySelectedImages, value, "ChangeCountry");
    ObjectLists::ShowOnly(countryShowImages, value, "ChangeCountry preview");
    PlayerPrefs::SetInt(SaveKeys::country, value);
}

void ProfileSelection::ChangePanel(int num) { StartCoroutine("PanelChangeDelay", PanelChangeDelay(num)); }

Routine ProfileSelection::PanelChangeDelay(int num) {
    // Switching the object off ends this wait, so the target is kept in a field where OnEnable can
    // find it. Once the wait is over it is cleared, so a later enable does not switch panels
    // again.
    pendingPanel = num;
    co_await GetWaitDelay::GetWait(1.0f);
    pendingPanel = -1;
    ObjectLists::ShowOnly(selectionPanels, num, "ChangePanel");
}

void ProfileSelection::OnEnable() {
    if (pendingPanel < 0) return;
    const int num = pendingPanel;
    pendingPanel = -1;
    ObjectLists::ShowOnly(selectionPanels, num, "ChangePanel");
}

void ProfileSelection::Save1() {
    if (CallAds::instance) CallAds::instance->Int_ninten();
}
void ProfileSelection::Save2() {
    if (CallAds::instance) CallAds::instance->Int_twleve();
}
void ProfileSelection::Save3() {
    if (CallAds::instance) CallAds::instance->Int_Fourten();
}
void ProfileSelection::Save4() {
    if (CallAds::instance) CallAds::instance->Int_Fiften();
}

}  // namespace fc
