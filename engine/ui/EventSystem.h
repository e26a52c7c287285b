#pragma once

#include "engine/core/EngineSubsystem.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/UiDrawList.h"

#include <vector>

namespace fc {

class GameObject;

// Turns this frame's touches into UI events. Every frame, right after input,
// it hit-tests each touch against the drawn graphics (top-most first, see
// UiDrawList) and sends press, release, click, enter/exit and drag events to
// the handlers (EventHandlers.h). A click needs the release over the object
// that took the press and no drag in between; once a finger moves past
// dragThreshold the drag handler takes over and the press is released.
//
// 3D controls (look-drag, steering) ask TouchStartedOnUI(fingerId) and
// ignore the touches that began on UI.
class EventSystem : public EngineSubsystem {
public:
    static constexpr int executionOrder = 100;  // after InputSubsystem
    static constexpr int mousePointerId = -1;
    static constexpr int simulatedPointerId = -100;
    static constexpr float dragThreshold = 10.0f;  // pixels

    // The live engine's event system, added on first use; null without an engine.
    static EventSystem* current();

    int order() const override { return executionOrder; }
    void OnFrameBegin() override;

    // The top-most UI object taking touches at the point, right now.
    GameObject* RaycastTopmost(const Vector2& screenPoint);
    // Is that finger on UI now? mousePointerId asks about the mouse.
    bool IsPointerOverGameObject(int fingerId = mousePointerId);
    // Did that finger go down on UI? True for the life of the touch, its Ended
    // frame included; false for unknown fingers.
    bool TouchStartedOnUI(int fingerId) const;
    // The live pointer of a finger, or null.
    const PointerEventData* GetPointer(int fingerId) const;

    // A press and release at the point, now, through the same hit-testing as
    // touches: whatever covers the point (an overlay, a blocking panel) takes
    // it. Returns the object whose click handler ran, or null.
    GameObject* SimulateClick(const Vector2& screenPoint);
    // Told of every simulated click before it runs (a replay recorder keeps
    // them, as they bypass the input feed); nullptr stops the telling.
    static void SetSimulatedClickObserver(void (*observer)(void* context, Vector2 point), void* context);

    GameObject* currentSelectedGameObject() const { return selected.get(); }
    // Sends deselect to the old and select to the new (null clears).
    void SetSelectedGameObject(GameObject* object);

private:
    struct Pointer {
        PointerEventData data;
        bool startedOnUI = false;
        bool released = false;  // kept until the next frame so TouchStartedOnUI still answers
        bool seen = false;
    };

    void RefreshLayout();
    Pointer* Find(int fingerId);
    GameObject* Hit(const Vector2& screenPoint) const;
    void Press(Pointer& p, const Vector2& position);
    void Move(Pointer& p, const Vector2& position);
    void Release(Pointer& p, const Vector2& position, bool canceled);
    void UpdateEnter(PointerEventData& data, GameObject* target);
    void ProcessScroll();

    std::vector<Pointer> pointers;
    UiDrawList drawList;
    Ref<GameObject> selected;
};

}  // namespace fc
