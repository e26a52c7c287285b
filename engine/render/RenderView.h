#pragma once

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"

#include <array>

namespace fc {

class RenderTexture;

// A point light as the backends take it: colour already times intensity.
struct PointLightData {
    Vector3 position;
    float range = 0.0f;
    Color color;
};

// Everything a backend needs to draw one camera: target, matrices, clearing,
// lights, shadows, fog and sky. Filled by DrawListBuilder.
struct RenderView {
    const Camera* camera = nullptr;
    RenderTexture* target = nullptr;  // null = the screen
    int targetWidth = 0;
    int targetHeight = 0;
    int viewportX = 0;  // pixels, bottom-left origin
    int viewportY = 0;
    int viewportWidth = 0;
    int viewportHeight = 0;

    Matrix4x4 view;
    Matrix4x4 projection;
    Matrix4x4 viewProjection;
    Vector3 cameraPosition;
    Vector3 cameraRight;
    Vector3 cameraUp;
    Vector3 cameraForward;
    float nearClip = 0.3f;
    float farClip = 1000.0f;

    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor;
    Color skyTop, skyHorizon, skyBottom;

    Color ambient;
    bool hasSun = false;
    Vector3 toSun;  // unit vector from a surface towards the sun
    Color sunColor;
    std::array<PointLightData, 8> pointLights{};
    int pointLightCount = 0;

    bool shadowsEnabled = false;
    int shadowResolution = 0;
    Matrix4x4 shadowViewProjection;  // world -> the sun's clip space
    float shadowStrength = 1.0f;
    float shadowBias = 0.05f;       // world units
    float shadowDepthRange = 1.0f;  // metres covered by the shadow map's depth
    float shadowTexelSize = 0.0f;   // metres covered by one shadow texel
    float shadowReach = 0.0f;       // metres from the camera that receive shadows
    float shadowSweep = 0.0f;       // how far a caster's shadow is followed away from the sun

    bool fog = false;
    FogMode fogMode = FogMode::ExponentialSquared;
    Color fogColor;
    float fogDensity = 0.0f;
    float fogStart = 0.0f;
    float fogEnd = 0.0f;
};

}  // namespace fc
