#pragma once

#include "game/common/SaveKeys.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/common/SettingsControls.h"

#include <string>
#include <string_view>
#include <vector>

namespace fc {

class AudioSource;
class GameObject;
class Text;

// The main menu's controller. At each start it shows the onboarding panel the
// player has reached ("PP": privacy, then profile, then the main panel),
// applies the settings and asks for the menu's banners. It switches the
// menu's panels after a one-second delay, plays the transition overlays, and
// holds the menu's ad, link and exit buttons.
class MainMenu : public Behaviour, public SettingsControls {
public:
    static constexpr std::string_view totalCoins = SaveKeys::TotalCash;
    // Onboarding stages stored under "PP".
    static constexpr int privacyStage = 0;
    static constexpr int profileStage = 1;
    static constexpr int doneStage = 2;

    // ---- scene-configured (the settings fields come from SettingsControls) ----
    std::vector<Ref<GameObject>> allPanels;
    Ref<GameObject> privacyPanel;
    Ref<GameObject> profilePanel;
    Ref<GameObject> mainMenuPanel;
    Ref<GameObject> mainMenuCameras;
    Ref<AudioSource> bgm;
    std::vector<Ref<Text>> allCoinsTexts;
    Ref<GameObject> fadeIn, fadeOut;
    Ref<GameObject> DiagonalRectangleGridIN, DiagonalRectangleGridOut;
    Ref<GameObject> WipeIN, WipeOut;
    Ref<GameObject> RectangleGridIN, RectangleGridOut;
    Ref<GameObject> TransitionPanel;
    // The store's app-details address; MoreeGamge adds "id=" and the package
    // identifier.
    std::string storeDetailsAddress;

    MainMenu();

    void Start() override;

    // ---- panels ----
    void ChangePanelPrefs(int value);
    void GoToNextPanel(GameObject* panel);
    Routine ChangeMenuPanel(Ref<GameObject> panel);
    void EnableCameraAfterDelay();
    void EnableCameraDelay();

    // ---- links, exit, cash ----
    void OpenLink(const std::string& url);
    void MoreeGamge();
    // The store address with the query key `id` set to `identifier`.
    static std::string StoreLink(std::string_view address, std::string_view identifier);
    void GameExit();
    void IncreaseCoins();
    // Writes the stored balance into every label of allCoinsTexts.
    void RefreshCoinsTexts();

    // ---- transitions ----
    void FadeAnimation();
    void DiagonalRectangleAnimation();
    void WipeAnimation();
    void RectangleGridAnimation();
    void TransitionPanelAnimation();
    void SpinWheelTransitionAnimation();
    Routine TransitionEffect(bool useFade, bool useDiagonalRectangle, bool useWipe, bool useRectangleGrid,
                             bool useTransitionPanel);
    Routine SpinWheelTransitionEffect();

    // ---- ads ----
    void SettingSaveADD();
    void Playadd();
    void Mode1ADD();
    void Mode2ADD();
    void no11();
    void ShowRectangleBanner(bool show);
    void ShowRectangleAfterDely();
    void RectangleShow();

protected:
    void SetMusicVolume(float volume) override;

private:
    void ShowOnboardingPanel();
    static void HideBottomLeftBanner();
    static Routine PlayOverlay(Ref<GameObject> in, Ref<GameObject> out);
};

}  // namespace fc
