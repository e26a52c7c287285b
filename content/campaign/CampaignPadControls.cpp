// The campaign HUD's buttons played with keys or a controller: each button
// answers its action (InputBindings, group "Truck") and shows the binding.
#include "content/campaign/CampaignBuild.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/InputBindings.h"
#include "engine/ui/ActionButtons.h"
#include "engine/ui/BindingLabel.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiNavigator.h"
#include "engine/ui/UiQuery.h"
#include "game/campaign/GameManager.h"
#include "kits/vehicle/VehicleHudControls.h"

#include <string>

namespace fc {
namespace {

Button* ButtonAt(GameObject* root, const std::string& path) {
    if (!root) return nullptr;
    Transform* t = root->transform()->Find(path);
    return t ? t->gameObject()->GetComponent<Button>() : nullptr;
}

// The speed buttons as one action: each press picks the next speed.
class SpeedCycle : public Behaviour {
public:
    int action = -1;
    std::vector<Ref<Button>> speeds;
    GameManager* gm = nullptr;

    void Update() override {
        if (!InputBindings::Down(action) || speeds.empty() || !gm) return;
        std::size_t current = 0;
        for (std::size_t i = 0; i < gm->speedSelectedImages.size(); ++i) {
            if (gm->speedSelectedImages[i] && gm->speedSelectedImages[i]->activeSelf()) current = i;
        }
        Button* next = speeds[(current + 1) % speeds.size()].get();
        if (next && next->gameObject()->activeInHierarchy() && next->IsInteractable()) next->onClick.Invoke();
    }
};

}  // namespace

void DefineCampaignActions() {
    VehicleHudControls::DefineActions();
    InputBindings::Define("Photo", "PHOTO MODE", "Truck", KeyCode::F, GamepadButton::Y);
    InputBindings::Define("Capture", "TAKE PHOTO", "Truck", KeyCode::E, GamepadButton::LeftShoulder);
    InputBindings::Define("Wipers", "WIPERS", "Truck", KeyCode::V, GamepadButton::X);
    InputBindings::Define("Speed", "SPEED", "Truck", KeyCode::G, GamepadButton::RightShoulder);
    InputBindings::Define("DriveControls", "TRUCK CONTROLS", "Truck", KeyCode::C, GamepadButton::Back);
    InputBindings::Define("TruckPause", "PAUSE", "Truck", KeyCode::Escape, GamepadButton::Start);
}

void BuildCampaignPadControls(CampaignBuild& b) {
    DefineCampaignActions();
    GameManager& gm = *b.gm;
    GameObject* hud = gm.UI.get();
    // On an object of its own: the HUDs it presses come and go with the modes.
    GameObject* controls = b.Group("PadControls", nullptr);
    auto* buttons = controls->AddComponent<ActionButtons>();
    auto bind = [&](Button* button, const char* action) {
        if (!button) return;
        const int index = InputBindings::Find(action);
        buttons->entries.push_back({index, button});
        BindingLabel::Add(button->gameObject(), index);
    };
    // The pause panel's RESUME first: while it is shown the pause action resumes.
    GameObject* panels = UiQuery::FindObject("PanelsCanvas", true);
    Button* resume = ButtonAt(panels, "PausePanel/Card/ResumeButton");
    if (!resume) resume = UiQuery::Find<Button>("ResumeButton", true);
    if (resume) buttons->entries.push_back({InputBindings::Find("TruckPause"), resume});
    bind(ButtonAt(hud, "HudCanvas/PauseButton"), "TruckPause");
    bind(ButtonAt(hud, "HudCanvas/WiperButton"), "Wipers");
    bind(ButtonAt(hud, "HudCanvas/ControlButton"), "DriveControls");
    if (gm.changeControllerBton) bind(gm.changeControllerBton->GetComponent<Button>(), "Photo");
    // The photo HUD's way back and its shutter.
    if (GameObject* back = UiQuery::FindObject("PhotoModeButton", true)) bind(back->GetComponent<Button>(), "Photo");
    if (GameObject* shutter = UiQuery::FindObject("CaptureButton", true)) bind(shutter->GetComponent<Button>(), "Capture");

    // The panels (instructions, toll, pause, results) on the d-pad and A; B resumes from the pause.
    if (panels) {
        auto* nav = panels->AddComponent<UiNavigator>();
        if (resume) {
            nav->cancels.push_back({UiQuery::FindObject("PausePanel", true), resume});
            nav->preferred.emplace_back(resume);
        }
        if (Button* ok = UiQuery::Find<Button>("InsOkButton", true)) nav->preferred.emplace_back(ok);
    }

    auto* speed = controls->AddComponent<SpeedCycle>();
    speed->gm = &gm;
    speed->action = InputBindings::Find("Speed");
    for (int i = 0; i < 3; ++i) {
        Button* s = ButtonAt(hud, "HudCanvas/SpeedButton" + std::to_string(i));
        if (!s) continue;
        speed->speeds.emplace_back(s);
        if (i == 1) BindingLabel::Add(s->gameObject(), speed->action);
    }
}

}  // namespace fc
