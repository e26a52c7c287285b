#pragma once

#include <memory>

namespace fc {

class Sprite;

// The few round shapes the kits' on-screen controls are drawn with, made once
// from signed distances (white, so an Image tints them).
class HudArt {
public:
    static std::shared_ptr<const Sprite> Disc();
    static std::shared_ptr<const Sprite> Ring();
    // A steering wheel: rim, three spokes and a hub.
    static std::shared_ptr<const Sprite> Wheel();
    // An arrow pointing up (+y), for edge markers and direction buttons.
    static std::shared_ptr<const Sprite> Arrow();
};

}  // namespace fc
