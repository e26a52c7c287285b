/*
 * Derives pixel sizes, matrices and coordinate conversions from the camera's public fields and its
 * transform. Nothing is cached, so a changed field counts from the next call on. Screen
 * conversions go through viewport space, where pixelRect supplies the offset and scale, and
 * viewport to world goes through camera-local space. Enabling and disabling keep the camera in
 * RenderRegistry, which main() searches.
 */
#include "engine/render/Camera.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/platform/QualitySettings.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"

namespace fc {

Camera::Camera() = default;

// Removes the pointer here as well as in OnDisable, so the registry does not keep a destroyed
// camera.
Camera::~Camera() { RenderRegistry::Remove(this); }

Camera* Camera::main() {
    const auto& cameras = RenderRegistry::cameras();
    for (Camera* c : cameras)
        if (c->CompareTag("MainCamera")) return c;
    return cameras.empty() ? nullptr : cameras.front();
}

int Camera::allCamerasCount() { return static_cast<int>(RenderRegistry::cameras().size()); }

int Camera::targetWidth() const { return targetTexture ? targetTexture->width() : Screen::width(); }
int Camera::targetHeight() const { return targetTexture ? targetTexture->height() : Screen::height(); }

Rect Camera::pixelRect() const {
    const float w = static_cast<float>(targetWidth());
    const float h = static_cast<float>(targetHeight());
    const float x0 = Mathf::Clamp01(rect.xMin()), y0 = Mathf::Clamp01(rect.yMin());
    const float x1 = Mathf::Clamp01(rect.xMax()), y1 = Mathf::Clamp01(rect.yMax());
    // Edges are clamped, not the size, so a rect hanging over the target is cut: x 0.5 with width
    // 1 on 800 pixels covers 400 to 800. The Max keeps an inverted rect at zero size.
    return Rect::MinMaxRect(x0 * w, y0 * h, Mathf::Max(x0, x1) * w, Mathf::Max(y0, y1) * h);
}

int Camera::pixelWidth() const { return Mathf::Max(1, Mathf::RoundToInt(pixelRect().width)); }
int Camera::pixelHeight() const { return Mathf::Max(1, Mathf::RoundToInt(pixelRect().height)); }

float Camera::aspect() const {
    const Rect r = pixelRect();
    return r.height > 0.0f && r.width > 0.0f ? r.width / r.height : 1.0f;
}

float Camera::effectiveFarClipPlane() const {
    const float draw = QualitySettings::current().drawDistance;
    float far = draw > 0.0f ? Mathf::Min(farClipPlane, draw) : farClipPlane;
    // A draw distance of 0 or less means no cap. The far plane stays beyond the near one: near 0.3
    // with a draw distance of 0.2 gives 0.31, so the depth range is not empty.
    return Mathf::Max(far, nearClipPlane + 0.01f);
}

Matrix4x4 Camera::projectionMatrix() const {
    const float a = aspect();
    const float far = effectiveFarClipPlane();
    if (orthographic) {
        const float h = orthographicSize;
        return Matrix4x4::Ortho(-h * a, h * a, -h, h, nearClipPlane, far);
    }
    return Matrix4x4::Perspective(Mathf::Clamp(fieldOfView, 0.01f, 179.0f), a, nearClipPlane, far);
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    const Transform* t = transform();
    return Matrix4x4::WorldToCamera(t->position(), t->rotation());
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Transform* t = transform();
    // Camera-local coordinates: x right, y up, z forward (distance).
    const Vector3 local = Quaternion::Inverse(t->rotation()) * (world - t->position());
    float halfH = orthographicSize;
    if (!orthographic) {
        // In the camera's own plane the perspective divide has no answer; the centre is returned
        // instead of a division by zero.
        if (Mathf::Abs(local.z) < 1e-6f) return {0.5f, 0.5f, local.z};
        halfH = Mathf::Tan(fieldOfView * 0.5f * Mathf::Deg2Rad) * local.z;
    }
    const float halfW = halfH * aspect();
    // With a 90 degree view and aspect 1, local (5, 0, 10) has half extents of 10 and lands at x
    // 0.75. Behind the camera z is negative and x and y come out mirrored, so check z before using
    // them.
    return {0.5f + 0.5f * local.x / halfW, 0.5f + 0.5f * local.y / halfH, local.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    const Transform* t = transform();
    const float d = viewport.z;
    // In perspective the half extents grow with the distance d, so z must be set: at z 0 every x
    // and y gives the camera's own position.
    const float halfH = orthographic ? orthographicSize : Mathf::Tan(fieldOfView * 0.5f * Mathf::Deg2Rad) * d;
    const float halfW = halfH * aspect();
    const Vector3 local((viewport.x * 2.0f - 1.0f) * halfW, (viewport.y * 2.0f - 1.0f) * halfH, d);
    return t->position() + t->rotation() * local;
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& screen) const {
    const Rect r = pixelRect();
    const float w = Mathf::Max(r.width, 1e-6f), h = Mathf::Max(r.height, 1e-6f);
    // Subtracting the rect's origin makes the result relative to this camera: with a rect from
    // pixel 400 to 800, screen x 600 becomes 0.5.
    return {(screen.x - r.x) / w, (screen.y - r.y) / h, screen.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& viewport) const {
    const Rect r = pixelRect();
    return {r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const Vector3& viewport) const {
    const Vector3 nearPoint = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
    if (orthographic) return Ray(nearPoint, transform()->forward());
    // Perspective rays fan out from the camera position, so the direction runs from there to the
    // near-plane point.
    return Ray(nearPoint, nearPoint - transform()->position());
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

void Camera::Render() {
    RenderSystem* system = Engine::Current() ? Engine::Current()->GetOrAddSubsystem<RenderSystem>() : nullptr;
    if (!system) {
        Log::Error("Camera.Render '" + name() + "': no running engine to render with");
        return;
    }
    system->RenderCamera(*this);
}

void Camera::OnEnable() { RenderRegistry::Add(this); }

void Camera::OnDisable() { RenderRegistry::Remove(this); }

}  // namespace fc
