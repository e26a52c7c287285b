/*
 * Tracks enabled canvases and fits the root ones to the screen. OnEnable and OnDisable keep a
 * shared registry; RootCanvasesInOrder filters and sorts it into a second shared list, which
 * UpdateAllRoots walks. UpdateRoot then writes the scale, position and size of each root's
 * RectTransform, and leaves nested canvases alone.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputSubsystem.h"
#include "engine/platform/Screen.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiRenderSystem.h"

#include <algorithm>
#include <vector>

namespace fc {
namespace {

std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> canvases;
    return canvases;
}

std::vector<Canvas*>& Ordered() {
    static std::vector<Canvas*> ordered;
    return ordered;
}

bool DrawsBefore(const Canvas* a, const Canvas* b) {
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->gameObject()->GetInstanceID() < b->gameObject()->GetInstanceID();
}

}  // namespace

RectTransform* Canvas::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

bool Canvas::isRootCanvas() const {
    const Transform* p = transform()->parent();
    // The search starts at the parent so that this canvas does not find itself.
    return !p || !p->gameObject()->GetComponentInParent<Canvas>(true);
}

std::span<Canvas* const> Canvas::RootCanvasesInOrder() {
    auto& ordered = Ordered();
    ordered.clear();
    for (Canvas* c : Registry()) {
        if (c->isActiveAndEnabled() && c->isRootCanvas()) ordered.push_back(c);
    }
    // Insertion sort: a handful of canvases, and std::stable_sort may allocate.
    for (size_t i = 1; i < ordered.size(); ++i) {
        // Equal sorting orders fall back to the instance id: orders 5, 0, 0 with ids 1, 2, 3 end
        // up as ids 2, 3, 1.
        for (size_t j = i; j > 0 && DrawsBefore(ordered[j], ordered[j - 1]); --j) std::swap(ordered[j], ordered[j - 1]);
    }
    return ordered;
}

void Canvas::UpdateAllRoots() {
    for (Canvas* c : RootCanvasesInOrder()) c->UpdateRoot(Screen::width(), Screen::height());
}

void Canvas::Awake() {
    if (!rectTransform()) gameObject()->AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
    Registry().push_back(this);
    // The first enabled canvas brings in the subsystems the UI needs. Without an engine the canvas
    // is still registered and sized.
    if (Engine* engine = Engine::Current()) {
        engine->GetOrAddSubsystem<InputSubsystem>();
        engine->GetOrAddSubsystem<EventSystem>();
        engine->GetOrAddSubsystem<UiRenderSystem>();
    }
    UpdateRoot(Screen::width(), Screen::height());
}

void Canvas::OnDisable() { std::erase(Registry(), this); }

void Canvas::UpdateRoot(int screenWidth, int screenHeight) {
    RectTransform* rt = rectTransform();
    if (!rt || !isRootCanvas()) return;
    const auto* scaler = gameObject()->GetComponent<CanvasScaler>();
    scale = scaler && scaler->enabled() ? scaler->ComputeScaleFactor(screenWidth, screenHeight) : 1.0f;
    const Vector2 screen(static_cast<float>(screenWidth), static_cast<float>(screenHeight));
    const Vector2 p = rt->pivot();
    // The position is where the pivot lies on the screen: pivot (0.5, 0.5) on 1280x720 gives (640,
    // 360).
    const Vector3 position(screen.x * p.x, screen.y * p.y, 0.0f);
    const Vector3 scale3(scale, scale, 1.0f);
    if (rt->localPosition() != position) {
        rt->syncing = true;
        rt->SetLocalPosition(position);
        rt->syncing = false;
    }
    if (rt->localScale() != scale3) rt->SetLocalScale(scale3);
    // The size is in canvas units: 1920x1080 pixels at scale 1.5 make a root of 1280x720.
    rt->SetRootSize(screen / scale);
}

}  // namespace fc
