/*
 * Implements indexed channel access, sRGB conversion through Mathf, and conversion between RGB and
 * HSV. The two HSV functions share one hue layout of six sectors starting at red, so a change to
 * the sector order in one must be matched in the other.
 */
#include "engine/math/Color.h"

#include "engine/math/BadComponentIndex.h"

#include <cmath>

namespace fc {

float& Color::operator[](int index) {
    switch (index) {
        case 0: return r;
        case 1: return g;
        case 2: return b;
        case 3: return a;
        default: return detail::BadComponentIndex("Color", index, 3);
    }
}

// The cast only reuses the switch above; the channel is read and returned by value.
float Color::operator[](int index) const { return const_cast<Color&>(*this)[index]; }

Color Color::linear() const {
    return {Mathf::GammaToLinearSpace(r), Mathf::GammaToLinearSpace(g), Mathf::GammaToLinearSpace(b), a};
}

Color Color::gamma() const {
    return {Mathf::LinearToGammaSpace(r), Mathf::LinearToGammaSpace(g), Mathf::LinearToGammaSpace(b), a};
}

Color Color::HSVToRGB(float h, float s, float v, bool hdr) {
    // Zero saturation keeps this grey, whatever the hue.
    Color result(v, v, v, 1.0f);
    if (s != 0.0f) {
        float sector = Mathf::Repeat(h, 1.0f) * 6.0f;
        // Repeat may return exactly 1, making the sector 6; the modulo brings it back to red. With
        // h = 0.5, s = v = 1, the sector is 3 and p, q, v give 0, 1, 1, cyan.
        int i = static_cast<int>(std::floor(sector)) % 6;
        float f = sector - std::floor(sector);
        float p = v * (1.0f - s);
        float q = v * (1.0f - s * f);
        float t = v * (1.0f - s * (1.0f - f));
        switch (i) {
            case 0: result = {v, t, p}; break;
            case 1: result = {q, v, p}; break;
            case 2: result = {p, v, t}; break;
            case 3: result = {p, q, v}; break;
            case 4: result = {t, p, v}; break;
            default: result = {v, p, q}; break;
        }
    }
    if (!hdr) {
        result.r = Mathf::Clamp01(result.r);
        result.g = Mathf::Clamp01(result.g);
        result.b = Mathf::Clamp01(result.b);
    }
    return result;
}

void Color::RGBToHSV(const Color& rgb, float& h, float& s, float& v) {
    float max = Mathf::Max({rgb.r, rgb.g, rgb.b});
    float min = Mathf::Min({rgb.r, rgb.g, rgb.b});
    float delta = max - min;
    v = max;
    s = max > 0.0f ? delta / max : 0.0f;
    // Greys have no hue, so 0 is reported, and the divisions by delta below are avoided.
    if (delta <= 0.0f) {
        h = 0.0f;
        return;
    }
    float sector;
    if (max == rgb.r) {
        sector = (rgb.g - rgb.b) / delta;
    } else if (max == rgb.g) {
        sector = 2.0f + (rgb.b - rgb.r) / delta;
    } else {
        sector = 4.0f + (rgb.r - rgb.g) / delta;
    }
    // The sector is negative when red leads and blue exceeds green: magenta gives -1, which wraps
    // from -1/6 to 5/6.
    h = Mathf::Repeat(sector / 6.0f, 1.0f);
    // A tiny negative hue can round up to 1 in Repeat; it is the same hue as 0.
    if (h >= 1.0f) h = 0.0f;
}

}  // namespace fc
