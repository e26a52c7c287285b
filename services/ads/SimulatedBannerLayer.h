#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "services/ads/AdSize.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fc {

// One banner as the simulated service draws it.
struct SimulatedBanner {
    std::string unitId;
    AdSize size = AdSize::Banner();
    AdPosition position = AdPosition::Top;
};

// The simulated service's banners: a persistent canvas (below the full-screen
// overlay, above the game) with one labelled box per visible banner at its
// position and size. It rebuilds its boxes only when the service's set of
// visible banners changes, so a steady frame costs one version compare.
class SimulatedBannerLayer : public Behaviour {
public:
    static constexpr int sortingOrder = 31000;

    // Returns the current version; fills `out` when it differs from `known`.
    using Source = std::function<std::uint64_t(std::uint64_t known, std::vector<SimulatedBanner>& out)>;

    // Builds the layer in the persistent scene; null without a running engine.
    static SimulatedBannerLayer* Create(Source source);

    void LateUpdate() override;
    // Rebuilds now if the service changed.
    void Refresh();
    int boxCount() const { return static_cast<int>(boxes.size()); }

private:
    void Rebuild(const std::vector<SimulatedBanner>& banners);

    Source source;
    std::uint64_t version = 0;
    std::vector<SimulatedBanner> scratch;
    std::vector<Ref<GameObject>> boxes;
};

}  // namespace fc
