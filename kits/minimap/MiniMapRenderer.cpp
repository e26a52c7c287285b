/*
 * Draws a minimap from plain UI Images. Awake builds three layers, one bar per road segment and a
 * fixed pool of route dots; item icons are added as needed. Each LateUpdate first lets View work
 * out the centre, yaw and scale from the map camera, then moves roads, route dots and icons to
 * where ToMap puts them. Nothing is destroyed between frames: unused dots and icons are made
 * transparent.
 */
#include "kits/minimap/MiniMapRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "kits/joystick/HudArt.h"
#include "kits/minimap/MiniMapItem.h"
#include "kits/minimap/MiniMapRoads.h"
#include "kits/minimap/MiniMapRoute.h"

#include <cmath>

namespace fc {

namespace {

// A zero-size object at the panel's centre, so its children's anchored positions are offsets from
// the map's middle, just what ToMap returns.
RectTransform* Layer(GameObject* parent, const char* name) {
    auto* rt = static_cast<RectTransform*>(parent->scene()->CreateGameObject<RectTransform>(name, parent)->transform());
    rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt->SetSizeDelta({0, 0});
    return rt;
}

Image* Mark(GameObject* parent, const char* name, const Color& color, float size,
            std::shared_ptr<const Sprite> sprite = nullptr) {
    auto* rt = static_cast<RectTransform*>(parent->scene()->CreateGameObject<RectTransform>(name, parent)->transform());
    rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt->SetSizeDelta({size, size});
    auto* image = rt->gameObject()->AddComponent<Image>();
    image->SetColor(color);
    if (sprite) image->SetSprite(std::move(sprite));
    image->raycastTarget = false;
    return image;
}

// Hides by alpha and leaves the object active; SetColor is skipped when the colour is already
// right.
void Show(Image* image, bool visible, const Color& color) {
    Color c = color;
    c.a = visible ? color.a : 0.0f;
    if (image->color() != c) image->SetColor(c);
}

}  // namespace

void MiniMapRenderer::Awake() {
    GameObject* panel = gameObject();
    if (panel->GetComponent<RectMask2D>() == nullptr) panel->AddComponent<RectMask2D>();
    if (panel->GetComponent<Image>() == nullptr) {
        auto* back = panel->AddComponent<Image>();
        back->SetColor(backgroundColor);
        back->raycastTarget = false;
    }
    // Creation order is drawing order: the route lies over the roads and the items over both.
    roadLayer = Layer(panel, "Roads");
    routeLayer = Layer(panel, "Route");
    itemLayer = Layer(panel, "Items");
    // `roads` has to be set before Awake, as the bars are built only here.
    BuildRoads();
    for (int i = 0; i < maxRouteDots; ++i) {
        Image* dot = Mark(routeLayer->gameObject(), "Dot", routeColor, 7.0f, HudArt::Disc());
        Show(dot, false, routeColor);
        dots.push_back(dot);
    }
}

void MiniMapRenderer::BuildRoads() {
    const MiniMapRoads* r = roads.get();
    if (r == nullptr) return;
    // One bar per road segment, made once: the roads do not change in a level.
    for (const MiniMapRoads::Road& road : r->roads) {
        const std::size_t n = road.points.size();
        // An open road of 4 points has 3 segments; a closed one has 4, the last wrapping back to
        // the first point through the modulo below.
        const std::size_t count = road.closed ? n : (n > 0 ? n - 1 : 0);
        for (std::size_t i = 0; i < count && n >= 2; ++i) {
            RoadSegment s;
            s.a = road.points[i];
            s.b = road.points[(i + 1) % n];
            Image* bar = Mark(roadLayer->gameObject(), "Road", roadColor, roadWidth);
            s.line = static_cast<RectTransform*>(bar->transform());
            segments.push_back(s);
        }
    }
}

void MiniMapRenderer::View() {
    const Camera* cam = mapCamera.get();
    const Transform* t = cam ? cam->transform() : nullptr;
    // Without a camera the map centres on the world origin with +z up.
    centre = t ? t->position() : Vector3::zero;
    if (t != nullptr && rotateWithCamera) {
        // A top-down camera's heading is its up axis on the ground; a level one's is its forward.
        Vector3 heading = t->up();
        // Below 0.7 the camera looks less than about 45 degrees up or down, so its forward still
        // has a usable ground heading.
        if (std::fabs(t->forward().y) < 0.7f) heading = t->forward();
        yaw = std::atan2(heading.x, heading.z) * Mathf::Rad2Deg;
    } else {
        yaw = 0.0f;
    }
    const float radius = cam && cam->orthographic ? cam->orthographicSize : viewRadius;
    const auto* panel = static_cast<const RectTransform*>(transform());
    // Canvas units per metre, fitted to the panel's height: 200 units high with a radius of 50 m
    // gives 2.
    scale = radius > 0 ? panel->rect().height * 0.5f / radius : 1.0f;
}

// Turns the ground offset so that the heading points up. At yaw 90 (facing +x) and scale 2, a
// thing 10 m along +x lands at (0, 20).
Vector2 MiniMapRenderer::ToMap(const Vector3& world) const {
    const float dx = world.x - centre.x;
    const float dz = world.z - centre.z;
    const float r = yaw * Mathf::Deg2Rad;
    const float c = std::cos(r);
    const float s = std::sin(r);
    return Vector2(dx * c - dz * s, dx * s + dz * c) * scale;
}

void MiniMapRenderer::PlaceRoads() {
    for (RoadSegment& s : segments) {
        RectTransform* line = s.line.get();
        if (line == nullptr) continue;
        const Vector2 a = ToMap(s.a);
        const Vector2 b = ToMap(s.b);
        const Vector2 d = b - a;
        line->SetAnchoredPosition((a + b) * 0.5f);
        // The extra road width carries each bar half a width past both ends, so neighbouring bars
        // overlap at a bend.
        line->SetSizeDelta({d.magnitude() + roadWidth, roadWidth});
        line->SetLocalEulerAngles({0, 0, std::atan2(d.y, d.x) * Mathf::Rad2Deg});
    }
}

// Spaces dots evenly along the whole route, across its corners. When the pool runs out, the rest
// of the route goes undrawn.
void MiniMapRenderer::PlaceRoute() {
    const MiniMapRoute* r = route.get();
    std::size_t used = 0;
    if (r != nullptr && r->isActiveAndEnabled() && r->hasRoute()) {
        const auto& points = r->route();
        float carry = 0.0f;  // metres into the current spacing
        for (std::size_t i = 0; i + 1 < points.size() && used < dots.size(); ++i) {
            const Vector3 a = points[i];
            const Vector3 b = points[i + 1];
            const float length = Vector3::Distance(a, b);
            float at = carry;
            for (; at < length && used < dots.size(); at += routeDotSpacing) {
                Image* dot = dots[used++].get();
                static_cast<RectTransform*>(dot->transform())->SetAnchoredPosition(ToMap(Vector3::Lerp(a, b, at / length)));
                Show(dot, true, routeColor);
            }
            // What is left of the spacing goes into the next leg. With a spacing of 4 on a 10 m
            // leg, dots fall at 0, 4 and 8, `at` ends at 12, and the next leg starts 2 m in. A
            // zero-length leg draws nothing, so the division by length is not reached.
            carry = at - length;
        }
    }
    for (std::size_t i = used; i < dots.size(); ++i) Show(dots[i].get(), false, routeColor);
}

void MiniMapRenderer::EnsureItemIcons(std::size_t count) {
    // Grows only when a level shows more items than ever before.
    while (icons.size() < count) icons.push_back(Mark(itemLayer->gameObject(), "Item", Color::white, 14.0f, HudArt::Disc()));
}

void MiniMapRenderer::PlaceItems() {
    const auto items = MiniMapItem::all();
    EnsureItemIcons(items.size());
    for (std::size_t i = 0; i < icons.size(); ++i) {
        Image* icon = icons[i].get();
        if (i >= items.size()) {
            Show(icon, false, Color::white);
            continue;
        }
        const MiniMapItem& item = *items[i];
        auto* rt = static_cast<RectTransform*>(icon->transform());
        rt->SetAnchoredPosition(ToMap(item.transform()->position()));
        rt->SetSizeDelta({item.size, item.size});
        if (item.arrow) {
            // Icons are matched to items by index, so one may have shown another kind of item last
            // frame and need its sprite switched.
            if (icon->sprite() != HudArt::Arrow()) icon->SetSprite(HudArt::Arrow());
            const Vector3 f = item.transform()->forward();
            // UI angles run counter-clockwise and headings clockwise, hence the minus. Facing +x
            // gives -90 (right) at yaw 0, and 0 (up) at yaw 90.
            rt->SetLocalEulerAngles({0, 0, -(std::atan2(f.x, f.z) * Mathf::Rad2Deg - yaw)});
        } else if (icon->sprite() != HudArt::Disc()) {
            icon->SetSprite(HudArt::Disc());
        }
        Show(icon, true, item.color);
    }
}

// View has to come first, since the other three all place things through the centre, yaw and scale
// it sets.
void MiniMapRenderer::LateUpdate() {
    View();
    PlaceRoads();
    PlaceRoute();
    PlaceItems();
}

}  // namespace fc
