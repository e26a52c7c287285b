/*
 * Checks the camera's conversions between world, viewport and screen space, its pixel rectangle,
 * the choice of the main camera and the far plane limit. The conversions are tested first against
 * numbers worked out by hand, then against the projection and view matrices and against their own
 * inverses over a table of views. Nothing is drawn here: the tests set camera fields and read the
 * results straight back.
 */
#include "RenderTestSupport.h"

namespace fc::test {
namespace {

class CameraTest : public RenderTest {
protected:
    // The expected pixel values below rest on this size: 200 wide and 100 high, an aspect of 2.
    CameraTest() { Screen::SetSize(200, 100); }
};

TEST_F(CameraTest, HandComputedPointOnScreen) {
    // At the origin looking along +Z, 90 degrees vertical on a 2:1 screen:
    // 10 m ahead the view is 20 m tall and 40 m wide.
    Camera* cam = MakeCamera("Cam", Vector3::zero);
    cam->fieldOfView = 90.0f;
    ExpectNear(cam->WorldToScreenPoint({0, 0, 10}), {100, 50, 10}, 1e-3f, "centre");
    // Half the view at 10 m is 20 m by 10 m, so x is 100 + 10/20 * 100 = 150 and y is 50 + 5/10 *
    // 50 = 75. The z of a screen point stays in metres.
    ExpectNear(cam->WorldToScreenPoint({10, 5, 10}), {150, 75, 10}, 1e-3f, "upper right");
    ExpectNear(cam->WorldToScreenPoint({-20, -10, 10}), {0, 0, 10}, 1e-3f, "bottom-left corner");
    ExpectNear(cam->ScreenToWorldPoint({150, 75, 10}), {10, 5, 10}, 1e-3f, "back");
}

// One camera pose and lens for the conversion test. The rect is given as x, y, width and height in
// fractions of the target.
struct ViewCase {
    const char* name;
    Vector3 position;
    Vector3 euler;
    float fov;
    Rect rect;
    bool orthographic;
};

const ViewCase viewCases[] = {
    {"default", {0, 1, -10}, {0, 0, 0}, 60, {0, 0, 1, 1}, false},
    {"turned and tilted", {5, 3, 2}, {20, 135, 0}, 45, {0, 0, 1, 1}, false},
    {"rolled", {-3, 8, 1}, {60, -30, 25}, 75, {0, 0, 1, 1}, false},
    {"right half viewport", {0, 2, 0}, {10, 10, 0}, 60, {0.5f, 0, 0.5f, 1}, false},
    {"minimap corner", {0, 50, 0}, {90, 0, 0}, 30, {0.7f, 0.7f, 0.3f, 0.3f}, false},
    {"orthographic", {0, 20, 0}, {90, 0, 0}, 60, {0, 0, 1, 1}, true},
};

TEST_F(CameraTest, ConversionsAgreeWithEachOtherAndWithTheMatrices) {
    const Vector3 points[] = {{0, 0, 0}, {1, 2, 3}, {-4, 0.5f, 7}, {3, -1, 12}};
    for (const ViewCase& c : viewCases) {
        SCOPED_TRACE(c.name);
        Camera* cam = MakeCamera(c.name, c.position, c.euler);
        cam->fieldOfView = c.fov;
        cam->rect = c.rect;
        cam->orthographic = c.orthographic;
        cam->orthographicSize = 15.0f;
        // The matrices multiply column vectors, so the view matrix on the right is applied first.
        const Matrix4x4 clipFromWorld = cam->projectionMatrix() * cam->worldToCameraMatrix();
        const Rect px = cam->pixelRect();
        for (const Vector3& p : points) {
            const Vector3 s = cam->WorldToScreenPoint(p);
            // Matrix path: clip -> NDC -> pixels.
            const Vector4 clip = clipFromWorld * Vector4(p, 1.0f);
            // Dividing by w gives -1 to 1, which is scaled to 0 to 1 and then into the camera's
            // pixel rectangle. Adding px.x and px.y matters for the cases whose viewport does not
            // start at the corner.
            EXPECT_NEAR(s.x, px.x + (clip.x / clip.w * 0.5f + 0.5f) * px.width, 1e-2f);
            EXPECT_NEAR(s.y, px.y + (clip.y / clip.w * 0.5f + 0.5f) * px.height, 1e-2f);
            // Screen z is the depth along the view direction, not the straight distance to the
            // point. It can be negative: (3, -1, 12) lies behind the turned and tilted camera.
            EXPECT_NEAR(s.z, Vector3::Dot(p - c.position, cam->transform()->forward()), 1e-3f);
            // And back again.
            ExpectNear(cam->ScreenToWorldPoint(s), p, 2e-3f, "round trip");
            // The ray through the point's pixel passes through the point.
            const Ray ray = cam->ScreenPointToRay(s);
            const Vector3 toPoint = p - ray.origin;
            // Projecting onto the direction finds the ray's closest approach to the point, so any
            // sideways miss shows up in the next check. For points behind the camera this length
            // is negative.
            const float along = Vector3::Dot(toPoint, ray.direction);
            ExpectNear(ray.GetPoint(along), p, 2e-3f, "ray");
            const Vector3 viewport = cam->WorldToViewportPoint(p);
            ExpectNear(cam->ViewportToWorldPoint(viewport), p, 2e-3f, "viewport round trip");
        }
        // The ray starts on the near plane.
        const Ray centre = cam->ViewportPointToRay({0.5f, 0.5f, 0});
        EXPECT_NEAR(Vector3::Dot(centre.origin - c.position, cam->transform()->forward()), cam->nearClipPlane, 1e-4f);
        // Each case creates another camera in the same scene, so the finished one is switched off.
        cam->gameObject()->SetActive(false);
    }
}

TEST_F(CameraTest, ViewportRectsAreFractionsOfTheTarget) {
    Camera* cam = MakeCamera("Cam", Vector3::zero);
    cam->rect = Rect(0.5f, 0.0f, 0.5f, 1.0f);
    // Half of 200 pixels starting at 100 leaves a square of 100 by 100, and the aspect follows
    // that square, not the screen.
    EXPECT_EQ(cam->pixelRect(), Rect(100, 0, 100, 100));
    EXPECT_FLOAT_EQ(cam->aspect(), 1.0f);
    EXPECT_EQ(cam->ViewportToScreenPoint({0, 0, 0}), Vector3(100, 0, 0));
    // Out-of-range rects clamp to the target.
    cam->rect = Rect(-0.5f, 0.5f, 1.0f, 2.0f);
    // The rect spans x from -0.5 to 0.5 and y from 0.5 to 2.5. Cut to 0..1 that leaves 0 to 0.5
    // and 0.5 to 1, which is 100 by 50 pixels starting at y 50.
    EXPECT_EQ(cam->pixelRect(), Rect(0, 50, 100, 50));
    // A render texture is the target when set.
    RenderTexture rt(64, 32);
    cam->targetTexture = &rt;
    cam->rect = Rect(0, 0, 1, 1);
    EXPECT_EQ(cam->pixelWidth(), 64);
    EXPECT_FLOAT_EQ(cam->aspect(), 2.0f);
}

TEST_F(CameraTest, MainIsTheTaggedCameraElseTheFirstEnabled) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* first = MakeCamera("First", Vector3::zero);
    Camera* tagged = MakeCamera("Tagged", Vector3::zero);
    EXPECT_EQ(Camera::main(), first);
    tagged->gameObject()->SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), tagged);
    // Disabling the component and deactivating its object both take a camera out of the choice,
    // even when it carries the tag.
    tagged->SetEnabled(false);
    EXPECT_EQ(Camera::main(), first);
    first->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(Camera::allCamerasCount(), 0);
}

TEST_F(CameraTest, DrawDistanceOfTheQualityPresetCapsTheFarPlane) {
    Camera* cam = MakeCamera("Cam", Vector3::zero);
    cam->farClipPlane = 1000.0f;
    auto presets = QualitySettings::DefaultPresets();
    presets[0].drawDistance = 150.0f;
    presets[1].drawDistance = 0.0f;  // no cap
    QualitySettings::SetPresets(presets);
    QualitySettings::SetQualityLevel(0);
    // The smaller of the two distances wins; farClipPlane itself keeps its 1000, which is why the
    // next level can give it back.
    EXPECT_FLOAT_EQ(cam->effectiveFarClipPlane(), 150.0f);
    QualitySettings::SetQualityLevel(1);
    EXPECT_FLOAT_EQ(cam->effectiveFarClipPlane(), 1000.0f);
}

}  // namespace
}  // namespace fc::test
