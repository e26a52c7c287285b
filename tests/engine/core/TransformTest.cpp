/*
 * Checks the arithmetic and the structure of the transform hierarchy: conversion between local and
 * world space, re-parenting, rotation, sibling order, and replacing an object's transform with a
 * subclass. The tests build short parent-child chains, set a pose through one method and read it
 * back through others, comparing within a tolerance. The expected numbers use degrees and a
 * convention in which +90 about Y turns +Z to +X, and +90 about X turns +Z to -Y.
 */
#include "CoreTestSupport.h"

#include "engine/core/Transform.h"
#include "tests/support/CaseName.h"

namespace fc::test {
namespace {

// Used for positions, directions and scales. Angles read back in degrees are given a wider margin
// of 1e-2.
constexpr float tolerance = 1e-4f;

// Compares each axis separately, so a failure shows which component is off; what tells apart
// several checks within one test.
void ExpectNear(const Vector3& actual, const Vector3& expected, const char* what = "") {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

class TransformTest : public CoreTest {
protected:
    Transform* Make(const std::string& name, Transform* parent = nullptr) {
        return GameObject::Create(name, parent)->transform();
    }
};

// A parent at (10,0,0), turned 90 degrees about Y (its +Z points along world +X), scaled 2.
struct WorldCase {
    const char* name;
    Vector3 parentPosition;
    Vector3 parentEuler;
    Vector3 parentScale;
    Vector3 childLocal;
    Vector3 expectedWorld;
};

class WorldLocalTable : public TransformTest, public ::testing::WithParamInterface<WorldCase> {};

TEST_P(WorldLocalTable, ChildWorldPositionAndBack) {
    const WorldCase& c = GetParam();
    Transform* parent = Make("Parent");
    parent->SetPosition(c.parentPosition);
    parent->SetEulerAngles(c.parentEuler);
    parent->SetLocalScale(c.parentScale);
    Transform* child = Make("Child", parent);
    child->SetLocalPosition(c.childLocal);
    ExpectNear(child->position(), c.expectedWorld, "world from local");
    ExpectNear(parent->TransformPoint(c.childLocal), c.expectedWorld, "TransformPoint");
    ExpectNear(parent->InverseTransformPoint(c.expectedWorld), c.childLocal, "InverseTransformPoint");
    // Setting the world position writes the matching local one.
    child->SetLocalPosition(Vector3::zero);
    // The local position was zeroed just before, so the match below can come only from this call.
    child->SetPosition(c.expectedWorld);
    ExpectNear(child->localPosition(), c.childLocal, "local from world");
}

// Scale is applied first, then rotation, then translation. In RotatedAndScaled, (0,1,1) doubles to
// (0,2,2), turns to (2,2,0) and moves to (12,2,0). NonUniformScaleUnderTurn pins that order: the
// local Z of 1 is stretched to 3 and then turned to +X. Turning first would leave the Z scale
// nothing to act on and give (1,0,0).
INSTANTIATE_TEST_SUITE_P(
    Core, WorldLocalTable,
    ::testing::Values(WorldCase{"Translated", {1, 2, 3}, {0, 0, 0}, {1, 1, 1}, {1, 0, 0}, {2, 2, 3}},
                      WorldCase{"RotatedY", {10, 0, 0}, {0, 90, 0}, {1, 1, 1}, {0, 0, 1}, {11, 0, 0}},
                      WorldCase{"RotatedX", {0, 0, 0}, {90, 0, 0}, {1, 1, 1}, {0, 0, 1}, {0, -1, 0}},
                      WorldCase{"Scaled", {0, 0, 0}, {0, 0, 0}, {2, 3, 4}, {1, 1, 1}, {2, 3, 4}},
                      WorldCase{"RotatedAndScaled", {10, 0, 0}, {0, 90, 0}, {2, 2, 2}, {0, 1, 1}, {12, 2, 0}},
                      WorldCase{"NonUniformScaleUnderTurn", {0, 0, 0}, {0, 90, 0}, {1, 1, 3}, {0, 0, 1}, {3, 0, 0}}),
    [](const ::testing::TestParamInfo<WorldCase>& info) { return std::string(info.param.name); });

TEST_F(TransformTest, GrandchildFollowsWhenAnAncestorMovesAfterBeingRead) {
    Transform* a = Make("A");
    Transform* b = Make("B", a);
    Transform* c = Make("C", b);
    b->SetLocalPosition({0, 1, 0});
    c->SetLocalPosition({0, 0, 1});
    ExpectNear(c->position(), {0, 1, 1});  // caches clean now
    // Only the topmost transform is changed, so c must learn that its cached world position is
    // stale through b, which was not touched either.
    a->SetPosition({5, 0, 0});
    ExpectNear(c->position(), {5, 1, 1});
    // Seen from A, C sits at (0,1,1). Half a turn about Y flips that to (0,1,-1), and adding A's
    // position gives (5,1,-1).
    a->SetEulerAngles({0, 180, 0});
    ExpectNear(c->position(), {5, 1, -1});
    ExpectNear(c->forward(), {0, 0, -1});
}

TEST_F(TransformTest, SetParentKeepsWorldPoseOrLocalValues) {
    Transform* parent = Make("Parent");
    parent->SetPosition({10, 0, 0});
    parent->SetEulerAngles({0, 90, 0});
    parent->SetLocalScale({2, 2, 2});
    Transform* item = Make("Item");
    item->SetPosition({1, 2, 3});
    item->SetEulerAngles({0, 45, 0});

    // Keeping the world pose means rewriting the local values: under this parent the position
    // becomes (-1.5,1,-4.5), the yaw -45 degrees and the scale 0.5.
    item->SetParent(parent, true);
    ExpectNear(item->position(), {1, 2, 3}, "world position stays");
    EXPECT_NEAR(item->eulerAngles().y, 45.0f, 1e-2f);
    ExpectNear(item->lossyScale(), {1, 1, 1}, "world scale stays");

    item->SetParent(nullptr, true);
    ExpectNear(item->position(), {1, 2, 3}, "and back out");

    // With false the local numbers are kept and reinterpreted under the new parent: (1,2,3)
    // doubles to (2,4,6), turns to (6,4,-2) and lands at (16,4,-2).
    item->SetParent(parent, false);
    ExpectNear(item->localPosition(), {1, 2, 3}, "local kept");
    ExpectNear(item->position(), parent->TransformPoint({1, 2, 3}), "so the world moves");
}

TEST_F(TransformTest, SetParentRefusesCycles) {
    ExpectCheckFailure("SetParent");
    Transform* a = Make("A");
    Transform* b = Make("B", a);
    // Being one's own parent is the shortest cycle, and the next call tries a longer one through a
    // child. Both are refused with one error each and leave the hierarchy as it was.
    b->SetParent(b);
    a->SetParent(b);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(b->parent(), a);
    EXPECT_EQ(logs.Count(LogLevel::Error, "SetParent"), 2u);
}

struct EulerCase {
    const char* name;
    Vector3 set;
    Vector3 readBack;
};

class EulerTable : public TransformTest, public ::testing::WithParamInterface<EulerCase> {};

TEST_P(EulerTable, ReadsBackInZeroTo360) {
    Transform* t = Make("T");
    t->SetEulerAngles(GetParam().set);
    const Vector3 e = t->eulerAngles();
    // The range is half open: 0 may be read back, but a full turn must come out as 0 and not as
    // 360.
    for (float v : {e.x, e.y, e.z}) {
        EXPECT_GE(v, 0.0f);
        EXPECT_LT(v, 360.0f);
    }
    EXPECT_NEAR(e.x, GetParam().readBack.x, 1e-2f);
    EXPECT_NEAR(e.y, GetParam().readBack.y, 1e-2f);
    EXPECT_NEAR(e.z, GetParam().readBack.z, 1e-2f);
    // The transform has no parent, so its local angles must agree with its world angles.
    const Vector3 local = t->localEulerAngles();
    EXPECT_NEAR(local.y, GetParam().readBack.y, 1e-2f);
}

// Whole turns are added or removed until each angle is in range: -90 reads back as 270, -30 as
// 330, and 450 as 90.
INSTANTIATE_TEST_SUITE_P(Core, EulerTable,
                         ::testing::Values(EulerCase{"NegativeYaw", {0, -90, 0}, {0, 270, 0}},
                                           EulerCase{"NegativePitch", {-30, 0, 0}, {330, 0, 0}},
                                           EulerCase{"YawPastAFullTurn", {0, 450, 0}, {0, 90, 0}},
                                           EulerCase{"AllThreeInRange", {10, 20, 30}, {10, 20, 30}},
                                           EulerCase{"NegativeRoll", {0, 0, -45}, {0, 0, 315}}),
                         fc::test::CaseName());

TEST_F(TransformTest, LookAtPointsForwardAtTheTarget) {
    Transform* turret = Make("Turret");
    Transform* target = Make("Target");
    turret->SetPosition({1, 0, 1});
    target->SetPosition({1, 0, 11});
    turret->LookAt(target);
    ExpectNear(turret->forward(), {0, 0, 1});
    target->SetPosition({11, 0, 1});
    turret->LookAt(target);
    ExpectNear(turret->forward(), {1, 0, 0});
    EXPECT_NEAR(turret->eulerAngles().y, 90.0f, 1e-2f);
    // The direction is (0,10,0.001), almost parallel to the up axis, where a sideways axis derived
    // from the two nearly vanishes. The result must still point upwards.
    turret->LookAt(Vector3(1, 10, 1 + 1e-3f));  // nearly straight up
    EXPECT_GT(turret->forward().y, 0.99f);
    const Quaternion before = turret->rotation();
    // The target equals the turret's own position, so the direction has zero length. The rotation
    // must stay exactly as it was, hence the comparison without a tolerance.
    turret->LookAt(turret->position());  // no direction: unchanged
    EXPECT_TRUE(turret->rotation() == before);
}

TEST_F(TransformTest, RotateTranslateAndRotateAround) {
    Transform* t = Make("T");
    t->SetEulerAngles({0, 90, 0});
    t->Translate({0, 0, 1});  // self: along its forward (+X)
    ExpectNear(t->position(), {1, 0, 0});
    t->Translate({0, 0, 1}, Space::World);
    ExpectNear(t->position(), {1, 0, 1});
    t->Rotate({90, 0, 0});  // pitch about its own right axis (world -Z)
    ExpectNear(t->forward(), {0, -1, 0});
    // Clears the accumulated turns so that the world-space rotation is checked from a known start.
    t->SetRotation(Quaternion::identity);
    t->Rotate({0, 90, 0}, Space::World);
    ExpectNear(t->forward(), {1, 0, 0});
    t->SetPosition({2, 0, 0});
    // Both position and orientation swing about the pivot: (2,0,0) goes to (0,0,-2), and the
    // forward direction turns from +X to -Z.
    t->RotateAround(Vector3::zero, Vector3::up, 90.0f);
    ExpectNear(t->position(), {0, 0, -2});
    ExpectNear(t->forward(), {0, 0, -1});
}

TEST_F(TransformTest, DirectionsIgnoreScaleVectorsDoNot) {
    Transform* parent = Make("P");
    parent->SetLocalScale({2, 2, 2});
    parent->SetEulerAngles({0, 90, 0});
    ExpectNear(parent->TransformDirection({0, 0, 1}), {1, 0, 0});
    ExpectNear(parent->TransformVector({0, 0, 1}), {2, 0, 0});
    ExpectNear(parent->InverseTransformDirection({1, 0, 0}), {0, 0, 1});
    // The inverse also divides the scale out again, so a length of 2 comes back as 1, whereas the
    // direction above kept its length.
    ExpectNear(parent->InverseTransformVector({2, 0, 0}), {0, 0, 1});
}

TEST_F(TransformTest, ZeroScaleParentDoesNotProduceInfinity) {
    Transform* parent = Make("P");
    parent->SetLocalScale({0, 1, 1});
    // Undoing a scale of 0 on X would mean dividing 5 by zero; the flattened axis is expected to
    // yield 0 instead.
    const Vector3 local = parent->InverseTransformPoint({5, 1, 1});
    EXPECT_TRUE(std::isfinite(local.x));
    EXPECT_FLOAT_EQ(local.x, 0.0f);
}

TEST_F(TransformTest, HierarchyQueries) {
    Transform* canvas = Make("Canvas");
    Transform* panel = Make("Panel", canvas);
    Transform* button = Make("Button", panel);
    Transform* other = Make("Other", canvas);
    EXPECT_EQ(canvas->childCount(), 2);
    EXPECT_EQ(canvas->GetChild(1), other);
    // An index past the last child gives null, as does a path that cannot be followed to its end.
    EXPECT_EQ(canvas->GetChild(5), nullptr);
    EXPECT_EQ(canvas->Find("Panel/Button"), button);
    EXPECT_EQ(canvas->Find("Panel/Nope"), nullptr);
    EXPECT_EQ(button->root(), canvas);
    EXPECT_TRUE(button->IsChildOf(canvas));
    // A transform counts as a child of itself, so callers that want strict descendants must
    // exclude that case.
    EXPECT_TRUE(button->IsChildOf(button));
    EXPECT_FALSE(canvas->IsChildOf(button));
    // Moving Other to the front shifts Panel from index 0 to 1.
    other->SetAsFirstSibling();
    EXPECT_EQ(canvas->GetChild(0), other);
    EXPECT_EQ(panel->GetSiblingIndex(), 1);
    panel->gameObject()->SetActive(false);
    EXPECT_EQ(canvas->Find("Panel/Button"), button) << "Transform::Find sees inactive children";
}

TEST_F(TransformTest, MatrixMatchesTheTransform) {
    Transform* parent = Make("P");
    parent->SetPositionAndRotation({1, 2, 3}, Quaternion::Euler(0, 30, 0));
    Transform* child = Make("C", parent);
    child->SetLocalPositionAndRotation({0, 1, 0}, Quaternion::Euler(10, 0, 0));
    child->SetLocalScale({1, 2, 1});
    const Vector3 p{0.5f, -1, 2};
    // No expected numbers are written out: the matrix and TransformPoint check each other on a
    // point that passes through both rotations and an uneven scale. The next line takes the result
    // back to where it began.
    ExpectNear(child->localToWorldMatrix().MultiplyPoint3x4(p), child->TransformPoint(p));
    ExpectNear(child->worldToLocalMatrix().MultiplyPoint3x4(child->TransformPoint(p)), p);
}

class Panel : public Transform {
public:
    int parentChanges = 0;

protected:
    // Counts calls, so the test can tell a change of parent from a mere swap of the transform.
    void OnParentChanged() override { ++parentChanges; }
};

TEST_F(TransformTest, TransformSubclassByCreateOrBySwap) {
    GameObject* ui = GameObject::Create<Panel>("HUD");
    ASSERT_NE(dynamic_cast<Panel*>(ui->transform()), nullptr);

    GameObject* parent = GameObject::Create("Root");
    GameObject* go = GameObject::Create("Box", parent);
    go->transform()->SetLocalPosition({1, 2, 3});
    Transform* kid = Make("Kid", go->transform());
    // An object has one transform, so adding a subclass replaces the existing one. The new
    // transform takes over parent, sibling position, children and local pose. Pointers to the old
    // transform must not be used afterwards, which is why the checks compare against swapped.
    Panel* swapped = go->AddComponent<Panel>();
    EXPECT_EQ(go->transform(), swapped);
    EXPECT_EQ(go->GetComponent<Transform>(), swapped);
    EXPECT_EQ(swapped->parent(), parent->transform());
    EXPECT_EQ(parent->transform()->GetChild(0), swapped);
    EXPECT_EQ(kid->parent(), swapped);
    ExpectNear(swapped->localPosition(), {1, 2, 3});
    EXPECT_EQ(go->AddComponent<Panel>(), swapped) << "a second add returns the same transform";
    swapped->SetParent(nullptr);
    // One call in all, for the SetParent just above; taking over the parent during the swap does
    // not add to the count.
    EXPECT_EQ(swapped->parentChanges, 1);
}

}  // namespace
}  // namespace fc::test
