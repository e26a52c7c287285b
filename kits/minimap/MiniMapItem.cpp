/*
 * Keeps the enabled items in the order they were enabled; MiniMapRenderer reads them through all()
 * each frame to place its icons.
 */
#include "kits/minimap/MiniMapItem.h"

#include <algorithm>
#include <vector>

namespace fc {

namespace {

std::vector<MiniMapItem*>& Registry() {
    static std::vector<MiniMapItem*> items;
    return items;
}

}  // namespace

std::span<MiniMapItem* const> MiniMapItem::all() { return Registry(); }

void MiniMapItem::OnEnable() { Registry().push_back(this); }

void MiniMapItem::OnDisable() {
    auto& items = Registry();
    items.erase(std::remove(items.begin(), items.end(), this), items.end());
}

}  // namespace fc
