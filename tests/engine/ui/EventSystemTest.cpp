/*
 * Sends simulated touches, mouse events and queries into a UI scene and checks which object
 * receives them. Tests press, move and release at screen points, then compare click counters,
 * recorded event lists or the answers of the event system. The scene starts with one button, and
 * tests add overlays, canvases or probes above it to see how drawing order, canvas groups and
 * disabled parts change the result. Steps inside a test build on each other, so counters carry
 * over from one check to the next.
 */
#include "UiTestSupport.h"

#include "engine/input/Input.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiQuery.h"

namespace fc::test {
namespace {

// Writes every pointer event it gets, for checking who got what.
class PointerProbe : public Behaviour,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler {
public:
    // Entries hold the event name and pointer id in order of arrival, such as "down2" for finger
    // 2, so comparing the whole list checks order, finger and absence of extra events together.
    std::vector<std::string> events;
    void OnPointerDown(const PointerEventData& e) override { Add("down", e); }
    void OnPointerUp(const PointerEventData& e) override { Add("up", e); }
    void OnPointerClick(const PointerEventData& e) override { Add("click", e); }
    void OnBeginDrag(const PointerEventData& e) override { Add("beginDrag", e); }
    void OnDrag(const PointerEventData& e) override { Add("drag", e); }
    void OnEndDrag(const PointerEventData& e) override { Add("endDrag", e); }

private:
    void Add(const char* what, const PointerEventData& e) { events.push_back(what + std::to_string(e.pointerId)); }
};

// Gives the tests a canvas with a button covering x 100 to 300 and y 100 to 180. Points outside
// that area, such as (50, 50), miss it.
class EventSystemTest : public UiTest {
protected:
    EventSystemTest() {
        canvas = MakeCanvas();
        button = MakeButton("Play", canvas, 100, 100, 200, 80, &clicks);
    }
    GameObject* canvas = nullptr;
    Button* button = nullptr;
    // The button gets the address of this counter in the constructor. A test that taps several
    // times compares running totals, because nothing sets it back to zero in between.
    int clicks = 0;
    const Vector2 onButton{200, 140};
};

TEST_F(EventSystemTest, TapOnAButtonClicksItOnce) {
    Tap(onButton);
    EXPECT_EQ(clicks, 1);
    Tap({50, 50});
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, ClickNeedsTheReleaseOverTheSameButton) {
    int otherClicks = 0;
    MakeButton("Other", canvas, 400, 100, 200, 80, &otherClicks);
    Down(onButton);
    // This point lies on the other button, which covers x 400 to 600. The release therefore lands
    // on something clickable, yet neither button counts it because press and release hit different
    // ones.
    MoveTo({500, 140});
    Up({500, 140});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(otherClicks, 0);

    Down(onButton);
    MoveTo({600, 600});
    Up({600, 600});
    EXPECT_EQ(clicks, 0);

    // Leaving and coming back before the release still clicks (no drag handler took over).
    Down(onButton);
    MoveTo({150, 300});
    MoveTo({210, 130});
    Up({210, 130});
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, TopMostElementWins) {
    int coverClicks = 0;
    // Created later in the same parent: drawn later, on top.
    Button* cover = MakeButton("Cover", canvas, 150, 120, 100, 40, &coverClicks);
    // The cover spans x 150 to 250 and y 120 to 160, so this point is inside both buttons and the
    // drawing order alone decides who gets the tap.
    Tap({200, 140});
    EXPECT_EQ(coverClicks, 1);
    EXPECT_EQ(clicks, 0);

    // Moving the cover to the front of its siblings puts it underneath.
    cover->transform()->SetAsFirstSibling();
    Tap({200, 140});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(coverClicks, 1);

    // A canvas with a higher sortingOrder is above, whatever the creation order.
    GameObject* popup = MakeCanvas("Popup", 5);
    int popupClicks = 0;
    MakeButton("Ok", popup, 0, 0, 1280, 720, &popupClicks);
    // 10 beats the popup's 5, so the older canvas wins although the popup was made later. Going
    // back to 0 below hands the same point to the popup.
    canvas->GetComponent<Canvas>()->sortingOrder = 10;
    Tap({200, 140});
    EXPECT_EQ(clicks, 2);
    canvas->GetComponent<Canvas>()->sortingOrder = 0;
    Tap({200, 140});
    EXPECT_EQ(popupClicks, 1);
    EXPECT_EQ(clicks, 2);
}

// One combination of group settings and the clicks it should produce. Two zero counts mean that
// the overlay swallowed the tap without passing it on.
struct BlockCase {
    const char* label;
    float alpha;
    bool interactable;
    bool blocksRaycasts;
    int expectedOverlayClicks;
    int expectedButtonClicks;
};

class CanvasGroupTable : public EventSystemTest, public ::testing::WithParamInterface<BlockCase> {};

// An overlay panel with a button of its own covers the play button.
TEST_P(CanvasGroupTable, GroupsDecideWhatTheOverlayTakes) {
    const BlockCase& c = GetParam();
    // The overlay is created after the play button under the same parent, so it lies on top, and
    // its button covers the tapped point.
    GameObject* overlay = MakeBox("Overlay", canvas, 0, 0, 1280, 720);
    auto* group = overlay->AddComponent<CanvasGroup>();
    group->alpha = c.alpha;
    group->interactable = c.interactable;
    group->blocksRaycasts = c.blocksRaycasts;
    int overlayClicks = 0;
    MakeButton("Close", overlay, 0, 0, 1280, 720, &overlayClicks);
    Tap(onButton);
    EXPECT_EQ(overlayClicks, c.expectedOverlayClicks);
    EXPECT_EQ(clicks, c.expectedButtonClicks);
    // The query click must agree with the real tap on whether the play button can be reached. It
    // runs last, so the counts above come from the tap alone.
    EXPECT_EQ(UiQuery::Click(button->gameObject()), c.expectedButtonClicks == 1);
}

// Letting touches through depends on blocksRaycasts, not on alpha or interactable: with alpha 0
// the overlay still takes the click, and with interactable false it still keeps the click from the
// button below.
INSTANTIATE_TEST_SUITE_P(Groups, CanvasGroupTable,
                         ::testing::Values(BlockCase{"normal", 1.0f, true, true, 1, 0},
                                           BlockCase{"passThrough", 1.0f, true, false, 0, 1},
                                           BlockCase{"notInteractableStillBlocks", 1.0f, false, true, 0, 0},
                                           BlockCase{"invisibleStillBlocks", 0.0f, true, true, 1, 0},
                                           BlockCase{"invisiblePassThrough", 0.0f, false, false, 0, 1}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(EventSystemTest, NestedGroupsCombine) {
    GameObject* outer = MakeBox("Outer", canvas, 0, 0, 1280, 720);
    outer->AddComponent<CanvasGroup>()->interactable = false;
    GameObject* inner = MakeBox("Inner", outer, 0, 0, 1280, 720);
    inner->AddComponent<CanvasGroup>();
    int innerClicks = 0;
    Button* b = MakeButton("Deep", inner, 0, 0, 100, 100, &innerClicks);
    // The inner group allows interaction by itself, but a parent group that forbids it wins until
    // the inner one is told to ignore its parents.
    EXPECT_FALSE(b->IsInteractable());
    Tap({50, 50});
    EXPECT_EQ(innerClicks, 0);

    inner->GetComponent<CanvasGroup>()->ignoreParentGroups = true;
    EXPECT_TRUE(b->IsInteractable());
    Tap({50, 50});
    EXPECT_EQ(innerClicks, 1);

    outer->GetComponent<CanvasGroup>()->blocksRaycasts = false;
    // The inner group has to listen to its parents again, otherwise the outer blocksRaycasts
    // setting would not reach the button.
    inner->GetComponent<CanvasGroup>()->ignoreParentGroups = false;
    Tap({50, 50});  // the whole subtree lets touches through now
    EXPECT_EQ(innerClicks, 1);
}

TEST_F(EventSystemTest, InactiveDisabledOrNonTargetGraphicsTakeNothing) {
    GameObject* panel = MakeBox("Panel", canvas, 0, 0, 1280, 720);
    int coverClicks = 0;
    Button* cover = MakeButton("Cover", panel, 0, 0, 1280, 720, &coverClicks);
    Tap(onButton);
    EXPECT_EQ(coverClicks, 1);

    panel->SetActive(false);  // inactive parents hide their children
    Tap(onButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(coverClicks, 1);

    panel->SetActive(true);
    // The cover button stays active, but without a graphic that takes raycasts there is nothing to
    // hit, so the tap falls through to the play button.
    cover->GetComponent<Image>()->raycastTarget = false;
    Tap(onButton);
    EXPECT_EQ(clicks, 2);

    // The flag is restored first, so the next tap tests the disabled Image and nothing else.
    cover->GetComponent<Image>()->raycastTarget = true;
    cover->GetComponent<Image>()->SetEnabled(false);
    Tap(onButton);
    EXPECT_EQ(clicks, 3);

    // Switching off the canvas component takes the play button out of hit testing too, so the
    // count stays at 3.
    canvas->GetComponent<Canvas>()->SetEnabled(false);
    Tap(onButton);
    EXPECT_EQ(clicks, 3);
}

TEST_F(EventSystemTest, NonInteractableButtonIgnoresClicks) {
    button->SetInteractable(false);
    Tap(onButton);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Disabled);
    button->SetInteractable(true);
    Tap(onButton);
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, PressedTintWhileHeld) {
    Image* image = button->GetComponent<Image>();
    Down(onButton);
    EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Pressed);
    // The tint is compared as soon as Down returns, with no extra frames for a colour fade.
    EXPECT_EQ(image->tint(), button->colors.pressedColor);
    Up(onButton);
    EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Normal);
    EXPECT_EQ(image->tint(), button->colors.normalColor);
}

TEST_F(EventSystemTest, TouchStartedOnUIFlagLastsForTheWholeTouch) {
    Down(onButton, 0);
    Down({900, 500}, 1);  // a second finger on the 3D view
    EXPECT_TRUE(events().TouchStartedOnUI(0));
    EXPECT_FALSE(events().TouchStartedOnUI(1));
    EXPECT_TRUE(events().IsPointerOverGameObject(0));
    EXPECT_FALSE(events().IsPointerOverGameObject(1));

    // Dragging off the button does not change where the touch started.
    MoveTo({900, 100}, 0);
    MoveTo({200, 140}, 1);
    EXPECT_TRUE(events().TouchStartedOnUI(0));
    EXPECT_FALSE(events().IsPointerOverGameObject(0));
    EXPECT_FALSE(events().TouchStartedOnUI(1));
    EXPECT_TRUE(events().IsPointerOverGameObject(1));

    Up({900, 100}, 0);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(events().TouchStartedOnUI(0));  // still answered in the Ended frame
    // One more frame after Ended the touch is over, and id 0 must no longer report the old start.
    Frame();
    EXPECT_FALSE(events().TouchStartedOnUI(0));
}

TEST_F(EventSystemTest, MouseDrivesTheSameHitTesting) {
    InputSystem::PushMouseButton(0, true, onButton.x, onButton.y);
    Frame();
    // A press of mouse button 0 is answered under pointer id 0, like a first finger.
    EXPECT_TRUE(events().TouchStartedOnUI(0));
    InputSystem::PushMouseButton(0, false, onButton.x, onButton.y);
    Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(events().IsPointerOverGameObject());  // the mouse pointer itself
    InputSystem::PushMouseMotion(900, 600);
    Frame();
    EXPECT_FALSE(events().IsPointerOverGameObject());
}

TEST_F(EventSystemTest, HeldButtonsGetDownAndUpPerFinger) {
    // The probe covers x 1000 to 1150, well away from the play button, so the two fingers work on
    // separate targets.
    PointerProbe* fire = MakeImage("Fire", canvas, 1000, 100, 150, 150)->gameObject()->AddComponent<PointerProbe>();
    Down({1075, 175}, 2);
    Down(onButton, 0);
    Up(onButton, 0);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(fire->events, (std::vector<std::string>{"down2"}));  // still held
    Up({1075, 175}, 2);
    EXPECT_EQ(fire->events, (std::vector<std::string>{"down2", "up2", "click2"}));
}

TEST_F(EventSystemTest, EventsBubbleToTheFirstParentThatTakesThem) {
    GameObject* card = MakeBox("Card", canvas, 500, 300, 300, 200);
    PointerProbe* probe = card->AddComponent<PointerProbe>();
    MakeImage("Picture", card, 10, 10, 100, 100);  // a plain graphic child
    // The press hits the picture, which covers x 510 to 610 and y 310 to 410. It has no handlers,
    // so the events go up to the card.
    Down({560, 360});
    MoveTo({600, 360});  // past the drag threshold
    MoveTo({620, 360});
    Up({620, 360});
    // The first move gives both beginDrag and drag, the second gives another drag. The release
    // brings up before endDrag and no click, because the gesture had become a drag.
    EXPECT_EQ(probe->events, (std::vector<std::string>{"down0", "beginDrag0", "drag0", "drag0", "up0", "endDrag0"}));
}

TEST_F(EventSystemTest, DragInAScrollRectCancelsTheButtonUnderTheFinger) {
    GameObject* list = MakeBox("List", canvas, 500, 100, 300, 400);
    list->AddComponent<Image>();
    auto* scroll = list->AddComponent<ScrollRect>();
    GameObject* content = MakeBox("Content", list, 0, 0, 300, 800);
    scroll->SetContent(Rt(content));
    int itemClicks = 0;
    // The item covers x 500 to 800 and y 400 to 500 on screen, so (650, 450) is its centre.
    MakeButton("Item", content, 0, 300, 300, 100, &itemClicks);
    Tap({650, 450});
    EXPECT_EQ(itemClicks, 1);
    Down({650, 450});
    MoveTo({650, 430});  // the drag starts here
    MoveTo({650, 400});
    Up({650, 400});
    // The tap above proved that the item can be clicked, so the unchanged count comes from the
    // drag, which the ScrollRect took over.
    EXPECT_EQ(itemClicks, 1);
    EXPECT_LT(Rt(content)->anchoredPosition().y, 0.0f);  // the finger pulled the list down
}

TEST_F(EventSystemTest, SimulatedClicksUseTheSameHitTesting) {
    EXPECT_EQ(events().SimulateClick(onButton), button->gameObject());
    EXPECT_EQ(clicks, 1);
    GameObject* blocker = MakeImage("Blocker", canvas, 0, 0, 1280, 720)->gameObject();
    // The blocker is hit but has no click handler. SimulateClick returns the object that took the
    // click, here none, while RaycastTopmost returns the object that was hit.
    EXPECT_EQ(events().SimulateClick(onButton), nullptr);
    EXPECT_EQ(events().RaycastTopmost(onButton), blocker);
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, UiQueryFindsByNameOrPath) {
    GameObject* panel = MakeBox("Settings", canvas, 0, 0, 500, 500);
    Button* back = MakeButton("Back", panel, 0, 0, 50, 50);
    GameObject* shop = MakeBox("Shop", canvas, 0, 0, 500, 500);
    Button* shopBack = MakeButton("Back", shop, 0, 0, 50, 50);
    EXPECT_EQ(UiQuery::FindButton("Play"), button);
    EXPECT_EQ(UiQuery::FindButton("Canvas/Play"), button);
    EXPECT_EQ(UiQuery::FindButton("Back"), back);  // first created
    // A path may start below the root: "Shop/Back" matches the end of "Canvas/Shop/Back" and tells
    // the two Back buttons apart.
    EXPECT_EQ(UiQuery::FindButton("Shop/Back"), shopBack);
    EXPECT_EQ(UiQuery::FindButton("Canvas/Shop/Back"), shopBack);
    EXPECT_EQ(UiQuery::FindButton("Other/Back"), nullptr);
    EXPECT_EQ(UiQuery::FindButton(""), nullptr);
    panel->SetActive(false);
    EXPECT_EQ(UiQuery::FindButton("Back"), shopBack);  // active objects first
    // Passing true lets the search return objects under an inactive parent, such as this one in
    // the panel switched off above.
    EXPECT_EQ(UiQuery::Find<Button>("Settings/Back", true), back);
    const auto centre = UiQuery::ScreenCenter(button->gameObject());
    ASSERT_TRUE(centre.has_value());
    EXPECT_EQ(*centre, Vector2(200, 140));
}

TEST_F(EventSystemTest, DestroyingThePressedButtonMidTouchIsSafe) {
    Down(onButton);
    Object::Destroy(button->gameObject());
    // The frame runs between press and release, so Up arrives when the pressed button is already
    // gone.
    Frame();
    Up(onButton);
    EXPECT_EQ(clicks, 0);
}

}  // namespace
}  // namespace fc::test
