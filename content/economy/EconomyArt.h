#pragma once

#include "engine/math/Color.h"

#include <array>
#include <memory>
#include <vector>

namespace fc {

class Sprite;
class Texture2D;

// Pictures of the shop, the wheel and the reward cards, drawn in code once
// per run and shared.
struct EconomyArt {
    // ---- the wheel ----
    static constexpr int wheelSectors = 12;
    // The disc: twelve coloured sectors (sector i centred i x 30 degrees
    // clockwise from the top), white spokes, a steel rim.
    static std::shared_ptr<const Sprite> WheelFace();
    // The frame around the disc, with the groove the lights sit in.
    static std::shared_ptr<const Sprite> WheelFrame();
    static std::shared_ptr<const Sprite> LightOff();
    static std::shared_ptr<const Sprite> LightOn();
    // Pointing down, tip at the bottom centre.
    static std::shared_ptr<const Sprite> Pointer();
    static std::shared_ptr<const Sprite> Peg();
    static std::shared_ptr<const Sprite> CoinStack();
    static std::shared_ptr<const Sprite> Burst();

    // ---- outfit pictures (main texture and emission map alike) ----
    // Camouflage of four tones.
    static std::shared_ptr<Texture2D> CamoCloth(const std::array<Color, 4>& tones, int seed);
    // One tone with seams and a little wear (boots, pads, plates).
    static std::shared_ptr<Texture2D> PlainGear(const Color& tone, int seed);
    // A swatch sprite of a texture, for the item buttons.
    static std::shared_ptr<const Sprite> Swatch(const std::shared_ptr<Texture2D>& texture);
};

}  // namespace fc
