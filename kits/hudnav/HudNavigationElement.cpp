/*
 * Keeps the list of enabled elements: OnEnable appends, OnDisable removes, and HudNavigationSystem
 * reads it through all() every frame.
 */
#include "kits/hudnav/HudNavigationElement.h"

#include "engine/core/GameObject.h"

#include <algorithm>
#include <vector>

namespace fc {

namespace {

std::vector<HudNavigationElement*>& Registry() {
    static std::vector<HudNavigationElement*> elements;
    return elements;
}

}  // namespace

Vector3 HudNavigationElement::markerPosition() const { return transform()->position() + offset; }

// The span views the live vector, so enabling or disabling an element can invalidate it; fetch it
// anew each frame.
std::span<HudNavigationElement* const> HudNavigationElement::all() { return Registry(); }

void HudNavigationElement::OnEnable() { Registry().push_back(this); }

void HudNavigationElement::OnDisable() {
    auto& elements = Registry();
    elements.erase(std::remove(elements.begin(), elements.end(), this), elements.end());
}

}  // namespace fc
