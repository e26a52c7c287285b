/*
 * Draws two noise textures in code and keeps shared glowing materials by colour. Draw mixes two
 * layers of Noise for each pixel, a coarse one for patches and a fine one for grain. The getters
 * hold each result in a function static, so the drawing is paid for on the first call. Callers
 * share these objects, so a change made to one shows wherever it is used.
 */
#include "content/battle/BattleArt.h"

#include "engine/math/Mathf.h"
#include "engine/platform/RandomGenerator.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"

#include <map>
#include <tuple>

namespace fc {
namespace {

// Value noise on a wrapping grid, so the texture tiles without a seam.
float Noise(RandomGenerator& rng, int size, int cell, int x, int y, std::vector<float>& lattice) {
    const int cells = size / cell;
    // The first call for a layer draws its random values; later calls with the same vector only
    // read them. Each layer needs its own vector because the grids differ: at 128 pixels, 32-pixel
    // cells give 4 x 4 values and 4-pixel cells 32 x 32.
    if (lattice.empty()) {
        lattice.resize(static_cast<std::size_t>(cells * cells));
        for (float& v : lattice) v = rng.value();
    }
    auto at = [&](int cx, int cy) {
        // Corners past the last cell wrap to the first: with 4 cells, corner 4 reads column 0, so
        // the right edge blends into the left.
        return lattice[static_cast<std::size_t>(((cy % cells + cells) % cells) * cells + (cx % cells + cells) % cells)];
    };
    const float fx = static_cast<float>(x) / static_cast<float>(cell);
    const float fy = static_cast<float>(y) / static_cast<float>(cell);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    const float tx = Mathf::SmoothStep(0.0f, 1.0f, fx - static_cast<float>(ix));
    const float ty = Mathf::SmoothStep(0.0f, 1.0f, fy - static_cast<float>(iy));
    const float top = Mathf::Lerp(at(ix, iy), at(ix + 1, iy), tx);
    const float bottom = Mathf::Lerp(at(ix, iy + 1), at(ix + 1, iy + 1), tx);
    return Mathf::Lerp(top, bottom, ty);
}

std::shared_ptr<Texture2D> Draw(int size, std::uint32_t seed, const Color& a, const Color& b, int coarse, int fine) {
    auto texture = std::make_shared<Texture2D>(size, size, TextureFormat::RGBA8, true);
    texture->wrapMode = TextureWrapMode::Repeat;
    RandomGenerator rng;
    rng.InitState(seed);
    std::vector<float> big, small;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float n = 0.7f * Noise(rng, size, coarse, x, y, big) + 0.3f * Noise(rng, size, fine, x, y, small);
            // Noise up to 0.25 gives plain a, from 0.8 up plain b.
            texture->SetPixel(x, y, Color::Lerp(a, b, Mathf::SmoothStep(0.25f, 0.8f, n)));
        }
    }
    texture->Apply();
    return texture;
}

}  // namespace

std::shared_ptr<Texture2D> BattleArt::GroundTexture() {
    static const std::shared_ptr<Texture2D> texture =
        Draw(128, 11, Color(0.95f, 1.0f, 0.9f), Color(0.72f, 0.64f, 0.52f), 32, 4);
    return texture;
}

std::shared_ptr<Texture2D> BattleArt::WaterTexture() {
    static const std::shared_ptr<Texture2D> texture =
        Draw(64, 23, Color(0.75f, 0.88f, 1.0f), Color(1.0f, 1.0f, 1.0f), 16, 4);
    return texture;
}

std::shared_ptr<Material> BattleArt::Glow(const Color& colour) {
    static std::map<std::tuple<float, float, float, float>, std::shared_ptr<Material>> made;
    auto& slot = made[{colour.r, colour.g, colour.b, colour.a}];
    if (!slot) {
        slot = std::make_shared<Material>(ShaderKind::Unlit, colour);
        slot->emissionColor = colour;
    }
    return slot;
}

}  // namespace fc
