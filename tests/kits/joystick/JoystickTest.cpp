/*
 * Drives two on-screen sticks through injected touches and keys and checks the direction each
 * reports. The fixture builds a WASD stick at the bottom left and an arrow-key stick at the bottom
 * right, each a 200-unit disc with a knob inside. Tests push input into the shared InputSystem,
 * run frames so that the sticks can take it in, and only then read Direction and held. Since input
 * state is static, it is reset both before and after each test.
 */
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenSubsystems.h"
#include "kits/joystick/HudArt.h"
#include "kits/joystick/HudLayout.h"
#include "kits/joystick/Joystick.h"

#include <gtest/gtest.h>

namespace fc::test {
namespace {

class JoystickTest : public ::testing::Test {
protected:
    JoystickTest() {
        Screen::SetSize(1280, 720);
        InputSystem::Reset();
        InstallScreenSubsystems(engine, nullptr);
        Scene& scene = SceneManager::GetActiveScene();
        GameObject* canvas = HudLayout::Canvas(scene, "Controls");
        move = Stick(scene, canvas, "MoveJoystick", {0, 0}, {40, 40}, JoystickKeys::Wasd);
        look = Stick(scene, canvas, "LookJoystick", {1, 0}, {-40, 40}, JoystickKeys::Arrows);
        Frames(2);
    }
    ~JoystickTest() override {
        // Some tests end with a key or finger still down, which would otherwise steer the sticks
        // of the next test.
        InputSystem::Reset();
        Screen::Reset();
    }

    Joystick* Stick(Scene& scene, GameObject* canvas, const char* name, Vector2 anchor, Vector2 offset, JoystickKeys keys) {
        RectTransform* base = HudLayout::Box(scene, name, canvas, anchor, offset, {200, 200});
        HudLayout::Paint(base->gameObject(), Color(1, 1, 1, 0.3f), HudArt::Disc());
        RectTransform* knob = HudLayout::Box(scene, "Knob", base->gameObject(), {0.5f, 0.5f}, {0, 0}, {80, 80});
        // The knob lies over the middle of the base, where the tests press. Not being a raycast
        // target, it lets the touch reach the base, which carries the Joystick.
        HudLayout::Paint(knob->gameObject(), Color::white, HudArt::Disc())->raycastTarget = false;
        auto* stick = base->gameObject()->AddComponent<Joystick>();
        stick->handle = knob;
        stick->keys = keys;
        return stick;
    }

    Vector2 Centre(Joystick* stick) { return static_cast<RectTransform*>(stick->transform())->screenCenter(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(1.0f / 60.0f);
    }

    Engine engine;
    Joystick* move = nullptr;
    Joystick* look = nullptr;
};

TEST_F(JoystickTest, EachFollowsTheFingerThatPressedItBothAtOnce) {
    const Vector2 m = Centre(move);
    const Vector2 l = Centre(look);
    // Each finger id goes down on its own stick. From here on the id, not the position, decides
    // which stick a touch steers.
    InputSystem::InjectTouch(1, TouchPhase::Began, m.x, m.y);
    InputSystem::InjectTouch(2, TouchPhase::Began, l.x, l.y);
    Frames(2);
    // Full deflection is half the base width, 100 pixels. Moving 100 up therefore gives (0, 1),
    // and 50 to the left gives (-0.5, 0).
    InputSystem::InjectTouch(1, TouchPhase::Moved, m.x, m.y + 100);  // full up
    InputSystem::InjectTouch(2, TouchPhase::Moved, l.x - 50, l.y);   // half left
    Frames(2);
    EXPECT_NEAR(move->Direction().x, 0.0f, 1e-3f);
    EXPECT_NEAR(move->Direction().y, 1.0f, 1e-3f);
    EXPECT_NEAR(look->Direction().x, -0.5f, 1e-3f);
    EXPECT_NEAR(look->Direction().y, 0.0f, 1e-3f);
    // Finger 1 wanders over the other stick: it still steers its own.
    InputSystem::InjectTouch(1, TouchPhase::Moved, l.x + 300, l.y);
    Frames(2);
    // Finger 1 is now far beyond the move stick's rim, so the direction keeps length 1 and only
    // its angle follows. The look stick still reads -0.5 because finger 2 has not moved.
    EXPECT_NEAR(move->Direction().magnitude(), 1.0f, 1e-3f) << "clamped to the rim";
    EXPECT_NEAR(look->Direction().x, -0.5f, 1e-3f);
    InputSystem::InjectTouch(1, TouchPhase::Ended, l.x + 300, l.y);
    Frames(2);
    EXPECT_FALSE(move->held());
    EXPECT_EQ(move->Direction().magnitude(), 0.0f);
    EXPECT_TRUE(look->held());
    EXPECT_EQ(move->handle->anchoredPosition(), Vector2(0, 0)) << "the knob is back in the middle";
}

TEST_F(JoystickTest, KeysStandInOnADesktop) {
    InputSystem::PushKey(KeyCode::W, true);
    InputSystem::PushKey(KeyCode::LeftArrow, true);
    Frames(2);
    EXPECT_NEAR(move->Direction().y, 1.0f, 1e-3f);
    EXPECT_NEAR(move->Direction().x, 0.0f, 1e-3f);
    EXPECT_NEAR(look->Direction().x, -1.0f, 1e-3f);
    // W is still down, so the raw sum is (1, 1) with length 1.41; the stick has to bring that back
    // to 1.
    InputSystem::PushKey(KeyCode::D, true);
    Frames(2);
    EXPECT_NEAR(move->Direction().magnitude(), 1.0f, 1e-3f) << "diagonals are not faster";
}

TEST_F(JoystickTest, SwitchedOffItLetsGo) {
    const Vector2 m = Centre(move);
    InputSystem::InjectTouch(1, TouchPhase::Began, m.x, m.y);
    Frames(2);
    InputSystem::InjectTouch(1, TouchPhase::Moved, m.x + 80, m.y);
    Frames(2);
    // The finger is never lifted, so no Ended touch arrives. No frame runs before the checks
    // either, which means switching the object off and on must itself drop the finger and clear
    // the direction.
    move->gameObject()->SetActive(false);
    move->gameObject()->SetActive(true);
    EXPECT_FALSE(move->held());
    EXPECT_EQ(move->Direction().magnitude(), 0.0f);
}

}  // namespace
}  // namespace fc::test
