/*
 * Checks the built-in primitive meshes and the editing rules of Mesh: winding, normals, bounds,
 * refused input and submeshes. Most tests work on plain meshes without an engine, and several
 * start from the small quad made by MakeQuad. The last test uses the render fixture to show that a
 * MeshFilter hands out a private copy and leaves the shared primitive as it was.
 */
#include "RenderTestSupport.h"

#include "engine/render/MeshFilter.h"
#include "engine/render/PrimitiveMesh.h"
#include "tests/support/TestExpectations.h"

namespace fc::test {
namespace {

// The size is the expected extent of the bounds. Plane and quad are flat and pass through the
// centre, so their faces cannot point away from it and closed is false.
struct PrimitiveCase {
    PrimitiveType type;
    Vector3 size;
    bool closed;  // every face points away from the centre
};

const PrimitiveCase primitiveCases[] = {
    {PrimitiveType::Box, {1, 1, 1}, true},     {PrimitiveType::Sphere, {1, 1, 1}, true},
    {PrimitiveType::Cylinder, {1, 2, 1}, true}, {PrimitiveType::Capsule, {1, 2, 1}, true},
    {PrimitiveType::Cone, {1, 1, 1}, true},     {PrimitiveType::Plane, {10, 0, 10}, false},
    {PrimitiveType::Quad, {1, 1, 0}, false},
};

TEST(MeshTest, PrimitivesHaveTheirSizeAndFacesAgreeWithTheirNormals) {
    for (const PrimitiveCase& c : primitiveCases) {
        SCOPED_TRACE(PrimitiveMesh::Name(c.type));
        const auto mesh = PrimitiveMesh::Build(c.type);
        ExpectNear(mesh->bounds().size(), c.size, 1e-4f, "size");
        ExpectNear(mesh->bounds().center, Vector3::zero, 1e-4f, "centre");
        ASSERT_EQ(mesh->normals().size(), mesh->vertices().size());
        ASSERT_GT(mesh->triangleCount(), 0);
        const auto& p = mesh->vertices();
        const auto& n = mesh->normals();
        const auto& t = mesh->triangles();
        int wrongWinding = 0, inward = 0;
        for (std::size_t i = 0; i < t.size(); i += 3) {
            // For a triangle listed clockwise as seen from its front, this cross product points
            // out of the front. It is left unnormalised because only the sign of the dot products
            // is used.
            const Vector3 face = Vector3::Cross(p[t[i + 1]] - p[t[i]], p[t[i + 2]] - p[t[i]]);
            // Zero counts as wrong too, so a triangle without area also fails here.
            for (int k = 0; k < 3; ++k)
                if (Vector3::Dot(face, n[t[i + k]]) <= 0.0f) ++wrongWinding;
            // The mesh is centred on the origin, so the triangle's midpoint doubles as the
            // direction outward from the centre.
            const Vector3 centre = (p[t[i]] + p[t[i + 1]] + p[t[i + 2]]) * (1.0f / 3.0f);
            if (c.closed && Vector3::Dot(face, centre) <= 0.0f) ++inward;
        }
        EXPECT_EQ(wrongWinding, 0);
        EXPECT_EQ(inward, 0);
        for (const Vector3& normal : n) EXPECT_NEAR(normal.magnitude(), 1.0f, 1e-4f);
    }
}

TEST(MeshTest, PlaneIsAnElevenByElevenGridRowByRow) {
    const auto plane = PrimitiveMesh::Plane();
    // Ten cells a side need 11 by 11 = 121 vertices and give 10 * 10 * 2 = 200 triangles. Index 10
    // ends the first row and index 11 starts the next, one metre further along z.
    ASSERT_EQ(plane->vertexCount(), 121);
    ExpectNear(plane->vertices()[0], {-5, 0, -5}, 1e-5f);
    ExpectNear(plane->vertices()[10], {5, 0, -5}, 1e-5f);
    ExpectNear(plane->vertices()[11], {-5, 0, -4}, 1e-5f);
    EXPECT_EQ(plane->triangleCount(), 200);
}

TEST(MeshTest, PrimitivesAreSharedInstances) {
    EXPECT_EQ(PrimitiveMesh::Box().get(), PrimitiveMesh::Get(PrimitiveType::Box).get());
    EXPECT_NE(PrimitiveMesh::Box().get(), PrimitiveMesh::Sphere().get());
}

// A unit square on the ground, clockwise as seen from above. For the first triangle (0, 0, 1) x
// (1, 0, 1) = (0, 1, 0), so it faces up. It gets no UVs, which a later test relies on.
Mesh MakeQuad() {
    Mesh m("quad");
    const Vector3 v[] = {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}};
    const int tris[] = {0, 1, 2, 0, 2, 3};
    m.SetVertices(v);
    m.SetTriangles(tris);
    return m;
}

TEST(MeshTest, RecalculateNormalsFollowsTheClockwiseFront) {
    Mesh m = MakeQuad();
    m.RecalculateNormals();
    for (const Vector3& n : m.normals()) ExpectNear(n, Vector3::up, 1e-5f);
    // Reversed winding faces down.
    const int flipped[] = {0, 2, 1, 0, 3, 2};
    m.SetTriangles(flipped);
    m.RecalculateNormals();
    ExpectNear(m.normals()[0], Vector3::down, 1e-5f);
}

TEST(MeshTest, TinyMeshesStillGetUnitNormals) {
    Mesh m("tiny");
    // With sides of 1e-4 the cross product is just 1e-8 long, so a normalise that treats short
    // vectors as zero would lose this normal.
    const Vector3 v[] = {{0, 0, 0}, {0, 0, 1e-4f}, {1e-4f, 0, 0}};
    const int tris[] = {0, 1, 2};
    m.SetVertices(v);
    m.SetTriangles(tris);
    m.RecalculateNormals();
    ExpectNear(m.normals()[0], Vector3::up, 1e-4f);
}

TEST(MeshTest, EditedVerticesMoveTheBoundsAfterRecalculation) {
    Mesh m = MakeQuad();
    m.MarkDynamic();
    m.RecalculateBounds();
    const auto before = m.version();
    // Asking for the editable vertices is what changes the version; the bounds stay stale until
    // they are recalculated. Vertex 2 is (1, 0, 1), hence the later maximum of (1, 3, 1).
    m.EditVertices()[2].y = 3.0f;
    EXPECT_NE(m.version(), before);
    EXPECT_EQ(m.bounds().size().y, 0.0f);  // not until recalculated
    m.RecalculateBounds();
    ExpectNear(m.bounds().max(), {1, 3, 1}, 1e-6f);
    ExpectNear(m.bounds().min(), {0, 0, 0}, 1e-6f);
}

TEST(MeshTest, BadTrianglesAreRefusedWithALogLine) {
    test::ExpectErrorLog("Mesh 'quad'");
    // Must exist before the refused calls, or their errors would not be counted.
    LogCapture logs;
    Mesh m = MakeQuad();
    // The quad has vertices 0 to 3, so 4 is one past the end. The other list is not a multiple of
    // three.
    const int outOfRange[] = {0, 1, 4};
    const int notThrees[] = {0, 1};
    m.SetTriangles(outOfRange);
    m.SetTriangles(notThrees);
    // A refused list changes nothing: the two triangles from MakeQuad are still there.
    EXPECT_EQ(m.triangleCount(), 2);
    EXPECT_EQ(logs.Count(LogLevel::Error), 2u);
    // Two UVs do not match four vertices, so the whole set is refused.
    const Vector2 twoUvs[] = {{0, 0}, {1, 1}};
    m.SetUVs(twoUvs);
    EXPECT_TRUE(m.uv().empty());
    EXPECT_EQ(logs.Count(LogLevel::Error), 3u);
}

TEST(MeshTest, SubmeshesKeepTheirOwnTriangles) {
    Mesh m = MakeQuad();
    const int second[] = {2, 3, 0};
    // Submeshes lie one after another in a single index list. The first fills 0 to 5, so this one
    // starts at 6.
    m.SetTriangles(second, 1);
    ASSERT_EQ(m.subMeshCount(), 2);
    EXPECT_EQ(m.GetSubMesh(0).indexCount, 6);
    EXPECT_EQ(m.GetSubMesh(1).indexStart, 6);
    const int first[] = {0, 1, 2};
    m.SetTriangles(first, 0);  // shrinking submesh 0 shifts submesh 1
    EXPECT_EQ(m.GetSubMesh(1).indexStart, 3);
    // With submesh 0 cut to three indices, position 3 holds the first index of submesh 1, which is
    // still 2.
    EXPECT_EQ(m.triangles()[3], 2);
}

class MeshFilterTest : public RenderTest {};

TEST_F(MeshFilterTest, MeshCopiesOnFirstUseAndLeavesTheSharedOneAlone) {
    GameObject* a = CreatePrimitive(scene(), PrimitiveType::Plane, "WaterA");
    GameObject* b = CreatePrimitive(scene(), PrimitiveType::Plane, "WaterB");
    MeshFilter* fa = a->GetComponent<MeshFilter>();
    Mesh* own = fa->mesh();
    EXPECT_EQ(fa->mesh(), own);  // one copy, not one per call
    EXPECT_NE(own, PrimitiveMesh::Plane().get());
    // Index 60 is row 5, column 5 of the 11 by 11 grid, the middle of the plane.
    own->EditVertices()[60].y = 2.0f;
    EXPECT_EQ(PrimitiveMesh::Plane()->vertices()[60].y, 0.0f);
    EXPECT_EQ(b->GetComponent<MeshFilter>()->sharedMesh, PrimitiveMesh::Plane());
}

}  // namespace
}  // namespace fc::test
