/*
 * Fills the two onboarding panels, consent first and soldier profile second, with widgets, and
 * wires their buttons to MainMenu and ProfileSelection. The panels, the canvas and the menu are
 * read out of MenuBuild while the builders run, so they must be set before either one is called.
 * The profile builder creates the ProfileSelection, hands it the images, panels and input field it
 * works on, and gives its click handlers plain indices. Those indices work because images are
 * appended in the same order as the tables below. Accepting leads to the profile panel, and
 * finishing the profile leads to the main panel.
 */
#include "content/menu/MenuArt.h"
#include "content/menu/MenuBuild.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/shell/MainMenu.h"
#include "game/shell/ProfileSelection.h"

#include <array>
#include <string>

namespace fc {
namespace {

constexpr const char* privacyPolicyUrl = "https://frontline-convoy.example.com/privacy";
// Given both to the input field and to the ProfileSelection, so the two agree on how long a name
// may be.
constexpr int nameLimit = 16;

struct Flag {
    const char* name;
    bool vertical;  // stripes side by side
    std::array<Color, 3> stripes;
    // How many entries of `stripes` are drawn. Two-stripe flags leave the third as a default Color
    // that DrawFlag does not reach. It is also a divisor there, so keep it between 1 and 3.
    int stripeCount;
};
// A flag's position here is its index for ChangeCountry and its place in both country image lists,
// so reordering the table changes what an index means. The button grid has room for these eight in
// two rows of four.
const std::array<Flag, 8> flags = {{
    {"FRANCE", true, {Color(0.0f, 0.14f, 0.58f), Color(1, 1, 1), Color(0.93f, 0.16f, 0.22f)}, 3},
    {"GERMANY", false, {Color(0.0f, 0.0f, 0.0f), Color(0.87f, 0.0f, 0.0f), Color(1.0f, 0.81f, 0.0f)}, 3},
    {"ITALY", true, {Color(0.0f, 0.57f, 0.27f), Color(1, 1, 1), Color(0.81f, 0.17f, 0.22f)}, 3},
    {"IRELAND", true, {Color(0.09f, 0.61f, 0.38f), Color(1, 1, 1), Color(1.0f, 0.53f, 0.24f)}, 3},
    {"NETHERLANDS", false, {Color(0.68f, 0.11f, 0.16f), Color(1, 1, 1), Color(0.13f, 0.28f, 0.55f)}, 3},
    {"POLAND", false, {Color(1, 1, 1), Color(0.86f, 0.08f, 0.24f), Color()}, 2},
    {"UKRAINE", false, {Color(0.0f, 0.36f, 0.73f), Color(1.0f, 0.84f, 0.0f), Color()}, 2},
    {"NIGERIA", true, {Color(0.0f, 0.53f, 0.32f), Color(1, 1, 1), Color(0.0f, 0.53f, 0.32f)}, 3},
}};

struct Avatar {
    const char* callsign;
    Color colour;
};
// As with the flags, the position is the index passed to ChangeAvatar and the place in both avatar
// image lists.
const std::array<Avatar, 6> avatars = {{
    {"EAGLE", Color(0.55f, 0.38f, 0.16f)},
    {"WOLF", Color(0.36f, 0.40f, 0.44f)},
    {"VIPER", Color(0.25f, 0.45f, 0.20f)},
    {"BEAR", Color(0.42f, 0.26f, 0.18f)},
    {"HAWK", Color(0.20f, 0.32f, 0.50f)},
    {"TIGER", Color(0.78f, 0.46f, 0.10f)},
}};

// Stripes drawn over `parent`, top or left first. Flags are drawn, not touched.
void DrawFlag(MenuBuild& b, GameObject* parent, const Flag& flag) {
    for (int i = 0; i < flag.stripeCount; ++i) {
        RectTransform* stripe = b.ui.Fill("Stripe", parent);
        // The cast keeps this from being an integer division, which would give 0 for each stripe.
        // With three stripes, the second one runs from 0.333 to 0.667.
        const float from = static_cast<float>(i) / flag.stripeCount;
        const float to = static_cast<float>(i + 1) / flag.stripeCount;
        // Anchor heights count up from the bottom, so horizontal stripes are flipped to put the
        // first on top: of three, stripe 0 covers 0.667 to 1.
        if (flag.vertical) stripe->SetAnchors({from, 0.0f}, {to, 1.0f});
        else stripe->SetAnchors({0.0f, 1.0f - to}, {1.0f, 1.0f - from});
        b.ui.Paint(stripe->gameObject(), flag.stripes[static_cast<std::size_t>(i)])->raycastTarget = false;
    }
}

// An avatar emblem: a coloured disc with a star.
void DrawAvatar(MenuBuild& b, GameObject* parent, const Avatar& avatar) {
    // The insets are fixed units, not fractions, so the star takes up more of a large emblem than
    // of a small one. In the 170-unit preview it is 170 - 2 * 22 = 126 wide. In a 112-unit button,
    // whose emblem box is 96, it is 52.
    b.ui.Paint(b.ui.Fill("Disc", parent)->gameObject(), avatar.colour, MenuArt::Disc(), false)->raycastTarget = false;
    b.ui.Paint(b.ui.Fill("Ring", parent, 4.0f)->gameObject(), MenuArt::sand, MenuArt::Ring(), false)->raycastTarget = false;
    b.ui.Paint(b.ui.Fill("Star", parent, 22.0f)->gameObject(), MenuArt::sand, MenuArt::Star(), false)->raycastTarget = false;
}

// Returns the card rather than the panel, so callers lay out their content from the card's own
// edges. The header takes the top 74 units, and content has to start below that; the callers begin
// at -96 and -100.
GameObject* Card(MenuBuild& b, GameObject* panel, const char* name, Vector2 size, const char* title) {
    RectTransform* card = b.ui.At(name, panel, {0.5f, 0.5f}, {0.0f, 0.0f}, size);
    b.ui.Paint(card->gameObject(), MenuArt::panel, MenuArt::Plate());
    RectTransform* header = b.ui.At("Header", card->gameObject(), {0.5f, 1.0f}, {0.0f, 0.0f}, {size.x, 74.0f});
    b.ui.Paint(header->gameObject(), Color(0.8f, 0.8f, 0.8f), MenuArt::Camo(), false)->raycastTarget = false;
    // Anchored to the header's bottom edge with the same pivot, so the trim lies inside the lowest
    // 8 units of the header and adds nothing to its height.
    RectTransform* stripe = b.ui.At("Trim", header->gameObject(), {0.5f, 0.0f}, {0, 0}, {size.x, 8.0f});
    b.ui.Paint(stripe->gameObject(), Color::white, MenuArt::Hazard(), false)->raycastTarget = false;
    b.ui.Label("Title", header->gameObject(), title, 36, MenuArt::sand);
    return card->gameObject();
}

}  // namespace

// Expects b.privacyPanel to exist without an Image, since Paint adds one. The profile panel must
// exist too, because the ACCEPT handler takes its handle here.
void BuildPrivacyPanel(MenuBuild& b) {
    GameObject* panel = b.privacyPanel;
    b.ui.Paint(panel, MenuArt::shade);
    GameObject* card = Card(b, panel, "PrivacyCard", {760.0f, 500.0f}, "PRIVACY & CONSENT");

    b.ui.LabelAt("PrivacyText", card, {0.5f, 1.0f}, {0.0f, -96.0f}, {660.0f, 260.0f},
                              "Welcome, soldier.\n\n"
                              "Frontline Convoy shows ads to stay free. To do that it uses your device's "
                              "advertising identifier and shares it with our ad partners, and it keeps your "
                              "progress and settings on this device.\n\n"
                              "Tap ACCEPT to agree to the Privacy Policy and continue.",
                              22, MenuArt::sand, TextAnchor::UpperLeft, false);

    Button* policy = b.ui.MakeButton("PrivacyPolicyButton", card, {0.0f, 0.0f}, {50.0f, 40.0f}, {280.0f, 64.0f},
                                     "PRIVACY POLICY", MenuWidgets::Style::Secondary, 22);
    // The handlers run after this function has returned, so they capture copies of handles, not
    // `b`, and test the menu before using it.
    Ref<MainMenu> menu = b.menu;
    b.ui.OnClick(policy, [menu] {
        if (menu) menu->OpenLink(privacyPolicyUrl);
    });

    Button* accept = b.ui.MakeButton("AcceptButton", card, {1.0f, 0.0f}, {-50.0f, 40.0f}, {280.0f, 64.0f}, "ACCEPT",
                                     MenuWidgets::Style::Primary, 28);
    Ref<GameObject> profile = b.profilePanel;
    // Accepting passes the menu the profile stage, then the panel to go to, then asks for the
    // fade. Without a menu the click does nothing beyond its sound.
    b.ui.OnClick(accept, [menu, profile] {
        if (!menu) return;
        menu->ChangePanelPrefs(MainMenu::profileStage);
        menu->GoToNextPanel(profile.get());
        menu->FadeAnimation();
    });
}

// The ProfileSelection is created before the widgets because the rest of the function fills its
// lists as it goes. Those lists are read back by index further down, so the order of the sections
// matters.
void BuildProfilePanel(MenuBuild& b) {
    GameObject* panel = b.profilePanel;
    b.ui.Paint(panel, MenuArt::shade);
    GameObject* card = Card(b, panel, "ProfileCard", {1040.0f, 600.0f}, "SOLDIER PROFILE");

    // The controller sits on an object that is always active, so that its
    // start (which also hides the menu's ad badges) runs whichever panel the
    // menu opens on.
    auto* profile = b.scene.CreateGameObject<RectTransform>("ProfileSelection", b.canvas)->AddComponent<ProfileSelection>();
    profile->nameCharacterLimit = nameLimit;
    // Published so that code using the same MenuBuild can reach the controller.
    b.profile = profile;
    Ref<ProfileSelection> self = profile;

    // ---- the preview column ----
    RectTransform* preview = b.ui.At("Preview", card, {0.0f, 1.0f}, {30.0f, -100.0f}, {300.0f, 470.0f});
    b.ui.Paint(preview->gameObject(), Color(0, 0, 0, 0.35f), MenuArt::Rounded());
    RectTransform* avatarSpot = b.ui.At("AvatarPreview", preview->gameObject(), {0.5f, 1.0f}, {0, -20.0f}, {170, 170});
    // The previews are stacked in one spot, one per avatar. None is hidden here; picking the one
    // to show is left to the controller, which gets them in table order.
    for (std::size_t i = 0; i < avatars.size(); ++i) {
        RectTransform* shown = b.ui.Fill("Avatar" + std::to_string(i), avatarSpot->gameObject());
        DrawAvatar(b, shown->gameObject(), avatars[i]);
        profile->avatarShowImages.emplace_back(shown->gameObject());
    }
    RectTransform* flagSpot = b.ui.At("FlagPreview", preview->gameObject(), {0.5f, 1.0f}, {0, -205.0f}, {150, 96});
    for (std::size_t i = 0; i < flags.size(); ++i) {
        RectTransform* shown = b.ui.Fill("Flag" + std::to_string(i), flagSpot->gameObject());
        DrawFlag(b, shown->gameObject(), flags[i]);
        // The label is a child of the flag's own object, so it appears and disappears with that
        // flag. Its box starts 34 units below the flag's bottom edge and is 30 high, which leaves
        // a gap of 4.
        b.ui.LabelAt("Country", shown->gameObject(), {0.5f, 0.0f}, {0, -34.0f}, {280, 30}, flags[i].name, 20, MenuArt::khaki);
        profile->countryShowImages.emplace_back(shown->gameObject());
    }
    // Starts empty; the controller gets the Text so that it can put the chosen name in it.
    profile->textToShowName = b.ui.LabelAt("NamePreview", preview->gameObject(), {0.5f, 0.0f}, {0, 40.0f}, {280, 50},
                                           "", 30, MenuArt::gold);
    b.ui.LabelAt("CallsignCaption", preview->gameObject(), {0.5f, 0.0f}, {0, 90.0f}, {280, 30}, "CALLSIGN", 18,
                 MenuArt::khaki, TextAnchor::MiddleCenter, false);

    // ---- the tabs and their sub-panels ----
    GameObject* right = b.ui.At("Editor", card, {1.0f, 1.0f}, {-30.0f, -100.0f}, {660.0f, 470.0f})->gameObject();
    // These three tables run in parallel: 0 is name, 1 is avatar, 2 is country. The same numbers
    // are used for ChangePanel, selectionPanels and the save buttons below.
    const char* tabNames[3] = {"NameTab", "AvatarTab", "CountryTab"};
    const char* tabCaptions[3] = {"NAME", "AVATAR", "COUNTRY"};
    const char* subNames[3] = {"NameSubPanel", "AvatarSubPanel", "CountrySubPanel"};
    for (int i = 0; i < 3; ++i) {
        // Tabs are 212 wide at steps of 222, so the third ends at 444 + 212 = 656, just inside the
        // 660-unit editor.
        Button* tab = b.ui.MakeButton(tabNames[i], right, {0.0f, 1.0f}, {i * 222.0f, 0.0f}, {212.0f, 54.0f},
                                      tabCaptions[i], MenuWidgets::Style::Dark, 22);
        b.ui.OnClick(tab, [self, i] {
            if (self) self->ChangePanel(i);
        });
        // The sub-panels share one place, from 80 to 400 units above the editor's bottom. That
        // clears the CONTINUE button, which ends at 64, and the tabs, which start at 416.
        GameObject* sub = b.ui.At(subNames[i], right, {0.0f, 0.0f}, {0.0f, 80.0f}, {660.0f, 320.0f})->gameObject();
        b.ui.Paint(sub, Color(0, 0, 0, 0.3f), MenuArt::Rounded());
        profile->selectionPanels.emplace_back(sub);
        // The name sub-panel is the one left showing, since the three overlap completely.
        if (i != 0) sub->SetActive(false);
    }
    GameObject* nameSub = profile->selectionPanels[0].get();
    GameObject* avatarSub = profile->selectionPanels[1].get();
    GameObject* countrySub = profile->selectionPanels[2].get();

    // Name and gender.
    b.ui.LabelAt("NameCaption", nameSub, {0.0f, 1.0f}, {30.0f, -20.0f}, {300, 34}, "YOUR NAME", 22, MenuArt::khaki,
                 TextAnchor::MiddleLeft);
    InputField* input = b.ui.MakeInput("NameInput", nameSub, {0.0f, 1.0f}, {30.0f, -60.0f}, {600.0f, 64.0f},
                                       "Type your name...", nameLimit);
    input->SetContentType(InputField::ContentType::Standard);
    profile->nameInput = input;
    // The new text is dropped because ChangeNameInput takes no argument; the controller has the
    // field itself, set just above. The same call is made when editing ends, so the final text is
    // reported as well.
    input->onValueChanged.AddListener([self](std::string) {
        if (self) self->ChangeNameInput();
    });
    input->onEndEdit.AddListener([self](std::string) {
        if (self) self->ChangeNameInput();
    });
    b.ui.LabelAt("GenderCaption", nameSub, {0.0f, 1.0f}, {30.0f, -145.0f}, {300, 34}, "GENDER", 22, MenuArt::khaki,
                 TextAnchor::MiddleLeft);
    const char* genders[2] = {"MALE", "FEMALE"};
    for (int i = 0; i < 2; ++i) {
        Button* g = b.ui.MakeButton(i == 0 ? "GenderMale" : "GenderFemale", nameSub, {0.0f, 1.0f},
                                    {30.0f + i * 210.0f, -185.0f}, {190.0f, 60.0f}, genders[i],
                                    MenuWidgets::Style::Secondary, 24);
        // The frame starts hidden. Its place in the list equals the index given to ChangeGender, 0
        // for male and 1 for female.
        profile->genderSelectionImages.emplace_back(b.ui.Highlight(g->gameObject()));
        b.ui.OnClick(g, [self, i] {
            if (self) self->ChangeGender(i);
        });
    }

    // Avatars.
    for (std::size_t i = 0; i < avatars.size(); ++i) {
        // Three to a row: avatar 4 is in column 1, row 1, at x = 190, y = -152. The last column
        // ends at 340 + 112 = 452. It must stay left of 460, where the SAVE button begins, because
        // the second row reaches down to the button's height.
        const float x = 40.0f + static_cast<float>(i % 3) * 150.0f;
        const float y = -24.0f - static_cast<float>(i / 3) * 128.0f;
        Button* a = b.ui.MakeButton("AvatarButton" + std::to_string(i), avatarSub, {0.0f, 1.0f}, {x, y},
                                    {112.0f, 112.0f}, "", MenuWidgets::Style::Dark);
        DrawAvatar(b, b.ui.Fill("Emblem", a->gameObject(), 8.0f)->gameObject(), avatars[i]);
        profile->avatarSelectedImages.emplace_back(b.ui.Highlight(a->gameObject()));
        // The controller takes an int, and the handler needs its own copy of the number once the
        // loop has moved on.
        const int index = static_cast<int>(i);
        b.ui.OnClick(a, [self, index] {
            if (self) self->ChangeAvatar(index);
        });
    }

    // Countries.
    for (std::size_t i = 0; i < flags.size(); ++i) {
        // Four to a row: flag 5 is at x = 182, y = -142. The second row ends 242 units below the
        // top of the 320-unit panel, which is 78 above its bottom and 6 above the SAVE button.
        const float x = 30.0f + static_cast<float>(i % 4) * 152.0f;
        const float y = -24.0f - static_cast<float>(i / 4) * 118.0f;
        Button* c = b.ui.MakeButton("CountryButton" + std::to_string(i), countrySub, {0.0f, 1.0f}, {x, y},
                                    {136.0f, 100.0f}, "", MenuWidgets::Style::Dark);
        RectTransform* flagBox = b.ui.At("Flag", c->gameObject(), {0.5f, 1.0f}, {0, -10.0f}, {100.0f, 60.0f});
        DrawFlag(b, flagBox->gameObject(), flags[i]);
        b.ui.LabelAt("Label", c->gameObject(), {0.5f, 0.0f}, {0, 4.0f}, {130.0f, 24.0f}, flags[i].name, 14, MenuArt::sand);
        profile->countrySelectedImages.emplace_back(b.ui.Highlight(c->gameObject()));
        const int index = static_cast<int>(i);
        b.ui.OnClick(c, [self, index] {
            if (self) self->ChangeCountry(index);
        });
    }

    // Each sub-panel's save asks for its ad and moves on to the next one.
    const char* saveNames[3] = {"SaveNameButton", "SaveAvatarButton", "SaveCountryButton"};
    // Pointers to the three save methods, in tab order, let one loop wire buttons that differ only
    // in which method they call.
    void (ProfileSelection::*saves[3])() = {&ProfileSelection::Save1, &ProfileSelection::Save2, &ProfileSelection::Save3};
    for (int i = 0; i < 3; ++i) {
        Button* save = b.ui.MakeButton(saveNames[i], profile->selectionPanels[static_cast<std::size_t>(i)].get(),
                                       {1.0f, 0.0f}, {-20.0f, 16.0f}, {180.0f, 56.0f}, "SAVE",
                                       MenuWidgets::Style::Secondary, 24);
        // Slots 0 to 2 hold the badges of the SAVE buttons; slot 3 is filled by CONTINUE below.
        b.adBadges[static_cast<std::size_t>(i)] = b.ui.AdBadge(save->gameObject());
        // Copied out because `saves` is a local array that no longer exists when the button is
        // pressed.
        const auto saveFn = saves[i];
        b.ui.OnClick(save, [self, saveFn, i] {
            if (!self) return;
            (self.get()->*saveFn)();
            // Moves on after the save, and wraps: from country, (2 + 1) % 3 = 0 leads back to the
            // name.
            self->ChangePanel((i + 1) % 3);
        });
    }

    // Finishing the profile ends the onboarding.
    Button* done = b.ui.MakeButton("ProfileDoneButton", right, {1.0f, 0.0f}, {0.0f, 0.0f}, {280.0f, 64.0f},
                                   "CONTINUE", MenuWidgets::Style::Primary, 28);
    b.adBadges[3] = b.ui.AdBadge(done->gameObject());
    Ref<MainMenu> menu = b.menu;
    Ref<GameObject> main = b.mainPanel;
    // The profile is saved before the menu is told to leave the panel, and is saved even if the
    // menu is gone.
    b.ui.OnClick(done, [self, menu, main] {
        if (self) self->Save4();
        if (!menu) return;
        menu->ChangePanelPrefs(MainMenu::doneStage);
        menu->GoToNextPanel(main.get());
        menu->FadeAnimation();
    });
}

}  // namespace fc
