#pragma once

#include "engine/math/Color.h"

#include <memory>

namespace fc {

class Material;
class Texture2D;

// The battlefield's palette and the few textures drawn in code for it, each
// made once per run and shared.
struct BattleArt {
    static constexpr Color grass{0.36f, 0.42f, 0.22f, 1.0f};
    static constexpr Color dirt{0.45f, 0.37f, 0.25f, 1.0f};
    static constexpr Color sandbag{0.66f, 0.58f, 0.40f, 1.0f};
    static constexpr Color sandbagDark{0.56f, 0.49f, 0.33f, 1.0f};
    static constexpr Color wood{0.45f, 0.31f, 0.17f, 1.0f};
    static constexpr Color woodDark{0.33f, 0.22f, 0.12f, 1.0f};
    static constexpr Color concrete{0.58f, 0.58f, 0.55f, 1.0f};
    static constexpr Color concreteDark{0.42f, 0.42f, 0.40f, 1.0f};
    static constexpr Color metal{0.30f, 0.32f, 0.30f, 1.0f};
    static constexpr Color gunMetal{0.13f, 0.13f, 0.14f, 1.0f};
    static constexpr Color olive{0.30f, 0.34f, 0.19f, 1.0f};
    static constexpr Color oliveDark{0.20f, 0.23f, 0.13f, 1.0f};
    static constexpr Color canvas{0.48f, 0.45f, 0.32f, 1.0f};
    static constexpr Color straw{0.80f, 0.68f, 0.38f, 1.0f};
    static constexpr Color targetRed{0.78f, 0.12f, 0.10f, 1.0f};
    static constexpr Color targetWhite{0.93f, 0.91f, 0.86f, 1.0f};
    static constexpr Color foliage{0.20f, 0.32f, 0.14f, 1.0f};
    static constexpr Color foliageDark{0.14f, 0.24f, 0.11f, 1.0f};
    static constexpr Color rock{0.50f, 0.48f, 0.44f, 1.0f};
    static constexpr Color brass{0.86f, 0.66f, 0.24f, 1.0f};

    // A tiling ground texture (grass with dirt patches), a rippled water
    // texture, and an unlit glowing material for tracers.
    static std::shared_ptr<Texture2D> GroundTexture();
    static std::shared_ptr<Texture2D> WaterTexture();
    static std::shared_ptr<Material> Glow(const Color& colour);
};

}  // namespace fc
