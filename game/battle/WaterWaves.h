#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"

#include <vector>

namespace fc {

class Mesh;

// Waves on an 11 x 11 water grid (the Plane primitive): every interior vertex
// rises and falls by a sum of two sines; the border ring stays put so the
// water meets its banks. The phase steps by `speed` each frame.
class WaterWaves : public Behaviour {
public:
    float wavesHeight = 0.3f;
    float speed = 0.015f;
    float wavesMode = 0.2f;

    // ---- run time ----
    float buf = 0.0f;
    float iterator = 0.0f;
    int meshCounter = 0;
    std::vector<Vector3> lastDy;

    static constexpr int gridSide = 11;

    void Start() override;
    void Update() override;

    static bool IsBorderVertex(int index);

private:
    Mesh* mesh = nullptr;
};

}  // namespace fc
