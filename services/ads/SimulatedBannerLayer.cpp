/*
 * Draws the visible banners as labelled boxes on a canvas of its own. LateUpdate polls the source
 * through Refresh, passing the last version seen; a different version means scratch holds a new
 * list, and Rebuild replaces the whole set of boxes. Nothing is pushed to the layer, so a change
 * appears at the next poll.
 */
#include "services/ads/SimulatedBannerLayer.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "services/ads/SimulatedAdsUi.h"

namespace fc {

namespace ui = simulated_ads_ui;

namespace {

Vector2 AnchorOf(AdPosition position) {
    switch (position) {
        case AdPosition::Top: return {0.5f, 1.0f};
        case AdPosition::TopLeft: return {0.0f, 1.0f};
        case AdPosition::TopRight: return {1.0f, 1.0f};
        case AdPosition::Bottom: return {0.5f, 0.0f};
        case AdPosition::BottomLeft: return {0.0f, 0.0f};
        case AdPosition::BottomRight: return {1.0f, 0.0f};
        case AdPosition::Center: return {0.5f, 0.5f};
    }
    // Reached only by a value outside the listed positions, which is then centred.
    return {0.5f, 0.5f};
}

}  // namespace

SimulatedBannerLayer* SimulatedBannerLayer::Create(Source source) {
    if (!Engine::Current()) return nullptr;
    GameObject* root = GameObject::Create<RectTransform>("AdBanners");
    Object::DontDestroyOnLoad(root);
    root->AddComponent<Canvas>()->sortingOrder = sortingOrder;
    SimulatedBannerLayer* layer = root->AddComponent<SimulatedBannerLayer>();
    layer->source = std::move(source);
    // Polls at once, so banners already visible get their boxes without waiting for the first
    // LateUpdate. The source must be set before this, as Refresh does nothing without one.
    layer->Refresh();
    return layer;
}

void SimulatedBannerLayer::LateUpdate() { Refresh(); }

void SimulatedBannerLayer::Refresh() {
    if (!source) return;
    const std::uint64_t now = source(version, scratch);
    if (now == version) return;
    version = now;
    Rebuild(scratch);
}

void SimulatedBannerLayer::Rebuild(const std::vector<SimulatedBanner>& banners) {
    // Destroyed immediately, so old and new boxes are not on screen together.
    for (const Ref<GameObject>& box : boxes) Object::DestroyImmediate(box.get());
    boxes.clear();
    for (const SimulatedBanner& banner : banners) {
        int width = 0;
        int height = 0;
        // The size is worked out for the screen as it is now, and the box keeps it until the next
        // rebuild.
        banner.size.Resolve(Screen::width(), Screen::height(), width, height);
        const Vector2 anchor = AnchorOf(banner.position);
        GameObject* box = ui::MakeRect("Banner " + std::string(AdPositionName(banner.position)), gameObject(), anchor,
                                       Vector2::zero, {static_cast<float>(width), static_cast<float>(height)});
        // Drawn but not a touch target: a banner tap is not part of the simulation.
        ui::AddBox(box, Color(0.12f, 0.3f, 0.55f, 0.92f))->raycastTarget = false;
        // The label is a child that fills the box, so it follows the box's size; boxes at least 90
        // high get the larger font.
        ui::AddLabel(ui::MakeFill("Label", box),
                     "Ad banner (" + banner.size.Describe() + ", " + AdPositionName(banner.position) + ")\n" +
                         banner.unitId,
                     height >= 90 ? 20 : 14);
        boxes.push_back(box);
    }
}

}  // namespace fc
