#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Layers.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Ray.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"

namespace fc {

class RenderTexture;

enum class CameraClearFlags {
    Skybox,      // the RenderSettings sky gradient
    SolidColor,  // backgroundColor
    Depth,       // keep the colour of cameras drawn before, clear depth only
    Nothing,
};

// A view of the scene. Looks along its transform's +Z with +Y up.
//
// Screen coordinates are pixels of the render target (the window, or
// targetTexture when set) with the origin at the BOTTOM-LEFT corner and y up,
// the same space as touches and the UI. Viewport coordinates are 0..1 across
// this camera's own rect. The z of a screen or viewport point is the distance
// in world units in front of the camera (along its forward axis).
class Camera : public Behaviour {
public:
    bool receivesContactCallbacks() const override { return false; }
    Camera();
    ~Camera() override;

    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view height, world units
    Rect rect{0.0f, 0.0f, 1.0f, 1.0f};  // normalised viewport in the target
    float depth = 0.0f;                  // lower draws first
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    LayerMask cullingMask = LayerMask::Everything();
    RenderTexture* targetTexture = nullptr;  // not owned; null = the screen

    // The enabled camera tagged "MainCamera", else the first enabled one, else null.
    static Camera* main();
    static int allCamerasCount();

    // ---- sizes ----
    int targetWidth() const;
    int targetHeight() const;
    Rect pixelRect() const;  // rect in pixels of the target
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    // ---- matrices (OpenGL clip conventions; see Matrix4x4.h) ----
    Matrix4x4 projectionMatrix() const;
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 cameraToWorldMatrix() const { return worldToCameraMatrix().inverse(); }
    // The far plane actually used: farClipPlane capped by the quality preset's
    // draw distance.
    float effectiveFarClipPlane() const;

    // ---- conversions ----
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    // From the near plane through the point (parallel to forward when orthographic).
    Ray ScreenPointToRay(const Vector3& screen) const;
    Ray ViewportPointToRay(const Vector3& viewport) const;

    // Renders this camera now into targetTexture (or the screen). Does nothing
    // (logged) without a running engine.
    void Render();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace fc
