/*
 * Turns the enabled navigation elements into markers on the HUD canvas. Each LateUpdate grows a
 * pool of markers to the number of elements, asks Indicate where each element shows, and writes
 * the answer to the marker with the same index. Markers are not tied to an element: when one is
 * disabled, later elements move to other markers, which works because everything shown is set
 * again each frame. Spare markers stay in the pool and are hidden by zero alpha.
 */
#include "kits/hudnav/HudNavigationSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/math/Mathf.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "kits/hudnav/HudNavigationElement.h"
#include "kits/joystick/HudArt.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace fc {

namespace {

// Multiplies into the colour's own alpha, so a half transparent element stays half transparent
// when shown. The comparison skips SetColor when nothing has changed.
void SetAlpha(Image* image, float alpha, const Color& color) {
    Color c = color;
    c.a = color.a * alpha;
    if (image->color() != c) image->SetColor(c);
}

}  // namespace

// Either may be null: without a camera every indicator is hidden, and without a player distances
// are measured from the camera.
void HudNavigationSystem::ChangePlayer(Camera* camera, Transform* player) {
    playerCamera = camera;
    playerTransform = player;
}

// Works in screen pixels and changes nothing. An early return leaves `visible` false, which
// LateUpdate takes as hide; `distance` is then set only if there was a camera.
HudIndicator HudNavigationSystem::Indicate(const HudNavigationElement& element) const {
    HudIndicator out;
    const Camera* cam = playerCamera.get();
    if (cam == nullptr) return out;
    const Vector3 target = element.markerPosition();
    const Transform* player = playerTransform.get();
    // Measured to the object itself, not to the raised marker position, so `offset` does not
    // affect `hideWithin` or the metres shown.
    out.distance = Vector3::Distance(player ? player->position() : cam->transform()->position(), element.transform()->position());
    if (out.distance < element.hideWithin) return out;
    const Vector3 screen = cam->WorldToScreenPoint(target);
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    const bool inFront = screen.z > 0;
    if (inFront && screen.x >= edgeMargin && screen.x <= w - edgeMargin && screen.y >= edgeMargin &&
        screen.y <= h - edgeMargin) {
        out.visible = element.showMarker;
        out.onScreen = true;
        out.screenPosition = Vector2(screen.x, screen.y);
        return out;
    }
    if (!element.showEdgeArrow) return out;
    // Off screen: towards it from the centre (mirrored when it is behind), clamped to the edge.
    const Vector2 centre(w * 0.5f, h * 0.5f);
    Vector2 d = Vector2(screen.x, screen.y) - centre;
    if (!inFront) d = d * -1.0f;
    // A target exactly in line with the centre gives no direction; the arrow then goes to the
    // bottom edge.
    if (d.sqrMagnitude() < 1e-6f) d = Vector2(0, -1);
    const float halfW = centre.x - edgeMargin;
    const float halfH = centre.y - edgeMargin;
    // The scale at which d first meets a side of the inset rectangle. On 1280 x 720 with a margin
    // of 48 the half sizes are 592 and 312; d = (1000, 100) gives min(0.592, 3.12), so the arrow
    // lands at (1232, 419.2). A target behind the camera can project near the centre, and k above
    // 1 then pushes it out to the edge.
    const float k = std::min(halfW / std::max(std::fabs(d.x), 1e-6f), halfH / std::max(std::fabs(d.y), 1e-6f));
    out.visible = true;
    out.onScreen = false;
    out.screenPosition = centre + d * k;
    // Zero is up and positive turns left: d pointing right gives atan2(-1, 0), or -90 degrees.
    out.arrowAngle = std::atan2(-d.x, d.y) * Mathf::Rad2Deg;
    return out;
}

void HudNavigationSystem::EnsureMarkers(std::size_t count) {
    Scene& scene = *gameObject()->scene();
    while (markers.size() < count) {
        Marker m;
        auto* root = static_cast<RectTransform*>(scene.CreateGameObject<RectTransform>("Marker", gameObject())->transform());
        root->SetAnchors({0, 0}, {0, 0});
        root->SetSizeDelta({markerSize, markerSize});
        m.root = root;
        auto make = [&](const char* name, std::shared_ptr<const Sprite> sprite) {
            auto* rt = static_cast<RectTransform*>(scene.CreateGameObject<RectTransform>(name, root->gameObject())->transform());
            rt->Stretch();
            auto* image = rt->gameObject()->AddComponent<Image>();
            image->SetSprite(std::move(sprite));
            image->raycastTarget = false;
            return image;
        };
        m.dot = make("Dot", HudArt::Ring());
        m.arrow = make("Arrow", HudArt::Arrow());
        auto* labelRt = static_cast<RectTransform*>(scene.CreateGameObject<RectTransform>("Distance", root->gameObject())->transform());
        // Anchored at the root's bottom middle with the pivot at its own top, the label hangs just
        // below the marker.
        labelRt->SetAnchors({0.5f, 0}, {0.5f, 0});
        labelRt->SetPivot({0.5f, 1});
        labelRt->SetSizeDelta({120, 24});
        auto* label = labelRt->gameObject()->AddComponent<Text>();
        label->SetFontSize(18);
        label->SetAlignment(TextAnchor::MiddleCenter);
        label->raycastTarget = false;
        m.label = label;
        markers.push_back(m);
        Hide(markers.back());
    }
}

void HudNavigationSystem::Hide(Marker& m) {
    if (Image* dot = m.dot.get()) SetAlpha(dot, 0.0f, Color::white);
    if (Image* arrow = m.arrow.get()) SetAlpha(arrow, 0.0f, Color::white);
    if (Text* label = m.label.get(); label && label->color().a != 0.0f) label->SetColor(Color(1, 1, 1, 0));
}

void HudNavigationSystem::LateUpdate() {
    const auto elements = HudNavigationElement::all();
    EnsureMarkers(elements.size());
    const Canvas* canvas = GetComponentInParent<Canvas>();
    // With a canvas scale of 1.5, pixel 1232 becomes unit 821.3. The lower bound keeps a canvas
    // scaled to zero from causing a division by zero.
    const float pixelsPerUnit = canvas != nullptr ? std::max(1e-3f, transform()->lossyScale().x) : 1.0f;
    for (std::size_t i = 0; i < markers.size(); ++i) {
        Marker& m = markers[i];
        if (i >= elements.size()) {
            Hide(m);
            continue;
        }
        const HudNavigationElement& element = *elements[i];
        const HudIndicator at = Indicate(element);
        if (!at.visible) {
            Hide(m);
            continue;
        }
        // The canvas is in screen pixels scaled by its factor; markers anchor at its bottom-left.
        m.root->SetAnchoredPosition(at.screenPosition / pixelsPerUnit);
        SetAlpha(m.dot.get(), at.onScreen ? 1.0f : 0.0f, element.color);
        SetAlpha(m.arrow.get(), at.onScreen ? 0.0f : 1.0f, element.color);
        m.arrow->transform()->SetLocalEulerAngles({0, 0, at.arrowAngle});
        const int metres = static_cast<int>(std::lround(at.distance));
        // The text is rebuilt only when the rounded metre changes. `shownDistance` starts at -1,
        // which no rounded distance equals, so a new marker gets its text the first time it shows.
        if (metres != m.shownDistance) {
            m.shownDistance = metres;
            m.label->SetText(std::to_string(metres) + " m");
        }
        // The distance goes with the on-screen marker only; an edge arrow has no text.
        const Color ink(1, 1, 1, at.onScreen ? 1.0f : 0.0f);
        if (m.label->color() != ink) m.label->SetColor(ink);
    }
}

}  // namespace fc
