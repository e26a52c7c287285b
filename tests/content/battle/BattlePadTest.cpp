// A battle played with a controller only (the scripted one, no device): the
// right stick aims through the drag's smoothing, the right trigger fires,
// the buttons press the HUD's.
#include "content/battle/BattleScene.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/ScriptedGamepad.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/platform/LogCapture.h"
#include "engine/platform/MemoryPrefsStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiQuery.h"
#include "game/battle/CameraDragController.h"
#include "game/battle/FirstPersonController.h"
#include "game/battle/Health.h"
#include "game/battle/Manager.h"
#include "game/shell/LevelSelectionWorldWar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace fc {
namespace {

// Steps a real battle scene in fixed slices of time and checks what scripted stick, trigger and
// button values do to it. The fixture loads the scene and connects the pad; a test then sets an
// input and calls Run, so the engine has frames in which to act on it. Aiming is a closed loop:
// ask the drag controller how far off the target is, turn that into a stick deflection, run one
// frame, ask again. The preferences, Manager::Instance, the level number and the time scale are
// static and outlive a fixture, so they are reset around the tests.
constexpr float dt = 0.02f;

class BattlePadTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so the engine already exists when the scene
    // loads. The pad connects after two frames, to a battle that has started without one.
    BattlePadTest() {
        PlayerPrefs::UseStore(std::make_unique<MemoryPrefsStore>());
        Manager::Instance = nullptr;
        SceneManager::RegisterScene("Battle", BuildBattleScene);
        SceneManager::RegisterScene("MainMenu", [](Scene& scene) { scene.CreateGameObject("Menu"); });
        LevelSelectionWorldWar::LevelNo = 0;
        SceneManager::LoadScene("Battle");
        Run(2);
        ScriptedGamepad::Connect();
    }
    // The static time scale would carry over into the next test if this one ended with it changed.
    ~BattlePadTest() override {
        LevelSelectionWorldWar::LevelNo = 0;
        Time::timeScale = 1.0f;
        PlayerPrefs::UseStore(std::make_unique<MemoryPrefsStore>());
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) engine.Frame(dt);
    }
    // Takes the first enabled solid collider's centre; without one it falls back to the object's
    // own position.
    static Vector3 AimPoint(const GameObject& go) {
        for (Collider* c : go.GetComponentsInChildren<Collider>())
            if (c->enabled() && !c->isTrigger()) return c->bounds().center;
        return go.transform()->position();
    }
    // Skips the dead and anything without Health, and returns null when nobody is left. On equal
    // distances the first one found stays.
    GameObject* NearestEnemy() const {
        const Vector3 from = GameObject::FindWithTag("Player")->transform()->position();
        std::vector<GameObject*> enemies;
        GameObject::FindGameObjectsWithTag("Enemy", enemies);
        GameObject* best = nullptr;
        for (GameObject* go : enemies) {
            const Health* h = go->GetComponent<Health>();
            if (!h || h->isDead) continue;
            if (!best || Vector3::Distance(from, go->transform()->position()) <
                             Vector3::Distance(from, best->transform()->position()))
                best = go;
        }
        return best;
    }

    // Declared before the engine, so it is built first and destroyed last.
    LogCapture logs;
    Engine engine;
};

TEST_F(BattlePadTest, TheRightStickAimsAndTheRightTriggerHitsTheTarget) {
    UiQuery::FindButton("SkipIntroButton")->onClick.Invoke();
    // 150 frames of 0.02 s are 3 s of battle.
    Run(150);  // the first wave comes up
    auto* fps = GameObject::FindObjectOfType<FirstPersonController>();
    ASSERT_NE(fps, nullptr);
    CameraDragController* look = fps->dragController.get();
    ASSERT_NE(look, nullptr);
    GameObject* enemy = NearestEnemy();
    ASSERT_NE(enemy, nullptr);
    Health* health = enemy->GetComponent<Health>();
    const float before = health->currentHealth;
    const Vector2 startRotation = look->targetRotation;

    // A player's thumb: the stick towards the target, easing off near it.
    int steady = 0;
    // Ten frames in a row must be close, so sweeping across the target does not count. The limit
    // is 400 frames, or 8 s.
    for (int frame = 0; frame < 400 && steady < 10; ++frame) {
        const Vector2 move = look->DragTowards(AimPoint(*enemy));
        const float size = move.magnitude();
        // This branch also keeps a zero size out of the divisions below.
        if (size < 6.0f) {
            ++steady;
            ScriptedGamepad::SetAxis(GamepadAxis::RightX, 0.0f);
            ScriptedGamepad::SetAxis(GamepadAxis::RightY, 0.0f);
        } else {
            steady = 0;
            // The push grows with distance: 0.33 at size 6, full from 140. A move of (30, 40) has
            // size 50 and push 0.55, giving axes of 0.33 and 0.44.
            const float push = Mathf::Clamp(0.3f + size / 200.0f, 0.0f, 1.0f);
            ScriptedGamepad::SetAxis(GamepadAxis::RightX, move.x / size * push);
            ScriptedGamepad::SetAxis(GamepadAxis::RightY, move.y / size * push);
        }
        Run(1);
    }
    ASSERT_GE(steady, 10) << "the stick never settled on " << enemy->name();
    EXPECT_NE(look->targetRotation.x, startRotation.x);
    // The view itself follows through the drag's smoothing.
    EXPECT_NEAR(look->currentRotation.x, look->targetRotation.x, 1.0f);

    ScriptedGamepad::SetAxis(GamepadAxis::RightTrigger, 1.0f);
    // Ends at the first loss of health, or after 3 s without a hit.
    for (int frame = 0; frame < 150 && health->currentHealth >= before; ++frame) {
        const Vector2 move = look->DragTowards(AimPoint(*enemy));  // it may walk: keep on it
        const float size = move.magnitude();
        ScriptedGamepad::SetAxis(GamepadAxis::RightX, size < 6.0f ? 0.0f : move.x / size * 0.4f);
        ScriptedGamepad::SetAxis(GamepadAxis::RightY, size < 6.0f ? 0.0f : move.y / size * 0.4f);
        Run(1);
    }
    ScriptedGamepad::SetAxis(GamepadAxis::RightTrigger, 0.0f);
    Run(2);
    EXPECT_LT(health->currentHealth, before) << enemy->name() << " was not hit";
}

TEST_F(BattlePadTest, ControllerButtonsPressTheirHudButtons) {
    UiQuery::FindButton("SkipIntroButton")->onClick.Invoke();
    Run(5);
    GameObject* on = UiQuery::FindObject("AutoFireOn", true);
    ASSERT_NE(on, nullptr);
    // Read first, so the test asks for a flip and works from either starting state.
    const bool wasOn = on->activeSelf();
    ScriptedGamepad::Tap(GamepadButton::Y);  // auto fire
    Run(2);
    EXPECT_NE(on->activeSelf(), wasOn);
    // Start pauses and, on the pause panel, resumes: one press, one change.
    ScriptedGamepad::Tap(GamepadButton::Start);
    Run(2);
    EXPECT_TRUE(GameObject::Find("PausePanel"));
    // A press handled twice would pause and resume at once, and the check before this one would
    // find no panel.
    ScriptedGamepad::Tap(GamepadButton::Start);
    Run(2);
    EXPECT_FALSE(GameObject::Find("PausePanel"));
    EXPECT_EQ(UiQuery::FindText("ReloadButton/Key")->text(), "R / X");
}

}  // namespace
}  // namespace fc
