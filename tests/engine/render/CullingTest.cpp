/*
 * Checks which renderers and lights make it into a frame, in what order they are drawn and with
 * how many draw calls. Some tests run a whole engine frame and read its statistics, while others
 * call DrawListBuilder directly to look at the sorted items, the chosen meshes or the point
 * lights. Both ways use the fixture's one camera at the origin, so positions can be read as
 * offsets from the eye. The last test calls the render system on its own to show that repeated
 * frames settle into using no new memory.
 */
#include "RenderTestSupport.h"

#include "engine/core/AllocationStats.h"
#include "engine/core/Layers.h"
#include "engine/render/DrawListBuilder.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/PrimitiveMesh.h"

namespace fc::test {
namespace {

class CullingTest : public RenderTest {
protected:
    // The camera looks along +Z with 60 degrees vertically on a 16:9 screen. At a depth of d the
    // view reaches about 0.58 d up and 1.03 d sideways, which decides what counts as inside below.
    CullingTest() {
        Screen::SetSize(160, 90);
        camera = MakeCamera("Cam", Vector3::zero);
        camera->fieldOfView = 60.0f;
    }

    // Returns a reference to the render system's statistics, so take the values from it before
    // running another frame.
    const RenderStats& RenderFrame() {
        engine.Frame(0.02f);
        return system->lastFrameStats();
    }

    Camera* camera = nullptr;
};

TEST_F(CullingTest, CountsBoxesInsideAndOutsideTheView) {
    // Ahead: 5. Behind, far left, far above: 3 culled.
    std::vector<GameObject*> ahead;
    // The boxes stand at x -2 to 2. At 20 m the view reaches about 20.5 m sideways and 11.5 m up,
    // so these are well inside, while x -200 and y 300 are far out.
    for (int i = 0; i < 5; ++i) ahead.push_back(MakeBox("Ahead" + std::to_string(i), {float(i) - 2.0f, 0, 20}));
    GameObject* behind = MakeBox("Behind", {0, 0, -20});
    MakeBox("Left", {-200, 0, 20});
    MakeBox("Above", {0, 300, 20});
    const RenderStats& s = RenderFrame();
    EXPECT_EQ(s.consideredRenderers, 8);
    EXPECT_EQ(s.visibleRenderers, 5);
    EXPECT_EQ(s.culledRenderers, 3);
    EXPECT_EQ(s.drawCalls, 1 + 1);  // the five boxes share mesh and material: one instanced call, and the sky
    EXPECT_TRUE(ahead[0]->GetComponent<MeshRenderer>()->isVisible());
    EXPECT_FALSE(behind->GetComponent<MeshRenderer>()->isVisible());
}

TEST_F(CullingTest, ABoxStraddlingTheEdgeIsKept) {
    // Its centre is outside the view but a corner pokes in.
    const float halfWidth = std::tan(30.0f * Mathf::Deg2Rad) * 10.0f * (160.0f / 90.0f);
    GameObject* edge = MakeBox("Edge", {halfWidth + 0.4f, 0, 10});
    // At scale 2 the box reaches from 9.66 to 11.66 and crosses the edge at 10.26. At 0.2 it
    // starts at 10.56 and lies wholly outside.
    edge->transform()->SetLocalScale({2, 2, 2});
    EXPECT_EQ(RenderFrame().visibleRenderers, 1);
    edge->transform()->SetLocalScale({0.2f, 0.2f, 0.2f});
    EXPECT_EQ(RenderFrame().visibleRenderers, 0);
}

TEST_F(CullingTest, DisabledAndMaskedRenderersAreNotDrawn) {
    GameObject* shown = MakeBox("Shown", {0, 0, 10});
    GameObject* disabled = MakeBox("Disabled", {1, 0, 10});
    GameObject* inactive = MakeBox("Inactive", {-1, 0, 10});
    GameObject* water = MakeBox("Water", {0, 1, 10});
    disabled->GetComponent<MeshRenderer>()->SetEnabled(false);
    inactive->SetActive(false);
    water->SetLayer(LayerMask::NameToLayer("Water"));
    camera->cullingMask = LayerMask(~(1 << LayerMask::NameToLayer("Water")));
    const RenderStats& s = RenderFrame();
    // Disabled, inactive and masked renderers drop out before the view test, so they are missing
    // from the considered count and do not appear as culled.
    EXPECT_EQ(s.consideredRenderers, 1);
    EXPECT_EQ(s.visibleRenderers, 1);
    EXPECT_TRUE(shown->GetComponent<MeshRenderer>()->isVisible());
    // Destroyed renderers leave the list too.
    Object::Destroy(shown);
    // An extra frame runs before the count is taken, so the result does not hang on when within a
    // frame Destroy takes effect.
    engine.Frame(0.02f);
    EXPECT_EQ(RenderFrame().consideredRenderers, 0);
}

TEST_F(CullingTest, DrawDistanceCullsFarObjects) {
    MakeBox("Near", {0, 0, 50});
    MakeBox("Far", {0, 0, 400});
    auto presets = QualitySettings::DefaultPresets();
    // The box at 400 m lies beyond the first limit of 200 and within the second of 1000, so only
    // the preset changes the outcome.
    presets[0].drawDistance = 200.0f;
    presets[2].drawDistance = 1000.0f;
    QualitySettings::SetPresets(presets);
    QualitySettings::SetQualityLevel(0);
    EXPECT_EQ(RenderFrame().visibleRenderers, 1);
    QualitySettings::SetQualityLevel(2);
    EXPECT_EQ(RenderFrame().visibleRenderers, 2);
}

TEST_F(CullingTest, OpaquesRunPerMeshAndBatchStateNearToFarAndTransparentsDrawFarToNear) {
    auto red = std::make_shared<Material>(ShaderKind::Lit, Color::red);
    auto blue = std::make_shared<Material>(ShaderKind::Lit, Color::blue);
    auto texture = std::make_shared<Texture2D>(2, 2);
    auto painted = std::make_shared<Material>(ShaderKind::Lit, Color::white);
    painted->mainTexture = texture;
    // The copy points at the same texture; the offset set next is its one difference, and that is
    // enough to split the run.
    auto moved = std::make_shared<Material>(*painted);
    moved->mainTextureOffset = {0.5f, 0.0f};
    auto glass = std::make_shared<Material>(ShaderKind::Transparent, Color(1, 1, 1, 0.5f));
    // Red and blue differ in colour only: one run, nearest first.
    for (int i = 0; i < 6; ++i) {
        // The boxes are created from z 30 down to 20 with alternating colours, so creation order
        // is the reverse of the wanted one and grouping by colour would break the run.
        GameObject* box = MakeBox("Box" + std::to_string(i), {0.5f * float(i) - 1.5f, 0, 30.0f - 2.0f * float(i)});
        box->GetComponent<MeshRenderer>()->sharedMaterial = i % 2 ? red : blue;
    }
    // A texture, or the same texture placed otherwise, is a run of its own.
    MakeBox("Painted", {2, 0, 15})->GetComponent<MeshRenderer>()->sharedMaterial = painted;
    MakeBox("Painted2", {3, 0, 15})->GetComponent<MeshRenderer>()->sharedMaterial = painted;
    MakeBox("Moved", {-2, 0, 15})->GetComponent<MeshRenderer>()->sharedMaterial = moved;
    for (int i = 0; i < 3; ++i) {
        GameObject* pane = MakeBox("Glass" + std::to_string(i), {0, 2, 10.0f + 10.0f * float(i % 3 == 1 ? 2 : i)});
        pane->GetComponent<MeshRenderer>()->sharedMaterial = glass;
    }
    RenderView view;
    DrawList list;
    DrawListBuilder::Build(*camera, nullptr, 1, view, list);
    ASSERT_EQ(list.opaque.size(), 9u);
    // Nine items form three runs: six red and blue boxes, the two painted ones, and the moved one.
    EXPECT_EQ(InstanceRunCount(list.opaque), 3);
    // Near to far holds within a run. Where one run ends and the next begins the distance may jump
    // back, so those neighbours are not compared.
    for (std::size_t i = 1; i < list.opaque.size(); ++i) {
        if (SameInstanceRun(list.opaque[i - 1], list.opaque[i])) {
            EXPECT_LE(list.opaque[i - 1].distance, list.opaque[i].distance) << i;
        }
    }
    ASSERT_EQ(list.transparent.size(), 3u);
    EXPECT_GE(list.transparent[0].distance, list.transparent[1].distance);
    EXPECT_GE(list.transparent[1].distance, list.transparent[2].distance);
    engine.Frame(0.02f);
    EXPECT_EQ(system->lastFrameStats().drawCalls, 3 + 1 + 1) << "three opaque runs, the glass, the sky";
}

TEST_F(CullingTest, SmallRoundPrimitivesDrawTheirLowDetailTwin) {
    GameObject* near = CreatePrimitive(scene(), PrimitiveType::Sphere, "Near");
    near->transform()->SetPosition({0, 0, 5});
    GameObject* far = CreatePrimitive(scene(), PrimitiveType::Sphere, "Far");
    far->transform()->SetPosition({0, 0, 200});
    GameObject* farBox = MakeBox("FarBox", {1, 0, 200});
    GameObject* farCopy = CreatePrimitive(scene(), PrimitiveType::Sphere, "FarCopy");
    farCopy->transform()->SetPosition({-1, 0, 200});
    // Calling mesh() is enough to give this object a copy of its own, and it must happen before
    // the list is built.
    const Mesh* copy = farCopy->GetComponent<MeshFilter>()->mesh();  // an edited mesh is never swapped
    RenderView view;
    DrawList list;
    DrawListBuilder::Build(*camera, nullptr, 1, view, list);
    ASSERT_EQ(list.opaque.size(), 4u);
    // Finds an object's item by the address of its matrix, since a draw item points at the
    // transform's matrix and holds no copy. The result is null if the object was not listed.
    auto drawnFor = [&](const Matrix4x4& world) {
        for (const DrawItem& item : list.opaque)
            if (item.localToWorld == &world) return item.mesh;
        return static_cast<const Mesh*>(nullptr);
    };
    const Mesh* full = PrimitiveMesh::Sphere().get();
    const Mesh* low = PrimitiveMesh::Get(PrimitiveType::Sphere, PrimitiveMesh::Detail::Low).get();
    EXPECT_LT(low->triangleCount() * 3, full->triangleCount());
    EXPECT_EQ(drawnFor(near->transform()->localToWorldMatrix()), full);
    EXPECT_EQ(drawnFor(far->transform()->localToWorldMatrix()), low);
    // The box is just as far away as the low detail sphere, yet it keeps its one mesh.
    EXPECT_EQ(drawnFor(farBox->transform()->localToWorldMatrix()), PrimitiveMesh::Box().get());
    EXPECT_EQ(drawnFor(farCopy->transform()->localToWorldMatrix()), copy);
}

TEST_F(CullingTest, OnlyTheNearestEightPointLightsInViewAreUsed) {
    for (int i = 0; i < 12; ++i) {
        GameObject* go = scene().CreateGameObject("Flash" + std::to_string(i));
        // The lights stand at z 5, 8, 11 and so on up to 38. The nearest eight end at 26, and the
        // loop at the end expects them nearest first.
        go->transform()->SetPosition({0, 0, 5.0f + 3.0f * float(i)});
        Light* l = go->AddComponent<Light>();
        l->type = LightType::Point;
        l->range = 2.0f;
    }
    GameObject* behind = scene().CreateGameObject("Behind");
    behind->transform()->SetPosition({0, 0, -30});
    behind->AddComponent<Light>()->type = LightType::Point;
    RenderView view;
    DrawList list;
    DrawListBuilder::Build(*camera, nullptr, 1, view, list);
    ASSERT_EQ(view.pointLightCount, Light::maxPointLights);
    for (int i = 0; i < view.pointLightCount; ++i) EXPECT_FLOAT_EQ(view.pointLights[i].position.z, 5.0f + 3.0f * i);
}

TEST_F(CullingTest, SteadyStateFramesAllocateNothing) {
    for (int i = 0; i < 50; ++i) MakeBox("Box" + std::to_string(i), {float(i % 10) - 5.0f, float(i / 10), 20});
    MakeSun({50, 30, 0});
    // Lists that keep their capacity grow during these first passes. Without them the growth would
    // be counted as a steady cost.
    for (int i = 0; i < 3; ++i) system->OnRender();  // warm up the reused lists
    AllocationStats::Enable();
    const auto before = AllocationStats::allocations();
    // OnRender is called directly so that the rest of the engine's frame does not enter the count.
    for (int i = 0; i < 10; ++i) system->OnRender();
    EXPECT_EQ(AllocationStats::allocations(), before);
}

}  // namespace
}  // namespace fc::test
