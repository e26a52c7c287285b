/*
 * Checks 4x4 transforms from storage layout up to camera projections, mostly by sending known
 * points through a matrix and comparing where they land. Vectors are columns, so in a product the
 * right-hand matrix acts first, and the tests on TRS, inverses and clip space rest on that order.
 * Objects face +Z in the world, while projections expect the view to run along -Z; WorldToCamera
 * makes the turn between the two.
 */
#include "engine/math/Matrix4x4.h"

#include <gtest/gtest.h>

#include "tests/engine/math/MathExpect.h"

namespace fc {
namespace {

using test::Near;
using test::SameRotation;

// Compares the stored elements one by one, bottom row included, so it does not depend on the
// matrix's own operators. A tolerance of 0 asks for equal elements.
bool MatrixNear(const Matrix4x4& a, const Matrix4x4& b, float tolerance = 1e-5f) {
    for (int i = 0; i < 16; ++i)
        if (std::fabs(a.m[i] - b.m[i]) > tolerance) return false;
    return true;
}

TEST(Matrix4x4, StorageIsColumnMajorForGl) {
    Matrix4x4 t = Matrix4x4::Translate({1, 2, 3});
    // Element (row, column) sits at column * 4 + row, so the translation in column 3 fills 12 to
    // 14. Code that hands this pointer to OpenGL without a transpose relies on it.
    const float* d = t.data();
    EXPECT_EQ(d[12], 1);
    EXPECT_EQ(d[13], 2);
    EXPECT_EQ(d[14], 3);
    EXPECT_EQ(d[15], 1);
    EXPECT_EQ(t(0, 3), 1);
    EXPECT_TRUE(Near(t.GetColumn(3), {1, 2, 3, 1}, 0));
    EXPECT_TRUE(Near(t.GetRow(0), {1, 0, 0, 1}, 0));
    EXPECT_TRUE(Near(t.GetColumn(4), Vector4::zero, 0));  // logged, harmless
}

TEST(Matrix4x4, TrsScalesThenRotatesThenTranslates) {
    Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(0, 90, 0), {2, 2, 2});
    struct {
        Vector3 point, expected;
    } cases[] = {
        {{0, 0, 0}, {1, 2, 3}},   // the origin lands on the position
        {{1, 0, 0}, {1, 2, 1}},   // x -> 2x -> yawed to -z -> moved
        {{0, 0, 1}, {3, 2, 3}},   // forward -> right
        {{0, 1, 0}, {1, 4, 3}},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(Near(m.MultiplyPoint(c.point), c.expected)) << testing::PrintToString(c.point);
        EXPECT_TRUE(Near(m.MultiplyPoint3x4(c.point), c.expected)) << testing::PrintToString(c.point);
    }
    // Directions skip the translation but keep the scale, so the turned vector has length 2.
    EXPECT_TRUE(Near(m.MultiplyVector({0, 0, 1}), {2, 0, 0}));
}

// Scaling first gives 1 * 2 + 1 = 3, moving first gives (1 + 1) * 2 = 4.
TEST(Matrix4x4, ProductAppliesTheRightOperandFirst) {
    Matrix4x4 t = Matrix4x4::Translate({1, 0, 0});
    Matrix4x4 s = Matrix4x4::Scale({2, 2, 2});
    EXPECT_TRUE(Near((t * s).MultiplyPoint({1, 0, 0}), {3, 0, 0}));
    EXPECT_TRUE(Near((s * t).MultiplyPoint({1, 0, 0}), {4, 0, 0}));
    EXPECT_TRUE(Near(t * Vector4(1, 0, 0, 1), {2, 0, 0, 1}));
    EXPECT_TRUE(Near(t * Vector4(1, 0, 0, 0), {1, 0, 0, 0}));  // directions ignore translation
}

TEST(Matrix4x4, InverseOfAHandMadeAffineMatrix) {
    Matrix4x4 m = Matrix4x4::identity;
    m.SetRow(0, {2, 0, 0, 1});
    m.SetRow(1, {0, 4, 0, 2});
    m.SetRow(2, {0, 0, 8, 3});
    // Each row is solved on its own: x' = 2x + 1 turns into x = 0.5x' - 0.5, and z' = 8z + 3 into
    // z = 0.125z' - 0.375.
    Matrix4x4 expected = Matrix4x4::identity;
    expected.SetRow(0, {0.5f, 0, 0, -0.5f});
    expected.SetRow(1, {0, 0.25f, 0, -0.5f});
    expected.SetRow(2, {0, 0, 0.125f, -0.375f});
    EXPECT_TRUE(MatrixNear(m.inverse(), expected));
}

TEST(Matrix4x4, InverseUndoesTrsAndGeneralMatrices) {
    Matrix4x4 trs = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(0, 90, 0), {2, 2, 2});
    // These points are results from the TRS test above, sent back to where they started.
    EXPECT_TRUE(Near(trs.inverse().MultiplyPoint({1, 2, 1}), {1, 0, 0}));
    EXPECT_TRUE(Near(trs.inverse().MultiplyPoint({3, 2, 3}), {0, 0, 1}));

    // Not affine: a perspective matrix has a bottom row too.
    Matrix4x4 general;
    general.SetRow(0, {1, 2, 0, 1});
    general.SetRow(1, {0, 1, 3, 0});
    general.SetRow(2, {2, 0, 1, 1});
    general.SetRow(3, {1, 1, 0, 2});
    EXPECT_TRUE(MatrixNear(general * general.inverse(), Matrix4x4::identity));
    EXPECT_TRUE(MatrixNear(general.inverse() * general, Matrix4x4::identity));
    // Clearing the first column leaves the rows (1, 3, 0), (-4, 1, -1) and (-1, 0, 1), whose
    // determinant is 1 + 15 = 16.
    EXPECT_NEAR(general.determinant(), 16.0f, 1e-4f);  // by row reduction
}

// Flattening y loses information, so no inverse exists. The result is exactly zero, which a caller
// can test for, and not a matrix of infinities.
TEST(Matrix4x4, SingularMatrixInvertsToZero) {
    Matrix4x4 flat = Matrix4x4::Scale({1, 0, 1});
    EXPECT_TRUE(MatrixNear(flat.inverse(), Matrix4x4::zero, 0));
}

TEST(Matrix4x4, TransposeSwapsRowsAndColumns) {
    Matrix4x4 m = Matrix4x4::Translate({1, 2, 3}).transpose();
    EXPECT_TRUE(Near(m.GetRow(3), {1, 2, 3, 1}, 0));
    EXPECT_TRUE(Near(m.GetColumn(3), {0, 0, 0, 1}, 0));
}

// The three scales differ so that mixed-up axes show, and the rotation only matches if the scale
// has been divided out of it first.
TEST(Matrix4x4, DecomposesATrs) {
    Quaternion rotation = Quaternion::Euler(10, 20, 30);
    Matrix4x4 m = Matrix4x4::TRS({4, 5, 6}, rotation, {2, 3, 4});
    EXPECT_TRUE(Near(m.GetPosition(), {4, 5, 6}));
    EXPECT_TRUE(SameRotation(m.rotation(), rotation));
    EXPECT_TRUE(Near(m.lossyScale(), {2, 3, 4}));
    EXPECT_TRUE(Near(Matrix4x4::Rotate(rotation).MultiplyVector({1, 2, 3}), rotation * Vector3(1, 2, 3)));
}

TEST(Matrix4x4, PerspectiveMapsNearAndFarCentresToMinusAndPlusOne) {
    float nearPlane = 0.3f, farPlane = 1000.0f, aspect = 16.0f / 9.0f;
    Matrix4x4 p = Matrix4x4::Perspective(60, aspect, nearPlane, farPlane);
    // MultiplyPoint includes the divide by w, so these are normalised device coordinates. Points
    // in front of the camera have negative z here.
    EXPECT_TRUE(Near(p.MultiplyPoint({0, 0, -nearPlane}), {0, 0, -1}));
    EXPECT_TRUE(Near(p.MultiplyPoint({0, 0, -farPlane}), {0, 0, 1}, 1e-3f));
    // tan(30 degrees) = 0.577350: the top and right edges of the near plane.
    float top = nearPlane * 0.577350f;
    EXPECT_TRUE(Near(p.MultiplyPoint({aspect * top, top, -nearPlane}), {1, 1, -1}));
    EXPECT_TRUE(Near(p.MultiplyPoint({-aspect * top, -top, -nearPlane}), {-1, -1, -1}));
}

TEST(Matrix4x4, WorldToCameraLooksAlongTheCamerasPlusZ) {
    // With near 1 and far 100, the camera at z = -5 has its near plane at world z = -4 and its far
    // plane at 95.
    Matrix4x4 p = Matrix4x4::Perspective(60, 1, 1, 100);
    // A camera at (0,0,-5) with no rotation looks towards +Z.
    Matrix4x4 view = Matrix4x4::WorldToCamera({0, 0, -5}, Quaternion::identity);
    EXPECT_TRUE(Near(view.MultiplyPoint({0, 0, -4}), {0, 0, -1}));
    EXPECT_TRUE(Near((p * view).MultiplyPoint({0, 0, -4}), {0, 0, -1}));
    EXPECT_TRUE(Near((p * view).MultiplyPoint({0, 0, 95}), {0, 0, 1}, 1e-3f));

    // Yawed 90 degrees it looks along +X; its right is world -Z and its up world +Y.
    Matrix4x4 clip = p * Matrix4x4::WorldToCamera(Vector3::zero, Quaternion::Euler(0, 90, 0));
    EXPECT_NEAR(clip.MultiplyPoint({1, 0, 0}).z, -1, 1e-5f);
    EXPECT_GT(clip.MultiplyPoint({2, 0, -1}).x, 0);
    EXPECT_GT(clip.MultiplyPoint({2, 1, 0}).y, 0);
    // The divide by w would hide that the point lies behind, so w is read before it; for this
    // projection it equals the distance in front of the camera, here -2.
    EXPECT_LT((clip * Vector4(-2, 0, 0, 1)).w, 0);  // behind the camera
}

TEST(Matrix4x4, OrthoMapsTheBoxToTheUnitCube) {
    Matrix4x4 o = Matrix4x4::Ortho(-2, 2, -1, 1, 0.1f, 100);
    // Near and far are distances along -Z, so near 0.1 is the plane z = -0.1 and maps to -1.
    EXPECT_TRUE(Near(o.MultiplyPoint({2, 1, -0.1f}), {1, 1, -1}));
    EXPECT_TRUE(Near(o.MultiplyPoint({-2, -1, -100}), {-1, -1, 1}));
    EXPECT_TRUE(Near(Matrix4x4::Ortho(0, 800, 0, 600, -1, 1).MultiplyPoint({400, 300, 0}), {0, 0, 0}));
}

// Zero aspect, equal near and far, zero field of view and equal left and right would each lead to
// a division by zero. The answer is exactly the identity.
TEST(Matrix4x4, DegenerateProjectionsFallBackToIdentity) {
    EXPECT_TRUE(MatrixNear(Matrix4x4::Perspective(60, 0, 0.1f, 100), Matrix4x4::identity, 0));
    EXPECT_TRUE(MatrixNear(Matrix4x4::Perspective(60, 1, 5, 5), Matrix4x4::identity, 0));
    EXPECT_TRUE(MatrixNear(Matrix4x4::Perspective(0, 1, 0.1f, 100), Matrix4x4::identity, 0));
    EXPECT_TRUE(MatrixNear(Matrix4x4::Ortho(1, 1, 0, 1, 0, 1), Matrix4x4::identity, 0));
}

// The result places an object in the world and is not a view matrix: local forward turns to +X,
// towards the target, and the position is kept as given.
TEST(Matrix4x4, LookAtPlacesAnObjectFacingTheTarget) {
    Matrix4x4 m = Matrix4x4::LookAt({1, 0, 0}, {11, 0, 0});
    EXPECT_TRUE(Near(m.MultiplyVector(Vector3::forward), Vector3::right));
    EXPECT_TRUE(Near(m.MultiplyVector(Vector3::up), Vector3::up));
    EXPECT_TRUE(Near(m.GetPosition(), {1, 0, 0}));
}

// The bottom row makes w equal 2, which halves the point. MultiplyPoint3x4 ignores that row, so it
// fits only matrices whose bottom row is (0, 0, 0, 1).
TEST(Matrix4x4, MultiplyPointDividesByW) {
    Matrix4x4 m = Matrix4x4::identity;
    m.SetRow(3, {0, 0, 0, 2});
    EXPECT_TRUE(Near(m.MultiplyPoint({2, 4, 6}), {1, 2, 3}));
    EXPECT_TRUE(Near(m.MultiplyPoint3x4({2, 4, 6}), {2, 4, 6}));
}

}  // namespace
}  // namespace fc
