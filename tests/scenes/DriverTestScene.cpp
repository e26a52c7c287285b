/*
 * Builds two small scenes for the script driver's tests. In the first, one behaviour toggles a
 * lamp and counts the toggles in the prefs, while another moves on to the second scene, whose
 * single object shows that the move happened.
 */
#include "tests/scenes/DriverTestScene.h"

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/PlayerPrefs.h"

namespace fc {
namespace {

// Switches the lamp every second and counts the switches in "LampSwitches".
class LampSwitch : public Behaviour {
public:
    // Assigned after the component has been added. The registered method reads it at each call, so
    // it need not be set when Awake runs.
    GameObject* lamp = nullptr;

    void Awake() override {
        // Registered in Awake so that the name is known when Start hands it to InvokeRepeating.
        RegisterMethod("Switch", [this] {
            if (lamp) lamp->SetActive(!lamp->activeSelf());
            // Adds to the stored value, so a count left by an earlier run carries on. It also
            // counts when there is no lamp.
            PlayerPrefs::SetInt("LampSwitches", PlayerPrefs::GetInt("LampSwitches") + 1);
        });
    }
    void Start() override { InvokeRepeating("Switch", 1.0f, 1.0f); }
};

// Loads the next scene after three seconds of game time.
class MoveOn : public Behaviour {
public:
    void Start() override {
        Invoke("MoveOn", 3.0f, [] { SceneManager::LoadScene("DriverTestNext"); });
    }
};

}  // namespace

void BuildDriverTestScene(Scene& scene) {
    GameObject* root = scene.CreateGameObject("Root");
    GameObject* lamp = scene.CreateGameObject("Lamp", root);
    GameObject* panel = scene.CreateGameObject("Panel", root);
    GameObject* hidden = scene.CreateGameObject("Hidden", panel);
    hidden->SetActive(false);
    root->AddComponent<LampSwitch>()->lamp = lamp;
    root->AddComponent<MoveOn>();
}

void BuildDriverTestNextScene(Scene& scene) { scene.CreateGameObject("Arrived"); }

void RegisterDriverTestScenes() {
    // These names are what LoadScene looks up, and MoveOn relies on the second one.
    SceneManager::RegisterScene("DriverTest", BuildDriverTestScene);
    SceneManager::RegisterScene("DriverTestNext", BuildDriverTestNextScene);
}

}  // namespace fc
