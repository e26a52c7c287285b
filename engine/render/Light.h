#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Layers.h"
#include "engine/math/Color.h"

namespace fc {

enum class LightType { Directional, Point };
enum class LightShadows { None, Hard, Soft };

// A light source. A directional light shines along its transform's +Z (the
// sun); a point light reaches `range` metres around its position (muzzle
// flashes, headlights). At most 8 point lights light a frame: those nearest
// the camera that touch its view.
class Light : public Behaviour {
public:
    bool receivesContactCallbacks() const override { return false; }
    Light();
    ~Light() override;

    LightType type = LightType::Directional;
    Color color = Color::white;
    float intensity = 1.0f;
    float range = 10.0f;
    // Only the sun (directional) casts shadows; the map size comes from the
    // quality preset (0 there turns shadows off).
    LightShadows shadows = LightShadows::None;
    float shadowStrength = 1.0f;  // 0 no darkening .. 1 full
    float shadowBias = 0.05f;     // world units, against acne
    LayerMask cullingMask = LayerMask::Everything();

    static constexpr int maxPointLights = 8;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace fc
