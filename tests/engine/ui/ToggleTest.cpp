/*
 * These tests drive toggles, a toggle group and an event trigger with injected touches and read
 * back their state and events. The fixture puts everything on one unscaled canvas, so element
 * positions and touch points are both screen pixels. The touch helpers run the frames that deliver
 * each touch, so state can be checked as soon as they return.
 */
#include "UiTestSupport.h"

#include "engine/ui/EventTrigger.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

namespace fc::test {
namespace {

class ToggleTest : public UiTest {
protected:
    ToggleTest() { canvas = MakeCanvas(); }
    Toggle* MakeToggle(std::string_view name, float x, ToggleGroup* group = nullptr) {
        GameObject* go = MakeBox(name, canvas, x, 0, 50, 50);
        go->AddComponent<Image>();
        Toggle* t = go->AddComponent<Toggle>();
        Image* check = MakeImage(std::string(name) + "Check", go, 10, 10, 30, 30);
        // The check mark covers 10 to 40 of the 50-unit box, so a tap at (25, 25) lands on it as
        // well. Not being a raycast target, it leaves the hit to the box's own image.
        check->raycastTarget = false;
        t->SetGraphic(check);
        if (group) t->SetGroup(group);
        return t;
    }
    GameObject* canvas = nullptr;
};

TEST_F(ToggleTest, ClickFlipsAndShowsTheCheckMark) {
    Toggle* music = MakeToggle("Music", 0);
    std::vector<bool> seen;
    music->onValueChanged.AddListener([&seen](bool on) { seen.push_back(on); });
    EXPECT_FALSE(music->graphic()->enabled());
    Tap({25, 25});
    EXPECT_TRUE(music->isOn());
    EXPECT_TRUE(music->graphic()->enabled());
    Tap({25, 25});
    EXPECT_FALSE(music->isOn());
    // Neither call may add to the list: the first changes the value silently, and the second sets
    // the value it already has.
    music->SetIsOnWithoutNotify(true);
    music->SetIsOn(true);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST_F(ToggleTest, GroupKeepsExactlyOneOn) {
    auto* group = canvas->AddComponent<ToggleGroup>();
    Toggle* wheel = MakeToggle("Wheel", 0, group);
    Toggle* buttons = MakeToggle("Buttons", 100, group);
    Toggle* tilt = MakeToggle("Tilt", 200, group);
    wheel->SetIsOn(true);
    // x = 225 lies in Tilt's box, which spans 200 to 250.
    Tap({225, 25});
    EXPECT_TRUE(tilt->isOn());
    EXPECT_FALSE(wheel->isOn());
    EXPECT_FALSE(buttons->isOn());
    Tap({225, 25});  // the one that is on cannot be clicked off
    EXPECT_TRUE(tilt->isOn());
    group->allowSwitchOff = true;
    Tap({225, 25});
    EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(ToggleTest, EventTriggerReportsHeldPresses) {
    GameObject* fire = MakeImage("Fire", canvas, 1000, 100, 150, 150)->gameObject();
    auto* trigger = fire->AddComponent<EventTrigger>();
    int held = 0;
    trigger->onPointerDown.AddListener([&held](const PointerEventData&) { ++held; });
    trigger->onPointerUp.AddListener([&held](const PointerEventData&) { --held; });
    // (1050, 150) is inside the image, which spans 1000 to 1150 by 100 to 250; x = 600 further
    // down is well outside it.
    Down({1050, 150}, 3);
    EXPECT_EQ(held, 1);
    MoveTo({600, 150}, 3);  // sliding off keeps the press until release
    EXPECT_EQ(held, 1);
    Up({600, 150}, 3);
    EXPECT_EQ(held, 0);
}

}  // namespace
}  // namespace fc::test
