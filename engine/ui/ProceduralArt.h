#pragma once

#include "engine/math/Color.h"

#include <functional>
#include <memory>

namespace fc {

class Sprite;

// The building blocks of the art painted in code (the HUD's rings and arrows,
// the menu's plates and camouflage, the photo mode's icons): shapes by their
// signed distance in pixels, coverage with one pixel of smoothing, value noise
// that tiles, and square sprites painted pixel by pixel.
namespace ProceduralArt {

// Per pixel centre (x, y), measured in pixels from the picture's bottom-left.
using Shader = std::function<Color(float x, float y)>;
// Per pixel centre (x, y), measured in pixels from the picture's centre:
// the signed distance to a shape (negative inside).
using Distance = std::function<float(float x, float y)>;

// How much of a pixel a shape covers, from its signed distance.
float Cover(float distance);
Color WithAlpha(Color c, float alpha);
// 0..1, the same for the same cell and seed.
float Hash(int x, int y, int seed = 0);
// Smooth value noise over cells of 1, repeating every `period` cells.
float Noise(float x, float y, int period, int seed = 0);

// A `size` x `size` sprite; `border` pixels on every side stay unstretched
// when it is drawn sliced.
std::shared_ptr<const Sprite> DrawSprite(int size, const Shader& shade, float border = 0.0f);
// A white `size` x `size` sprite whose alpha is the coverage of a shape.
std::shared_ptr<const Sprite> DrawMask(int size, const Distance& distance);

}  // namespace ProceduralArt
}  // namespace fc
