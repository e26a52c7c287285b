/*
 * Carries each finger through press, move and release, and turns what lies under it into handler
 * calls. OnFrameBegin drops the pointers released earlier, refreshes the layout and draw list,
 * then feeds the touches to Press, Move and Release. These share one PointerEventData per finger,
 * whose press, drag and enter targets decide who gets the later events. SimulateClick runs the
 * same Press and Release on a local pointer that stays out of the list.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutRebuilder.h"

#include <algorithm>

namespace fc {
namespace {

GameObject* ParentOf(const GameObject* go) {
    const Transform* p = go->transform()->parent();
    return p ? p->gameObject() : nullptr;
}

bool Takes(const Component* c) {
    // A Behaviour has its own enabled state; for other components the object's active state
    // decides.
    if (const auto* b = dynamic_cast<const Behaviour*>(c)) return b->isActiveAndEnabled();
    return c->gameObject()->activeInHierarchy();
}

template <typename I>
bool HasHandler(const GameObject* go) {
    for (int i = 0; i < go->componentCount(); ++i) {
        const Component* c = go->GetComponentAt(i);
        if (dynamic_cast<const I*>(c) && Takes(c)) return true;
    }
    return false;
}

// The object, from `go` up through its parents, that takes event I.
template <typename I>
GameObject* HandlerOf(GameObject* go) {
    for (; go; go = ParentOf(go)) {
        if (HasHandler<I>(go)) return go;
    }
    return nullptr;
}

// Calls every component of `go` taking event I. A handler may add or remove
// components or deactivate the object; the index walk and the re-check cope.
template <typename I, typename F>
bool Execute(GameObject* go, F&& call) {
    if (!go) return false;
    bool any = false;
    for (int i = 0; i < go->componentCount(); ++i) {
        Component* c = go->GetComponentAt(i);
        auto* handler = dynamic_cast<I*>(c);
        if (!handler || !Takes(c)) continue;
        call(*handler);
        any = true;
    }
    return any;
}

bool IsSelfOrAncestor(const GameObject* candidate, const GameObject* of) {
    // An object counts as its own ancestor. A null `of` gives false, which lets UpdateEnter walk
    // all the way to the root when there is no other object.
    for (const GameObject* go = of; go; go = ParentOf(go)) {
        if (go == candidate) return true;
    }
    return false;
}

}  // namespace

EventSystem* EventSystem::current() {
    Engine* engine = Engine::Current();
    return engine ? engine->GetOrAddSubsystem<EventSystem>() : nullptr;
}

void EventSystem::RefreshLayout() {
    // The order matters: layout works within the root sizes, and the draw list is built from the
    // rects that layout leaves behind. Hit-testing reads that list.
    Canvas::UpdateAllRoots();
    LayoutRebuilder::Run();
    drawList.Build();
}

GameObject* EventSystem::Hit(const Vector2& screenPoint) const {
    const Graphic* g = drawList.Raycast(screenPoint);
    return g ? g->gameObject() : nullptr;
}

void EventSystem::OnFrameBegin() {
    // Done before new pointers are added: TouchStartedOnUI answers from the first entry with the
    // id, so an old entry would speak for a new touch that reuses it.
    std::erase_if(pointers, [](const Pointer& p) { return p.released; });
    RefreshLayout();
    for (Pointer& p : pointers) p.seen = false;
    for (const Touch& touch : Input::touches()) {
        Pointer* p = Find(touch.fingerId);
        if (touch.phase == TouchPhase::Began || !p) {
            if (!p) {
                pointers.push_back({});
                p = &pointers.back();
            }
            p->data.pointerId = touch.fingerId;
            p->seen = true;
            Press(*p, touch.position);
            // A touch that began before this system existed still ends normally.
            if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled)
                Release(*p, touch.position, touch.phase == TouchPhase::Canceled);
            continue;
        }
        p->seen = true;
        if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) {
            // The last move delivers the remaining drag distance and the enter and exit events at
            // the final position before the release ends them.
            Move(*p, touch.position);
            Release(*p, touch.position, touch.phase == TouchPhase::Canceled);
        } else {
            Move(*p, touch.position);
        }
    }
    // Fingers that vanished without an end (input reset) are cancelled.
    for (Pointer& p : pointers) {
        if (!p.seen && !p.released) Release(p, p.data.position, true);
    }
    ProcessScroll();
}

GameObject* EventSystem::RaycastTopmost(const Vector2& screenPoint) {
    RefreshLayout();
    return Hit(screenPoint);
}

bool EventSystem::IsPointerOverGameObject(int fingerId) {
    // The mouse is hit-tested where it is now, against the draw list as last built; a finger
    // answers from the hit stored by its last event.
    if (fingerId == mousePointerId) return Hit(Vector2(Input::mousePosition())) != nullptr;
    const Pointer* p = Find(fingerId);
    return p && !p->released && p->data.pointerCurrentRaycast.get() != nullptr;
}

bool EventSystem::TouchStartedOnUI(int fingerId) const {
    for (const Pointer& p : pointers) {
        if (p.data.pointerId == fingerId) return p.startedOnUI;
    }
    return false;
}

const PointerEventData* EventSystem::GetPointer(int fingerId) const {
    for (const Pointer& p : pointers) {
        if (p.data.pointerId == fingerId && !p.released) return &p.data;
    }
    return nullptr;
}

namespace {
struct ClickObserver {
    void (*observer)(void*, Vector2) = nullptr;
    void* context = nullptr;
};
ClickObserver& TheClickObserver() {
    static ClickObserver observer;
    return observer;
}
}  // namespace

void EventSystem::SetSimulatedClickObserver(void (*observer)(void*, Vector2), void* context) {
    TheClickObserver() = {observer, context};
}

GameObject* EventSystem::SimulateClick(const Vector2& screenPoint) {
    if (const ClickObserver& o = TheClickObserver(); o.observer) o.observer(o.context, screenPoint);
    RefreshLayout();
    Pointer p;
    p.data.pointerId = simulatedPointerId;
    Press(p, screenPoint);
    GameObject* target = p.data.pointerPress.get();
    // Decided by the same test that Release makes, but ahead of it, because Release clears the
    // press target and its handlers may change the UI.
    const bool clickable = target && HandlerOf<IPointerClickHandler>(Hit(screenPoint)) == target;
    Release(p, screenPoint, false);
    return clickable ? target : nullptr;
}

void EventSystem::SetSelectedGameObject(GameObject* object) {
    GameObject* old = selected.get();
    if (old == object) return;
    // Stored before the callbacks, so a handler that asks for the selection sees the new one, and
    // one that sets the same object again returns at once.
    selected = object;
    if (old) Execute<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
    if (object) Execute<ISelectHandler>(object, [](ISelectHandler& h) { h.OnSelect(); });
}

EventSystem::Pointer* EventSystem::Find(int fingerId) {
    for (Pointer& p : pointers) {
        // A released pointer is passed over, so it takes no further moves while it waits to be
        // erased.
        if (p.data.pointerId == fingerId && !p.released) return &p;
    }
    return nullptr;
}

void EventSystem::Press(Pointer& p, const Vector2& position) {
    PointerEventData& d = p.data;
    GameObject* hit = Hit(position);
    d.position = d.pressPosition = position;
    d.delta = Vector2::zero;
    d.pointerPressRaycast = hit;
    d.pointerCurrentRaycast = hit;
    d.dragging = false;
    d.eligibleForClick = true;
    p.startedOnUI = hit != nullptr;
    p.released = false;
    UpdateEnter(d, hit);

    // Pressing anything but the selected object (or its children) clears the selection.
    if (HandlerOf<ISelectHandler>(hit) != selected.get()) SetSelectedGameObject(nullptr);

    // The nearest down handler takes the press. Without one, the nearest click handler is
    // remembered, so that the release can still click it. Release compares this object with the
    // click handler it finds then, so both must be the same object.
    GameObject* press = HandlerOf<IPointerDownHandler>(hit);
    if (press) Execute<IPointerDownHandler>(press, [&d](IPointerDownHandler& h) { h.OnPointerDown(d); });
    else press = HandlerOf<IPointerClickHandler>(hit);
    d.pointerPress = press;
    d.clickCount = 1;

    // Looked up apart from the press target: with a button inside a draggable list, the button
    // takes the press and the list is kept as the drag target.
    GameObject* drag = HandlerOf<IDragHandler>(hit);
    d.pointerDrag = drag;
    // Set before the handlers run, as they may turn it off for this press.
    d.useDragThreshold = true;
    Execute<IInitializePotentialDragHandler>(drag, [&d](IInitializePotentialDragHandler& h) {
        h.OnInitializePotentialDrag(d);
    });
}

void EventSystem::Move(Pointer& p, const Vector2& position) {
    PointerEventData& d = p.data;
    // Must come before the position is overwritten, or the delta would be zero.
    d.delta = position - d.position;
    d.position = position;
    GameObject* hit = Hit(position);
    d.pointerCurrentRaycast = hit;
    UpdateEnter(d, hit);

    GameObject* drag = d.pointerDrag.get();
    const float moved = Vector2::Distance(position, d.pressPosition);
    // Distance is measured from the press, so slow movement adds up over frames: 6 pixels across
    // and 8 down make 10 and start the drag. With the threshold off, any movement does.
    if (drag && !d.dragging && (d.useDragThreshold ? moved >= dragThreshold : moved > 0.0f)) {
        Execute<IBeginDragHandler>(drag, [&d](IBeginDragHandler& h) { h.OnBeginDrag(d); });
        d.dragging = true;
        // The drag takes the finger: a button under it is released without a click.
        if (GameObject* press = d.pointerPress.get(); press && press != drag) {
            Execute<IPointerUpHandler>(press, [&d](IPointerUpHandler& h) { h.OnPointerUp(d); });
            // Cleared so that Release does not send a second up.
            d.pointerPress = nullptr;
        }
        // When one object takes both press and drag it keeps pointerPress, and this flag is what
        // withholds its click.
        d.eligibleForClick = false;
    }
    // Also reached in the move that began the drag, so OnBeginDrag is followed by a first OnDrag
    // at once. A resting finger sends none.
    if (d.dragging && (d.delta.x != 0.0f || d.delta.y != 0.0f)) {
        Execute<IDragHandler>(d.pointerDrag.get(), [&d](IDragHandler& h) { h.OnDrag(d); });
    }
}

void EventSystem::Release(Pointer& p, const Vector2& position, bool canceled) {
    PointerEventData& d = p.data;
    d.position = position;
    GameObject* hit = Hit(position);
    d.pointerCurrentRaycast = hit;
    GameObject* press = d.pointerPress.get();
    // Handlers get up, click, end of drag and exit in this order. The targets are cleared after
    // the first three, which can still read them. A cancelled touch gets its up and end of drag
    // too, but no click.
    Execute<IPointerUpHandler>(press, [&d](IPointerUpHandler& h) { h.OnPointerUp(d); });
    if (press && !canceled && d.eligibleForClick && HandlerOf<IPointerClickHandler>(hit) == press) {
        Execute<IPointerClickHandler>(press, [&d](IPointerClickHandler& h) { h.OnPointerClick(d); });
    }
    if (d.dragging) {
        Execute<IEndDragHandler>(d.pointerDrag.get(), [&d](IEndDragHandler& h) { h.OnEndDrag(d); });
    }
    d.dragging = false;
    d.eligibleForClick = false;
    d.pointerPress = nullptr;
    d.pointerDrag = nullptr;
    // A lifted finger hovers over nothing, so every object it had entered is left.
    UpdateEnter(d, nullptr);
    d.pointerCurrentRaycast = nullptr;
    p.released = true;
}

// Exit for the objects left (up to the common parent), enter for the new ones.
void EventSystem::UpdateEnter(PointerEventData& d, GameObject* target) {
    GameObject* old = d.pointerEnter.get();
    if (old == target) return;
    // Moving from A to B under the same panel sends exit to A and enter to B; the panel is an
    // ancestor of both and hears nothing.
    for (GameObject* go = old; go && !IsSelfOrAncestor(go, target); go = ParentOf(go)) {
        Execute<IPointerExitHandler>(go, [&d](IPointerExitHandler& h) { h.OnPointerExit(d); });
    }
    for (GameObject* go = target; go && !IsSelfOrAncestor(go, old); go = ParentOf(go)) {
        Execute<IPointerEnterHandler>(go, [&d](IPointerEnterHandler& h) { h.OnPointerEnter(d); });
    }
    d.pointerEnter = target;
}

void EventSystem::ProcessScroll() {
    const Vector2 wheel = Input::mouseScrollDelta();
    if (wheel.x == 0.0f && wheel.y == 0.0f) return;
    // The wheel has no press or drag to remember, so a temporary event is enough. It goes to the
    // nearest scroll handler at or above the object under the mouse.
    PointerEventData d;
    d.pointerId = mousePointerId;
    d.position = Vector2(Input::mousePosition());
    d.scrollDelta = wheel;
    Execute<IScrollHandler>(HandlerOf<IScrollHandler>(Hit(d.position)),
                            [&d](IScrollHandler& h) { h.OnScroll(d); });
}

}  // namespace fc
