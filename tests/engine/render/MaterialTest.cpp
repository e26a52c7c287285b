/*
 * Checks who sees a change to a material: every renderer that shares it, or just the one that
 * asked for its own instance. The fixture tests put materials on boxes and compare pointers, ids
 * and colours. The remaining tests need no engine and work on plain Material values, covering
 * access by property name, the render queue and copying.
 */
#include "RenderTestSupport.h"

namespace fc::test {
namespace {

class MaterialTest : public RenderTest {};

TEST_F(MaterialTest, InstanceChangesLeaveTheSharedMaterialAlone) {
    auto shared = std::make_shared<Material>(ShaderKind::Lit, Color::green);
    GameObject* a = MakeBox("A", Vector3::zero);
    GameObject* b = MakeBox("B", Vector3::zero);
    MeshRenderer* ra = a->GetComponent<MeshRenderer>();
    MeshRenderer* rb = b->GetComponent<MeshRenderer>();
    ra->sharedMaterial = shared;
    rb->sharedMaterial = shared;

    // The first call copies the shared material and puts the copy in this renderer's
    // sharedMaterial, as checked below. The other renderer still points at the original, so it
    // stays green.
    Material* own = ra->material();
    own->color = Color::red;
    EXPECT_EQ(ra->material(), own);  // the same instance on later calls
    EXPECT_EQ(shared->color, Color::green);
    EXPECT_EQ(rb->sharedMaterial->color, Color::green);
    EXPECT_EQ(ra->sharedMaterial.get(), own);
    EXPECT_NE(own->id(), shared->id());

    // Assigning a new shared material drops the instance; material() copies again.
    const auto keepAlive = ra->sharedMaterial;  // so the next copy cannot reuse its address
    ra->sharedMaterial = shared;
    EXPECT_NE(ra->material(), own);
    EXPECT_EQ(ra->material()->color, Color::green);
}

TEST_F(MaterialTest, ChangingTheSharedMaterialReachesEveryUser) {
    auto shared = std::make_shared<Material>(ShaderKind::Lit, Color::white);
    GameObject* a = MakeBox("A", Vector3::zero);
    GameObject* b = MakeBox("B", Vector3::zero);
    a->GetComponent<MeshRenderer>()->sharedMaterial = shared;
    b->GetComponent<MeshRenderer>()->sharedMaterial = shared;
    // Both renderers hold a pointer to this one object, so the new colour reaches them without
    // being assigned again.
    shared->color = Color::blue;
    EXPECT_EQ(a->GetComponent<MeshRenderer>()->MaterialFor(0).color, Color::blue);
    EXPECT_EQ(b->GetComponent<MeshRenderer>()->MaterialFor(0).color, Color::blue);
}

// Names such as _Color reach the matching field, while others such as _Blur are kept by name.
// Setting a name twice keeps the last value, and reading an unset one returns the caller's
// fallback without creating it.
TEST(MaterialPropertyTest, NamedPropertiesMapOntoTheFields) {
    Material m;
    m.SetColor("_Color", Color::red);
    m.SetColor("_EmissionColor", Color::yellow);
    m.SetTextureOffset("_MainTex", Vector2(0.25f, 0.0f));
    m.SetFloat("_Blur", 2.5f);
    m.SetFloat("_Blur", 3.0f);
    m.SetColor("_TintColor", Color::cyan);
    EXPECT_EQ(m.color, Color::red);
    EXPECT_EQ(m.emissionColor, Color::yellow);
    EXPECT_EQ(m.mainTextureOffset, Vector2(0.25f, 0.0f));
    EXPECT_EQ(m.GetFloat("_Blur"), 3.0f);
    EXPECT_EQ(m.GetFloat("_Distortion", -1.0f), -1.0f);
    EXPECT_EQ(m.GetColor("_TintColor"), Color::cyan);
    EXPECT_TRUE(m.HasProperty("_Blur"));
    EXPECT_FALSE(m.HasProperty("_Distortion"));
}

TEST(MaterialPropertyTest, QueuesFollowTheShaderUnlessSet) {
    EXPECT_EQ(Material(ShaderKind::Lit).effectiveRenderQueue(), Material::geometryQueue);
    EXPECT_EQ(Material(ShaderKind::Unlit).effectiveRenderQueue(), Material::geometryQueue);
    EXPECT_TRUE(Material(ShaderKind::Transparent).isTransparent());
    EXPECT_TRUE(Material(ShaderKind::Additive).isTransparent());
    Material overlay(ShaderKind::Lit);
    // Transparency follows the effective queue, so a Lit material moved to 3100 counts as
    // transparent although its shader does not.
    overlay.renderQueue = 3100;
    EXPECT_TRUE(overlay.isTransparent());
}

TEST(MaterialPropertyTest, CopiesAreIndependentInstances) {
    Material a(ShaderKind::Unlit, Color::red);
    a.SetFloat("_Distortion", 1.0f);
    // Copying takes the shader and the named values along but gives the copy a new id. The named
    // values are not shared, so changing b leaves a at 1.
    Material b(a);
    b.SetFloat("_Distortion", 2.0f);
    EXPECT_EQ(a.GetFloat("_Distortion"), 1.0f);
    EXPECT_EQ(b.shader, ShaderKind::Unlit);
    EXPECT_NE(a.id(), b.id());
}

}  // namespace
}  // namespace fc::test
