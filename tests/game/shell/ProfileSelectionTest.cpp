/*
 * Builds the profile panel and checks how its choices travel between the store, the highlight and
 * preview images, and the shown name. MakeProfile wires the component and runs one frame, in which
 * it reads the stored name, gender, avatar and country and decides the ad badges, so keys and ad
 * switches must be set before it is called. Later choices go through the Change methods, which
 * update the images and the store together, while sub-panels follow a second after the request. A
 * restart is played by destroying the panel and making another over the same store.
 */
#include "ShellTestSupport.h"

#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/common/SaveKeys.h"
#include "game/shell/ProfileSelection.h"

namespace fc::test {
namespace {

class ProfileSelectionTest : public ShellTest {
protected:
    // The profile panel as the menu builds it, started by one frame.
    ProfileSelection* MakeProfile(bool start = true) {
        ProfileSelection* p = nullptr;
        {
            ActivationBatch batch;
            p = Obj("ProfilePanel")->AddComponent<ProfileSelection>();
            // These lists are made active, unlike the menu test's overlays. A single active image
            // after the start therefore proves that the rest were switched off, and the list sizes
            // given here are the bounds that stored indices are held against.
            p->genderSelectionImages = Objs("Gender", 2);
            p->AdsImages = Objs("Badge", 9);
            p->selectionPanels = Objs("Sub", 3);
            p->avatarSelectedImages = Objs("AvatarSel", 6);
            p->avatarShowImages = Objs("AvatarShow", 6);
            p->countrySelectedImages = Objs("CountrySel", 8);
            p->countryShowImages = Objs("CountryShow", 8);
            p->nameInput = GameObject::Create<RectTransform>("NameInput")->AddComponent<InputField>();
            p->textToShowName = GameObject::Create<RectTransform>("NameShown")->AddComponent<Text>();
        }
        if (start) Run(dt);
        return p;
    }
};

TEST_F(ProfileSelectionTest, FirstStartStoresTheEmptyProfileAndHighlightsTheFirstChoices) {
    ProfileSelection* p = MakeProfile();
    for (std::string_view key : {SaveKeys::name, SaveKeys::gender, SaveKeys::avatar, SaveKeys::country}) {
        EXPECT_TRUE(PlayerPrefs::HasKey(key)) << key;
    }
    // The fallbacks \"x\" and 9 differ from the expected values, so a key that was never written
    // could not pass for an empty name or avatar 0.
    EXPECT_EQ(PlayerPrefs::GetString(SaveKeys::name, "x"), "");
    EXPECT_EQ(PlayerPrefs::GetInt(SaveKeys::avatar, 9), 0);
    EXPECT_EQ(ActiveFlags(p->genderSelectionImages), Only(2, 0));
    EXPECT_EQ(ActiveFlags(p->avatarSelectedImages), Only(6, 0));
    EXPECT_EQ(ActiveFlags(p->avatarShowImages), Only(6, 0));
    EXPECT_EQ(ActiveFlags(p->countrySelectedImages), Only(8, 0));
    EXPECT_EQ(ActiveFlags(p->countryShowImages), Only(8, 0));
    EXPECT_EQ(ActiveFlags(p->AdsImages), std::vector<bool>(9, false));  // no remote config: no badge
}

TEST_F(ProfileSelectionTest, TypedNameIsShownStoredAndBackAfterARestart) {
    ProfileSelection* p = MakeProfile();
    p->nameInput->SetText("Sgt. Rook");
    p->ChangeNameInput();
    EXPECT_EQ(p->textToShowName->text(), "Sgt. Rook");
    EXPECT_EQ(PlayerPrefs::GetString(SaveKeys::name), "Sgt. Rook");

    Object::DestroyImmediate(p->gameObject());
    // The new panel has a new, empty input field, so the name in it can only come from the store.
    ProfileSelection* again = MakeProfile();
    EXPECT_EQ(again->nameInput->text(), "Sgt. Rook");
    EXPECT_EQ(again->textToShowName->text(), "Sgt. Rook");
}

TEST_F(ProfileSelectionTest, StoredChoicesAreShownAtStart) {
    PlayerPrefs::SetInt(SaveKeys::gender, 1);
    PlayerPrefs::SetInt(SaveKeys::avatar, 3);
    PlayerPrefs::SetInt(SaveKeys::country, 7);
    // Made after the keys are written, since the stored choices are applied at the start.
    ProfileSelection* p = MakeProfile();
    EXPECT_EQ(ActiveFlags(p->genderSelectionImages), Only(2, 1));
    EXPECT_EQ(ActiveFlags(p->avatarShowImages), Only(6, 3));
    EXPECT_EQ(ActiveFlags(p->countryShowImages), Only(8, 7));
}

TEST_F(ProfileSelectionTest, ChoosingAnAvatarShowsOnlyItsPreview) {
    ProfileSelection* p = MakeProfile();
    p->ChangeAvatar(3);
    EXPECT_EQ(ActiveFlags(p->avatarShowImages), Only(6, 3));
    EXPECT_EQ(ActiveFlags(p->avatarSelectedImages), Only(6, 3));
    EXPECT_EQ(PlayerPrefs::GetInt(SaveKeys::avatar), 3);
}

// Indices from the store may be anything; none may index past a list.
TEST_F(ProfileSelectionTest, StoredIndicesOutsideTheListsHighlightNothingAndLog) {
    // Three ways to miss a list: 2 is one past the two genders, -4 lies below zero and 1000 is far
    // beyond the eight countries.
    PlayerPrefs::SetInt(SaveKeys::gender, 2);
    PlayerPrefs::SetInt(SaveKeys::avatar, -4);
    PlayerPrefs::SetInt(SaveKeys::country, 1000);
    ProfileSelection* p = MakeProfile();
    EXPECT_EQ(ActiveFlags(p->genderSelectionImages), Only(2, -1));
    EXPECT_EQ(ActiveFlags(p->avatarShowImages), Only(6, -1));
    EXPECT_EQ(ActiveFlags(p->countryShowImages), Only(8, -1));
    // Gender has only one list of images, so its bad index is reported once.
    EXPECT_EQ(logs.Count(LogLevel::Warning, "ChangeGender"), 1u);
    EXPECT_EQ(logs.Count(LogLevel::Warning, "ChangeCountry"), 2u);  // highlight and preview
}

TEST_F(ProfileSelectionTest, SubPanelChangesAfterOneSecond) {
    ProfileSelection* p = MakeProfile();
    p->ChangePanel(2);
    Run(1.0f - dt);
    // All three sub-panels were made active and stay so until the change lands, as the start does
    // not pick one.
    EXPECT_EQ(ActiveFlags(p->selectionPanels), std::vector<bool>(3, true));
    Run(dt);
    EXPECT_EQ(ActiveFlags(p->selectionPanels), Only(3, 2));
}

// Closed during the second a sub-panel change takes, and opened again: the
// change has landed, the choices are still shown, and the panel works on.
TEST_F(ProfileSelectionTest, ClosedAndReopenedItKeepsTheChoicesAndLandsAPendingChange) {
    ProfileSelection* p = MakeProfile();
    p->ChangeAvatar(4);
    p->ChangePanel(1);
    Run(0.5f);
    // The change is half a second old and still pending here. Its due time passes while the panel
    // is hidden.
    p->gameObject()->SetActive(false);
    Run(1.0f);
    p->gameObject()->SetActive(true);
    // Checked before another frame runs, so the change must be in place as soon as the panel is
    // active again.
    EXPECT_EQ(ActiveFlags(p->selectionPanels), Only(3, 1));
    EXPECT_EQ(ActiveFlags(p->avatarSelectedImages), Only(6, 4));
    Run(1.0f);
    EXPECT_EQ(ActiveFlags(p->selectionPanels), Only(3, 1));  // nothing else came in late
    p->ChangePanel(2);
    Run(1.0f);
    EXPECT_EQ(ActiveFlags(p->selectionPanels), Only(3, 2));
    EXPECT_EQ(PlayerPrefs::GetInt(SaveKeys::avatar), 4);
}

TEST_F(ProfileSelectionTest, BadgesHideWhereTheirAdIsOff) {
    struct Case {
        const char* name;
        std::vector<bool*> on;
        std::vector<bool> shown;
    };
    // Taken from the full table of remote switches, so a switch added there joins the rows below
    // by itself.
    std::vector<bool*> all;
    for (const CallAds::RemoteSwitch& s : CallAds::RemoteSwitches()) all.push_back(s.field);
    std::vector<bool*> allButSpin, allButRewards, allButMaster;
    for (bool* f : all) {
        if (f != &CallAds::SpinClaimint) allButSpin.push_back(f);
        if (f != &CallAds::rewards) allButRewards.push_back(f);
        if (f != &CallAds::AllAds) allButMaster.push_back(f);
    }
    // The lists show which badge hangs on which switch: the spin claim controls index 4, and
    // rewards controls both 7 and 8. The master is needed for all nine but is not enough alone, as
    // the last row shows.
    const Case cases[] = {
        {"all on", all, std::vector<bool>(9, true)},
        {"spin claim off", allButSpin, {true, true, true, true, false, true, true, true, true}},
        {"rewards off", allButRewards, {true, true, true, true, true, true, true, false, false}},
        {"master off", allButMaster, std::vector<bool>(9, false)},
        {"only the master", {&CallAds::AllAds}, std::vector<bool>(9, false)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The switches are static and outlive each panel, so without the reset those of an earlier
        // row would stay on.
        CallAds::ResetSwitches();
        for (bool* f : c.on) *f = true;
        ProfileSelection* p = MakeProfile();
        EXPECT_EQ(ActiveFlags(p->AdsImages), c.shown);
        Object::DestroyImmediate(p->gameObject());
    }
}

TEST_F(ProfileSelectionTest, SavesAskForTheirOwnInterstitials) {
    struct Case {
        void (*save)(ProfileSelection&);
        bool* placement;
    };
    const Case cases[] = {
        {[](ProfileSelection& o) { o.Save1(); }, &CallAds::GenrelInt},
        {[](ProfileSelection& o) { o.Save2(); }, &CallAds::AvatarInt},
        {[](ProfileSelection& o) { o.Save3(); }, &CallAds::FalgInt},
        {[](ProfileSelection& o) { o.Save4(); }, &CallAds::PrivecyInt},
    };
    InstallAds({&CallAds::AllAds});
    ProfileSelection* p = MakeProfile();
    for (const Case& c : cases) {
        // Every other save's switch is on, so only the right one can show it.
        for (const Case& other : cases) *other.placement = other.placement != c.placement;
        sdk->ClearCalls();
        c.save(*p);
        // The first save runs with its own switch off and the other three on, so an ad here would
        // mean it asked for the wrong placement.
        EXPECT_EQ(InterstitialShows(), 0u);
        *c.placement = true;
        c.save(*p);
        EXPECT_EQ(InterstitialShows(), 1u);
        Run(0.5f);  // the interstitial closes and the next one loads
    }
}

TEST_F(ProfileSelectionTest, NamesKeepNoControlCharactersAndAtMostTheLimit) {
    struct Case {
        std::string in;
        int limit;
        std::string out;
    };
    // In the second row the newline, tab and escape byte go, but the printable [31m after them
    // stays. Limit 6 keeps six characters in seven bytes, as the o with its two dots takes two.
    // Bytes that are not valid UTF-8 are dropped, and limit 0 means no limit.
    const Case cases[] = {
        {"Rook", 16, "Rook"},
        {"Ro\nok\t\x1b[31m", 16, "Rook[31m"},
        {"Abcdefghijklmnopqrst", 16, "Abcdefghijklmnop"},
        {"J\xc3\xb6rg M\xc3\xbcller", 6, "J\xc3\xb6rg M"},  // characters, not bytes
        {"bad\xff\xfe" "byte", 0, "badbyte"},
        {"", 16, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ProfileSelection::CleanName(c.in, c.limit), c.out) << c.in;
}

// A stored name from an edited store is cleaned before it is shown or kept.
TEST_F(ProfileSelectionTest, StoredNameIsCleanedAtStart) {
    // Without the line break the text before the padding has 14 characters, so just two of the 40
    // x's fit into the limit of 16. Control characters are thus removed before the length is
    // counted.
    PlayerPrefs::SetString(SaveKeys::name, std::string("Rook\r\nDROP TABLE") + std::string(40, 'x'));
    ProfileSelection* p = MakeProfile();
    EXPECT_EQ(p->textToShowName->text(), "RookDROP TABLExx");
    // The cleaned name is also written back, so the next start no longer meets the damaged one.
    EXPECT_EQ(PlayerPrefs::GetString(SaveKeys::name), "RookDROP TABLExx");
}

}  // namespace
}  // namespace fc::test
