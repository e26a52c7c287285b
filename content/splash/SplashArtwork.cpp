/*
 * Draws pictures from code: the texture makers fill a small texture texel by texel and pass it to
 * SpriteOf, and the layout helpers place rects and images inside a parent. Truck and Soldier join
 * the two, stacking coloured shapes in a box of their own that is scaled as a whole. The
 * one-channel masks take their colour from the image that shows them, so the same disc shape
 * serves as sun, wheel or head. Parts are made back to front, so a new part belongs after whatever
 * it should cover.
 */
#include "content/splash/SplashArtwork.h"

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

#include <cmath>
#include <string>

namespace fc::splash_art {

namespace {

// Call it last, once the texels are written, because Apply runs here. The rect is worked out
// before the move, which leaves the caller's pointer empty.
std::shared_ptr<const Sprite> SpriteOf(std::shared_ptr<Texture2D> texture) {
    texture->Apply();
    const Rect whole(0.0f, 0.0f, static_cast<float>(texture->width()), static_cast<float>(texture->height()));
    return Sprite::Create(std::move(texture), whole);
}

// Turns a distance in texels, positive inside the shape, into a mask value with a one-texel soft
// edge. A distance of 0 gives 128, -0.5 or less gives 0, and 0.5 or more gives 255.
std::uint8_t Coverage(float signedDistance) {
    return static_cast<std::uint8_t>(Mathf::Clamp01(signedDistance + 0.5f) * 255.0f + 0.5f);
}

// Smooth value noise in 0..1 on a grid of `cell` pixels, tiling every `period` cells.
float ValueNoise(float x, float y, int cell, int period, std::uint32_t seed) {
    // The double remainder also wraps negative cells: with period 4, -1 becomes 3. The cell after
    // the last one reads the first, which is what makes the noise tile. The same cell and seed
    // give the same value every time.
    auto lattice = [&](int ix, int iy) {
        std::uint32_t h = static_cast<std::uint32_t>((ix % period + period) % period) * 73856093u ^
                          static_cast<std::uint32_t>((iy % period + period) % period) * 19349663u ^ seed * 83492791u;
        h ^= h >> 13;
        h *= 0x5bd1e995u;
        h ^= h >> 15;
        return static_cast<float>(h & 0xffff) / 65535.0f;
    };
    const float fx = x / static_cast<float>(cell);
    const float fy = y / static_cast<float>(cell);
    const int ix = static_cast<int>(std::floor(fx));
    const int iy = static_cast<int>(std::floor(fy));
    // Easing the fraction flattens the slope at each grid point, so neighbouring cells join
    // without a crease. For x = 40 and cell = 32, fx is 1.25, and the fraction 0.25 eases to about
    // 0.16.
    const float tx = Mathf::SmoothStep(0.0f, 1.0f, fx - static_cast<float>(ix));
    const float ty = Mathf::SmoothStep(0.0f, 1.0f, fy - static_cast<float>(iy));
    const float bottom = Mathf::Lerp(lattice(ix, iy), lattice(ix + 1, iy), tx);
    const float top = Mathf::Lerp(lattice(ix, iy + 1), lattice(ix + 1, iy + 1), tx);
    return Mathf::Lerp(bottom, top, ty);
}

}  // namespace

// Row 0 is the bottom. Dividing by height - 1 makes the last row exactly the top colour, 63 / 63 =
// 1. Both columns are the same, so stretching it sideways changes nothing.
std::shared_ptr<const Sprite> VerticalGradient(const Color& top, const Color& bottom) {
    constexpr int height = 64;
    auto texture = std::make_shared<Texture2D>(2, height, TextureFormat::RGBA8);
    for (int y = 0; y < height; ++y) {
        const Color c = Color::Lerp(bottom, top, static_cast<float>(y) / (height - 1));
        texture->SetPixel(0, y, c);
        texture->SetPixel(1, y, c);
    }
    texture->name = "SplashGradient";
    return SpriteOf(std::move(texture));
}

std::shared_ptr<const Sprite> Disc() {
    constexpr int size = 128;
    auto texture = std::make_shared<Texture2D>(size, size, TextureFormat::R8);
    const float centre = size / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Measured from the texel's middle. The radius is 63, one less than half the texture,
            // so the rim fades out before the border: the first texel of a middle row is about
            // 63.5 away and gets 0.
            const float d = std::hypot(x + 0.5f - centre, y + 0.5f - centre);
            texture->rawData()[y * size + x] = Coverage(centre - 1.0f - d);
        }
    texture->name = "SplashDisc";
    return SpriteOf(std::move(texture));
}

std::shared_ptr<const Sprite> HalfDisc() {
    constexpr int width = 128;
    constexpr int height = 64;
    auto texture = std::make_shared<Texture2D>(width, height, TextureFormat::R8);
    const float radius = width / 2.0f;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The circle's centre lies on the texture's bottom edge, so only the arc is softened;
            // the flat side is cut straight and can sit flush on another shape.
            const float d = std::hypot(x + 0.5f - radius, y + 0.5f);
            texture->rawData()[y * width + x] = Coverage(radius - 1.0f - d);
        }
    texture->name = "SplashHalfDisc";
    return SpriteOf(std::move(texture));
}

std::shared_ptr<const Sprite> Ridge(std::uint32_t seed) {
    constexpr int width = 512;
    constexpr int height = 128;
    auto texture = std::make_shared<Texture2D>(width, height, TextureFormat::R8);
    // Seeds that differ by a multiple of 97 give the same hill line.
    const float phase = static_cast<float>(seed % 97) * 0.37f;
    for (int x = 0; x < width; ++x) {
        const float u = static_cast<float>(x) / width * Mathf::PI * 2.0f;
        // The three waves add up to at most 0.40, so the crest stays between 0.15 and 0.95 and the
        // clamp below acts only if these numbers are raised. The factors 2.7 and 7.3 are not
        // whole, so the left and right ends do not meet and the strip is unsuited to tiling.
        const float crest = 0.55f + 0.22f * std::sin(u * 1.0f + phase) + 0.12f * std::sin(u * 2.7f + phase * 2.1f) +
                            0.06f * std::sin(u * 7.3f + phase * 0.7f);
        const float top = Mathf::Clamp(crest, 0.1f, 0.98f) * height;
        for (int y = 0; y < height; ++y) texture->rawData()[y * width + x] = Coverage(top - (y + 0.5f));
    }
    texture->name = "SplashRidge";
    return SpriteOf(std::move(texture));
}

std::shared_ptr<const Sprite> Camouflage() {
    constexpr int size = 128;
    const Color palette[] = {Color(0.22f, 0.25f, 0.14f), Color(0.33f, 0.37f, 0.20f), Color(0.45f, 0.42f, 0.28f),
                             Color(0.15f, 0.14f, 0.10f)};
    auto texture = std::make_shared<Texture2D>(size, size, TextureFormat::RGBA8);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Cell times period is the texture size in both layers, 32 * 4 and 16 * 8, so the
            // pattern has no seam under Repeat; change size, cell and period together. The weights
            // add up to 1, which keeps n in 0..1 for the bands below.
            const float n = 0.65f * ValueNoise(x, y, 32, 4, 11) + 0.35f * ValueNoise(x, y, 16, 8, 23);
            // Layers of 0.6 and 0.4 give 0.39 + 0.14 = 0.53, which is band 1. The darkest colour,
            // index 3, takes the lowest values.
            const int band = n < 0.38f ? 3 : n < 0.5f ? 0 : n < 0.62f ? 1 : 2;
            texture->SetPixel(x, y, palette[band]);
        }
    texture->wrapMode = TextureWrapMode::Repeat;
    texture->name = "SplashCamouflage";
    return SpriteOf(std::move(texture));
}

RectTransform* Box(GameObject* parent, std::string_view name, float x, float y, float width, float height) {
    GameObject* go = GameObject::Create<RectTransform>(name, parent);
    auto* rect = static_cast<RectTransform*>(go->transform());
    // With both anchors and the pivot at zero, the size delta is the plain size and the position
    // is the offset from the parent's bottom-left corner.
    rect->SetAnchors(Vector2::zero, Vector2::zero);
    rect->SetPivot(Vector2::zero);
    rect->SetSizeDelta({width, height});
    rect->SetAnchoredPosition({x, y});
    return rect;
}

RectTransform* Fill(GameObject* parent, std::string_view name) {
    GameObject* go = GameObject::Create<RectTransform>(name, parent);
    auto* rect = static_cast<RectTransform*>(go->transform());
    rect->Stretch();
    return rect;
}

Image* Shape(GameObject* parent, std::string_view name, float x, float y, float width, float height,
             const Color& color, std::shared_ptr<const Sprite> sprite) {
    Image* image = Box(parent, name, x, y, width, height)->gameObject()->AddComponent<Image>();
    image->SetColor(color);
    // Without a sprite the image stays a plain filled box.
    if (sprite) image->SetSprite(std::move(sprite));
    // Pictures take no pointer hits, so they cannot block a control behind them.
    image->raycastTarget = false;
    return image;
}

Text* Label(GameObject* parent, std::string_view name, std::string_view text, float x, float y, float width,
            float height, int fontSize, const Color& color, bool bold) {
    Text* label = Box(parent, name, x, y, width, height)->gameObject()->AddComponent<Text>();
    label->SetText(text);
    label->SetFontSize(fontSize);
    label->SetFontStyle(bold ? Font::Style::Bold : Font::Style::Normal);
    label->SetAlignment(TextAnchor::MiddleCenter);
    label->SetHorizontalOverflow(HorizontalWrapMode::Overflow);  // a title never breaks
    label->SetColor(color);
    label->raycastTarget = false;
    return label;
}

// The parts use the unscaled 440 x 190 box, with the wheels resting on y = 0 and the hood to the
// right. Scaling works from the bottom-left pivot, so (x, y) stays put at any scale.
GameObject* Truck(GameObject* parent, std::string_view name, float x, float y, float scale, const TruckColours& c) {
    RectTransform* root = Box(parent, name, x, y, 440.0f, 190.0f);
    root->SetLocalScale({scale, scale, 1.0f});
    GameObject* go = root->gameObject();
    const Color dark = Color::Lerp(c.body, Color::black, 0.45f);
    const Color light = Color::Lerp(c.body, Color::white, 0.15f);
    Shape(go, "Chassis", 18, 44, 400, 22, dark);
    Shape(go, "Bed", 18, 62, 276, 30, c.body);
    if (c.camouflage) {
        // White leaves the pattern's own colours unchanged. With camouflage on, c.cover is not
        // read, and the rounded top takes a fixed green.
        Shape(go, "Cover", 24, 92, 264, 62, Color::white, Camouflage());
    } else {
        Shape(go, "Cover", 24, 92, 264, 62, c.cover);
    }
    // Starts at 140, below the cover's upper edge at 92 + 62 = 154, so no gap shows between them.
    Shape(go, "CoverTop", 24, 140, 264, 34, c.camouflage ? Color(0.30f, 0.33f, 0.18f) : c.cover, HalfDisc());
    for (int rib = 0; rib < 4; ++rib) Shape(go, "Rib" + std::to_string(rib), 70.0f + rib * 60.0f, 92, 5, 62, dark);
    Shape(go, "Cab", 300, 62, 96, 104, c.body);
    Shape(go, "CabRoof", 300, 160, 86, 10, light);
    Shape(go, "Window", 318, 112, 62, 40, c.glass);
    Shape(go, "Hood", 392, 62, 44, 64, c.body);
    Shape(go, "Grille", 428, 68, 8, 48, dark);
    Shape(go, "Exhaust", 292, 150, 7, 44, dark);
    Shape(go, "Headlight", 424, 100, 16, 16, Color(1.0f, 0.85f, 0.45f), Disc());
    const float wheels[] = {46, 246, 340};
    for (int i = 0; i < 3; ++i) {
        Shape(go, "Wheel" + std::to_string(i), wheels[i], 0, 78, 78, c.tyre, Disc());
        // The offset of 25 centres the hub in the wheel: (78 - 28) / 2.
        Shape(go, "Hub" + std::to_string(i), wheels[i] + 25, 25, 28, 28, light, Disc());
    }
    return go;
}

// Built like Truck, in a 260 x 430 box with the soles on y = 0. Only two tones are used besides
// the rifle, the given colour and a darker shade of it.
GameObject* Soldier(GameObject* parent, std::string_view name, float x, float y, float scale, const Color& colour) {
    RectTransform* root = Box(parent, name, x, y, 260.0f, 430.0f);
    root->SetLocalScale({scale, scale, 1.0f});
    GameObject* go = root->gameObject();
    const Color shade = Color::Lerp(colour, Color::black, 0.35f);
    Shape(go, "BootL", 70, 0, 52, 22, shade);
    Shape(go, "BootR", 134, 0, 52, 22, shade);
    Shape(go, "LegL", 78, 20, 40, 150, colour);
    Shape(go, "LegR", 138, 20, 40, 150, colour);
    Shape(go, "Belt", 72, 166, 112, 14, shade);
    Shape(go, "Pack", 46, 200, 40, 110, shade);
    Shape(go, "Torso", 70, 176, 116, 150, colour);
    Shape(go, "Neck", 110, 322, 36, 18, colour);
    Shape(go, "Head", 98, 330, 60, 64, colour, Disc());
    Shape(go, "Helmet", 86, 362, 84, 44, shade, HalfDisc());
    Shape(go, "HelmetBrim", 84, 360, 90, 8, shade);
    // The rifle across the chest, muzzle up and to the right.
    RectTransform* rifle = Box(go, "Rifle", 40, 250, 230, 16);
    // Turns about the rifle's bottom-left corner, the pivot set by Box. The stock and magazine are
    // its children, so they turn with it and their positions run along the barrel.
    rifle->SetLocalEulerAngles({0, 0, 28});
    rifle->gameObject()->AddComponent<Image>()->SetColor(Color::Lerp(shade, Color::black, 0.4f));
    Shape(rifle->gameObject(), "Stock", -10, -8, 50, 30, Color::Lerp(shade, Color::black, 0.4f));
    Shape(rifle->gameObject(), "Magazine", 120, -26, 18, 30, Color::Lerp(shade, Color::black, 0.4f));
    // Made after the rifle so that the arm lies over it.
    Shape(go, "ArmR", 150, 236, 34, 84, colour);
    return go;
}

}  // namespace fc::splash_art
