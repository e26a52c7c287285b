/*
 * Paints sprites on the CPU. DrawSprite calls a shader once per pixel and wraps the texture in a
 * sprite; DrawMask builds on it, turning a signed distance into alpha through Cover. Noise blends
 * Hash values at cell corners, so equal arguments give equal pictures.
 */
#include "engine/ui/ProceduralArt.h"

#include "engine/math/Mathf.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector4.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Sprite.h"

#include <cmath>

namespace fc::ProceduralArt {

// Half a pixel inside (-0.5) gives 1, the edge itself 0.5 and half a pixel outside 0.
float Cover(float distance) { return Mathf::Clamp01(0.5f - distance); }

Color WithAlpha(Color c, float alpha) {
    c.a *= alpha;
    return c;
}

float Hash(int x, int y, int seed) {
    // Unsigned arithmetic, because overflow is expected here and wraps in a defined way.
    unsigned h = static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(y) * 668265263u +
                 static_cast<unsigned>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}

float Noise(float x, float y, int period, int seed) {
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0);
    const float fy = y - static_cast<float>(y0);
    auto at = [period, seed](int i, int j) {
        // % keeps the sign of its left side, hence the second step: with period 4, cell -1 gives
        // -1, then 3, and so matches cell 3. The period must be positive.
        return Hash(((i % period) + period) % period, ((j % period) + period) % period, seed);
    };
    // This curve is flat at 0 and 1, so neighbouring cells join without a visible crease.
    const float sx = fx * fx * (3.0f - 2.0f * fx);
    const float sy = fy * fy * (3.0f - 2.0f * fy);
    return Mathf::Lerp(Mathf::Lerp(at(x0, y0), at(x0 + 1, y0), sx), Mathf::Lerp(at(x0, y0 + 1), at(x0 + 1, y0 + 1), sx),
                       sy);
}

std::shared_ptr<const Sprite> DrawSprite(int size, const Shader& shade, float border) {
    auto texture = std::make_shared<Texture2D>(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) texture->SetPixel(x, y, shade(x + 0.5f, y + 0.5f));
    }
    texture->Apply();
    const Rect all(0.0f, 0.0f, static_cast<float>(size), static_cast<float>(size));
    return Sprite::Create(texture, all, {0.5f, 0.5f}, 100.0f, {border, border, border, border});
}

std::shared_ptr<const Sprite> DrawMask(int size, const Distance& distance) {
    const float centre = size * 0.5f;
    return DrawSprite(size, [&](float x, float y) { return Color(1, 1, 1, Cover(distance(x - centre, y - centre))); });
}

}  // namespace fc::ProceduralArt
