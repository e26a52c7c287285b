#pragma once

#include "engine/math/Color.h"

#include <memory>

namespace fc {

class Sprite;

// The menu's look: an army palette and a few sprites drawn in code (rounded
// plates that slice to any size, discs, a padlock, a star, a camouflage
// sheet). Each sprite is drawn once per run and shared.
struct MenuArt {
    // ---- palette ----
    static constexpr Color olive{0.29f, 0.33f, 0.18f, 1.0f};
    static constexpr Color oliveDark{0.16f, 0.19f, 0.10f, 1.0f};
    static constexpr Color oliveLight{0.45f, 0.50f, 0.28f, 1.0f};
    static constexpr Color khaki{0.76f, 0.70f, 0.50f, 1.0f};
    static constexpr Color sand{0.90f, 0.85f, 0.68f, 1.0f};
    static constexpr Color ink{0.08f, 0.09f, 0.06f, 1.0f};
    static constexpr Color panel{0.10f, 0.12f, 0.08f, 0.92f};
    static constexpr Color shade{0.0f, 0.0f, 0.0f, 0.55f};
    static constexpr Color amber{0.96f, 0.68f, 0.12f, 1.0f};
    static constexpr Color amberDark{0.70f, 0.43f, 0.05f, 1.0f};
    static constexpr Color alert{0.78f, 0.20f, 0.12f, 1.0f};
    static constexpr Color gold{1.0f, 0.82f, 0.25f, 1.0f};
    static constexpr Color steel{0.55f, 0.58f, 0.56f, 1.0f};
    static constexpr Color white{0.96f, 0.95f, 0.90f, 1.0f};

    // ---- sprites ----
    // A plate with rounded corners and a darker rim; slices to any size.
    static std::shared_ptr<const Sprite> Plate();
    // Rounded, no rim: a flat fill for highlights and bars.
    static std::shared_ptr<const Sprite> Rounded();
    static std::shared_ptr<const Sprite> Disc();
    static std::shared_ptr<const Sprite> Ring();
    static std::shared_ptr<const Sprite> Padlock();
    static std::shared_ptr<const Sprite> Star();
    static std::shared_ptr<const Sprite> Camo();
    // Yellow and black diagonal stripes on a long strip, for trims.
    static std::shared_ptr<const Sprite> Hazard();
};

}  // namespace fc
