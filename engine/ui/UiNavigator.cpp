/*
 * Lets a gamepad move a focus frame between buttons and press them. Update clears the focus on
 * touch, turns the held direction into steps, and on a step, press or back input has Collect list
 * the usable buttons. Move, FirstFocus and Neighbour choose from that list, so Collect must run
 * before them. A single frame object marks the focus: Focus puts it under the chosen button or
 * hides it.
 */
#include "engine/ui/UiNavigator.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace fc {
namespace {

constexpr float stickThreshold = 0.5f;
// The frame stands 6 units outside the button and the white bars take the outer 5, which leaves a
// gap of 1.
constexpr float frameInset = 6.0f;
constexpr float frameWidth = 5.0f;
// White with a dark rim, so it shows on the gold, red and green buttons alike.
const Color frameColor{1.0f, 1.0f, 1.0f, 1.0f};
const Color rimColor{0.05f, 0.05f, 0.03f, 0.85f};

// One bar of the frame, along an edge of its parent.
void Bar(GameObject* frame, const char* name, Vector2 anchorMin, Vector2 anchorMax, Vector2 offsetMin, Vector2 offsetMax,
         const Color& color = frameColor) {
    GameObject* go = frame->scene()->CreateGameObject<RectTransform>(name, frame);
    auto* rect = go->GetComponent<RectTransform>();
    rect->SetAnchorMin(anchorMin);
    rect->SetAnchorMax(anchorMax);
    rect->SetOffsetMin(offsetMin);
    rect->SetOffsetMax(offsetMax);
    auto* image = go->AddComponent<Image>();
    image->SetColor(color);
    // The frame must not take touches meant for what lies under it.
    image->raycastTarget = false;
}

}  // namespace

void UiNavigator::Awake() { EnsureFrame(); }

void UiNavigator::EnsureFrame() {
    // Does nothing while a frame exists, so Awake and Focus can both call it.
    if (frame) return;
    GameObject* go = gameObject()->scene()->CreateGameObject<RectTransform>("PadFocus", gameObject());
    auto* rect = go->GetComponent<RectTransform>();
    // Anchored to all four corners, so the frame takes the size of whichever button it is put
    // under, plus the inset.
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    rect->SetOffsetMin({-frameInset, -frameInset});
    rect->SetOffsetMax({frameInset, frameInset});
    // The rim first (drawn under), one unit outside the white bars.
    Bar(go, "RimTop", {0, 1}, {1, 1}, {-2, -frameWidth - 2}, {2, 2}, rimColor);
    // The rim spans -2..7 where the white bar spans 0..5, so it shows on both sides of it.
    Bar(go, "RimBottom", {0, 0}, {1, 0}, {-2, -2}, {2, frameWidth + 2}, rimColor);
    Bar(go, "RimLeft", {0, 0}, {0, 1}, {-2, -2}, {frameWidth + 2, 2}, rimColor);
    Bar(go, "RimRight", {1, 0}, {1, 1}, {-frameWidth - 2, -2}, {2, 2}, rimColor);
    Bar(go, "Top", {0, 1}, {1, 1}, {0, -frameWidth}, {0, 0});
    Bar(go, "Bottom", {0, 0}, {1, 0}, {0, 0}, {0, frameWidth});
    Bar(go, "Left", {0, 0}, {0, 1}, {0, 0}, {frameWidth, 0});
    Bar(go, "Right", {1, 0}, {1, 1}, {-frameWidth, 0}, {0, 0});
    go->SetActive(false);
    frame = go;
}

void UiNavigator::OnDisable() { Focus(nullptr); }

void UiNavigator::Focus(Button* button) {
    focus = button;
    EnsureFrame();
    GameObject* go = frame.get();
    if (!button) {
        // Hiding is enough; the frame stays under its last parent until the next focus.
        if (go->activeSelf()) go->SetActive(false);
        return;
    }
    // A child of the button, drawn last: over its caption, and hidden with it.
    go->transform()->SetParent(button->transform(), false);
    go->transform()->SetAsLastSibling();
    if (!go->activeSelf()) go->SetActive(true);
}

bool UiNavigator::Usable(Button* button) const {
    if (!button || !button->isActiveAndEnabled() || !button->IsInteractable()) return false;
    auto* rect = dynamic_cast<RectTransform*>(button->transform());
    if (!rect) return false;
    EventSystem* events = EventSystem::current();
    // With no event system there is nothing to hit-test, so the state checks above decide.
    if (!events) return true;
    // What a finger would hit at its centre: the button itself or a part of it.
    GameObject* top = events->RaycastTopmost(rect->screenCenter());
    // A button whose centre is covered by something else, such as a dialog, does not count, so the
    // pad cannot press what a finger could not reach.
    return top && (top == button->gameObject() || top->transform()->IsChildOf(button->transform()));
}

void UiNavigator::Collect() {
    candidates.clear();  // the query appends
    gameObject()->GetComponentsInChildren<Button>(candidates);
    std::erase_if(candidates, [this](Button* b) { return !Usable(b); });
}

Button* UiNavigator::FirstFocus() {
    // Preferred buttons are tried in list order and tested directly, without looking at
    // candidates.
    for (const Ref<Button>& b : preferred) {
        if (Usable(b.get())) return b.get();
    }
    // Else the one at the top left, as a reader starts.
    Button* best = nullptr;
    float bestScore = 0.0f;
    for (Button* b : candidates) {
        const Vector2 c = static_cast<RectTransform*>(b->transform())->screenCenter();
        // The lowest score wins, and height counts double. A button at (100, 500) scores -900 and
        // beats one at (50, 400) with -750.
        const float score = c.x - c.y * 2.0f;
        if (!best || score < bestScore) {
            best = b;
            bestScore = score;
        }
    }
    // Null when there are no candidates; Focus then hides the frame.
    return best;
}

Button* UiNavigator::Neighbour(Vector2 direction) {
    Button* current = focus.get();
    // Needs a live focus on a RectTransform. Move makes sure of both by calling Usable first.
    const Vector2 from = static_cast<RectTransform*>(current->transform())->screenCenter();
    Button* best = nullptr;
    float bestScore = 0.0f;
    for (Button* b : candidates) {
        if (b == current) continue;
        const Vector2 d = static_cast<RectTransform*>(b->transform())->screenCenter() - from;
        // Direction has length 1, so along is the distance ahead and across the distance off the
        // line.
        const float along = d.x * direction.x + d.y * direction.y;
        const float across = std::fabs(d.x * direction.y - d.y * direction.x);
        // Ahead and within about 60 degrees of the direction; off-line ones cost more.
        if (along <= 1.0f || across > along * 1.8f) continue;
        // Going right, a button 100 ahead and 30 off the line scores 160 and loses to one 140
        // straight ahead.
        const float score = along + across * 2.0f;
        if (!best || score < bestScore) {
            best = b;
            bestScore = score;
        }
    }
    return best;
}

Vector2 UiNavigator::HeldDirection() const {
    Vector2 d;
    if (Input::GetPadButton(GamepadButton::DpadUp)) d.y += 1.0f;
    if (Input::GetPadButton(GamepadButton::DpadDown)) d.y -= 1.0f;
    if (Input::GetPadButton(GamepadButton::DpadLeft)) d.x -= 1.0f;
    if (Input::GetPadButton(GamepadButton::DpadRight)) d.x += 1.0f;
    // The stick is read just when the d-pad gives no direction; opposite d-pad buttons cancel out
    // and count as none.
    if (d.x == 0.0f && d.y == 0.0f) {
        const float x = Input::GetPadAxis(GamepadAxis::LeftX), y = Input::GetPadAxis(GamepadAxis::LeftY);
        // The stick picks its stronger axis, so a slightly diagonal push goes straight.
        if (std::fabs(x) >= stickThreshold && std::fabs(x) >= std::fabs(y)) d.x = x > 0 ? 1.0f : -1.0f;
        else if (std::fabs(y) >= stickThreshold) d.y = y > 0 ? 1.0f : -1.0f;
    }
    if (d.x != 0.0f && d.y != 0.0f) d.y = 0.0f;  // the d-pad's diagonals go sideways
    return d;
}

void UiNavigator::Move(Vector2 direction) {
    // Without a usable focus the first step only shows where the focus starts and does not move on
    // from there.
    if (!Usable(focus.get())) {
        Focus(FirstFocus());
        return;
    }
    // With no neighbour that way, the focus stays where it is.
    if (Button* next = Neighbour(direction)) Focus(next);
}

bool UiNavigator::Cancel() {
    // The first entry whose panel is active decides, so the list must hold panels that open on top
    // before those beneath. The word struct is needed because the method has the same name as the
    // type.
    for (const struct Cancel& c : cancels) {
        if (!c.panel || !c.panel->activeInHierarchy()) continue;
        Button* back = c.button.get();
        if (!Usable(back)) return false;  // its way back is not open now (a transition runs)
        back->onClick.Invoke();
        return true;
    }
    return false;
}

void UiNavigator::Update() {
    // A finger on the screen hands the menu back to touch.
    for (const Touch& t : Input::touches()) {
        if (t.phase == TouchPhase::Began && focus) Focus(nullptr);
    }
    // Done before the pause check, so the frame also leaves a disabled button while paused.
    if (focus && !focus->isActiveAndEnabled()) Focus(nullptr);
    if (paused) {
        // Forgetting the direction makes one still held after the pause count as new, and it steps
        // at once.
        heldDirection = Vector2::zero;
        return;
    }

    const Vector2 direction = HeldDirection();
    bool step = false;
    // Unscaled, so the repeat rate does not follow the game's time scale.
    const float dt = Time::unscaledDeltaTime;
    if (direction.x != heldDirection.x || direction.y != heldDirection.y) {
        heldDirection = direction;
        heldFor = 0.0f;
        nextRepeat = repeatDelay;
        // A new direction steps at once; letting go just resets the timer.
        step = direction.x != 0.0f || direction.y != 0.0f;
    } else if (direction.x != 0.0f || direction.y != 0.0f) {
        heldFor += dt;
        if (heldFor >= nextRepeat) {
            // Added to the old mark, not to heldFor, so late frames do not shift the rhythm. A
            // delay of 0.4 and an interval of 0.1 give repeats at 0.4, 0.5 and 0.6, with at most
            // one step per frame.
            nextRepeat += repeatInterval;
            step = true;
        }
    }
    const bool press = Input::GetPadButtonDown(GamepadButton::A);
    const bool back = Input::GetPadButtonDown(GamepadButton::B) || Input::GetKeyDown(KeyCode::Escape);
    // Collect hit-tests the buttons it finds, so frames without input stop here.
    if (!step && !press && !back) return;

    Collect();
    // The listener may have changed which panels are open, so the candidates are no longer used
    // after it. If nothing was cancelled, a step or press in the same frame still counts.
    if (back && Cancel()) return;
    if (step) Move(direction);
    if (!press) return;
    // Tested after Move, so a press in the same frame as a step acts on the new focus. With none
    // usable, the press just shows the frame.
    if (!Usable(focus.get())) {
        Focus(FirstFocus());
        return;
    }
    focus->onClick.Invoke();
}

}  // namespace fc
