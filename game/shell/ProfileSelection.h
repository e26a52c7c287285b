#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

#include <string>
#include <string_view>
#include <vector>

namespace fc {

class GameObject;
class InputField;
class Text;

// The player's profile: a name, a gender, an avatar and a country, each
// saved the moment it is chosen. Also hides, at its start, the ad badges of
// the menu's buttons whose ads are switched off.
class ProfileSelection : public Behaviour {
public:
    // The badges, by index: which remote switch each needs (with "AllAds").
    enum Badge { GenrelBadge, AvatarBadge, FalgBadge, PrivecyBadge, SpinClaimBadge, MMPlayBadge, SettingBadge,
                 RewardsBadgeA, RewardsBadgeB, badgeCount };

    // ---- scene-configured ----
    std::vector<Ref<GameObject>> genderSelectionImages;
    std::vector<Ref<GameObject>> AdsImages;  // badgeCount badges, see Badge
    std::vector<Ref<GameObject>> selectionPanels;
    std::vector<Ref<GameObject>> avatarSelectedImages;
    std::vector<Ref<GameObject>> countrySelectedImages;
    std::vector<Ref<GameObject>> avatarShowImages;
    std::vector<Ref<GameObject>> countryShowImages;
    Ref<InputField> nameInput;
    Ref<Text> textToShowName;
    // Longest name kept, in characters.
    int nameCharacterLimit = 16;

    ProfileSelection();

    void Start() override;
    // Switched off during a sub-panel change, it lands that change when shown
    // again (switching off ended the change's wait).
    void OnEnable() override;

    void ChangeNameInput();
    void ChangeGender(int value);
    void ChangeAvatar(int value);
    void ChangeCountry(int value);
    void ChangePanel(int num);
    Routine PanelChangeDelay(int num);
    void Save1();
    void Save2();
    void Save3();
    void Save4();

    // Hides each badge whose switch (or "AllAds") is off.
    void HideAdBadges();
    // The name as it is kept: no control characters, malformed bytes dropped,
    // at most `limit` characters (0: no limit).
    static std::string CleanName(std::string_view text, int limit);

private:
    int pendingPanel = -1;  // the sub-panel a change is on its way to, or -1
};

}  // namespace fc
