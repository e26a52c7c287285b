/*
 * Builds small object trees with GameObject::Create and checks how objects are found by name, path
 * or tag and components by type, then how layer names map to numbers. The searches by name, tag
 * and type pass over an object that is inactive itself or through an ancestor; type searches below
 * an object or across the scene take a flag that includes it. Layer names are set through static
 * calls, so LayerTest puts them back after each test.
 */
#include "CoreTestSupport.h"

#include "engine/core/Layers.h"

namespace fc::test {
namespace {

class FindTest : public CoreTest {};

TEST_F(FindTest, FindSkipsInactiveObjectsAndFollowsPaths) {
    GameObject* canvas = GameObject::Create("Canvas");
    GameObject* panel = GameObject::Create("Panel", canvas);
    GameObject* button = GameObject::Create("PlayButton", panel);
    EXPECT_EQ(GameObject::Find("PlayButton"), button);
    EXPECT_EQ(GameObject::Find("Canvas/Panel/PlayButton"), button);
    EXPECT_EQ(GameObject::Find("/Canvas/Panel"), panel);
    EXPECT_EQ(GameObject::Find("/Panel"), nullptr) << "a leading slash starts at a root";
    // Without a leading slash the path may begin below the root, here at Panel under Canvas.
    EXPECT_EQ(GameObject::Find("Panel/PlayButton"), button);
    // The button's own flag stays on; it is hidden because its parent is off.
    panel->SetActive(false);
    EXPECT_EQ(GameObject::Find("PlayButton"), nullptr);
    EXPECT_EQ(GameObject::Find("Canvas/Panel/PlayButton"), nullptr);
    EXPECT_EQ(GameObject::Find(""), nullptr);
}

TEST_F(FindTest, TagsFindActiveObjectsOnly) {
    GameObject* a = GameObject::Create("EnemyA");
    GameObject* b = GameObject::Create("EnemyB");
    GameObject* c = GameObject::Create("EnemyC");
    for (GameObject* go : {a, b, c}) go->SetTag("Enemy");
    b->SetActive(false);
    EXPECT_TRUE(a->CompareTag("Enemy"));
    EXPECT_EQ(GameObject::FindWithTag("Enemy"), a);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Enemy"), (std::vector<GameObject*>{a, c}));
    std::vector<GameObject*> reused{b};
    // The return value counts the two objects added, not the three now in the list.
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Enemy", reused), 2);
    EXPECT_EQ(reused, (std::vector<GameObject*>{b, a, c})) << "appended, not cleared";
    EXPECT_EQ(GameObject::FindWithTag("Boss"), nullptr);
    EXPECT_EQ(GameObject::Create("Plain")->tag(), "Untagged");
}

// Pistol derives from Gun so that a search for the base type must also match the derived one.
struct Gun : Behaviour {};
struct Pistol : Gun {};

TEST_F(FindTest, ComponentSearchesThroughTheHierarchy) {
    GameObject* soldier = GameObject::Create("Soldier");
    GameObject* hand = GameObject::Create("Hand", soldier);
    GameObject* holster = GameObject::Create("Holster", soldier);
    Pistol* pistol = hand->AddComponent<Pistol>();
    Gun* spare = holster->AddComponent<Gun>();
    // GetComponent stays on the soldier object, which has no gun; the InChildren form goes on to
    // its children.
    EXPECT_EQ(soldier->GetComponent<Gun>(), nullptr);
    EXPECT_EQ(soldier->GetComponentInChildren<Gun>(), pistol);  // depth first, in child order
    EXPECT_EQ(soldier->GetComponentsInChildren<Gun>(), (std::vector<Gun*>{pistol, spare}));
    // The upward search begins with the object itself, so hand finds its own transform before the
    // soldier's.
    EXPECT_EQ(hand->GetComponentInParent<Transform>(), hand->transform());
    EXPECT_EQ(pistol->GetComponentInParent<Pistol>(), pistol);
    hand->SetActive(false);
    EXPECT_EQ(soldier->GetComponentInChildren<Gun>(), spare);
    EXPECT_EQ(soldier->GetComponentInChildren<Pistol>(true), pistol);
    EXPECT_EQ(soldier->GetComponentsInChildren<Gun>(true).size(), 2u);
    // The Transform on the same object is not counted, since it is not a Behaviour.
    EXPECT_EQ(pistol->gameObject()->GetComponents<Behaviour>().size(), 1u);
    Gun* out = nullptr;
    EXPECT_TRUE(holster->TryGetComponent(out));
    EXPECT_EQ(out, spare);
}

TEST_F(FindTest, FindObjectOfTypeScansTheScene) {
    GameObject* off = GameObject::Create("Off");
    off->SetActive(false);
    Gun* hidden = off->AddComponent<Gun>();
    EXPECT_EQ(GameObject::FindObjectOfType<Gun>(), nullptr);
    EXPECT_EQ(GameObject::FindObjectOfType<Gun>(true), hidden);
    Gun* shown = GameObject::Create("On")->AddComponent<Gun>();
    EXPECT_EQ(GameObject::FindObjectsOfType<Gun>(), (std::vector<Gun*>{shown}));
}

TEST_F(FindTest, ActiveInHierarchyFollowsAncestors) {
    GameObject* root = GameObject::Create("Root");
    GameObject* mid = GameObject::Create("Mid", root);
    GameObject* leaf = GameObject::Create("Leaf", mid);
    root->SetActive(false);
    EXPECT_TRUE(leaf->activeSelf());
    EXPECT_FALSE(leaf->activeInHierarchy());
    // Root coming back on does not help the leaf while mid's own flag is off.
    mid->SetActive(false);
    root->SetActive(true);
    EXPECT_FALSE(leaf->activeInHierarchy());
    leaf->transform()->SetParent(root->transform());
    EXPECT_TRUE(leaf->activeInHierarchy()) << "re-parenting under an active object activates";
}

// ---- layers ----

class LayerTest : public CoreTest {
protected:
    ~LayerTest() override { LayerMask::ResetLayerNames(); }
};

TEST_F(LayerTest, BuiltInAndGameNamedLayers) {
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
    EXPECT_EQ(LayerMask::NameToLayer("Enemy"), -1);
    LayerMask::SetLayerName(8, "Enemy");
    EXPECT_EQ(LayerMask::NameToLayer("Enemy"), 8);
    EXPECT_EQ(LayerMask::LayerToName(8), "Enemy");
    EXPECT_EQ(LayerMask::LayerToName(40), "");
    // Default gives bit 0 and Enemy bit 8, together 257. The unknown name adds no bit and logs one
    // warning.
    EXPECT_EQ(LayerMask::GetMask({"Default", "Enemy", "Nope"}), (1 << 0) | (1 << 8));
    EXPECT_EQ(logs.Count(LogLevel::Warning, "Nope"), 1u);
    const LayerMask mask = LayerMask::GetMask({"Water"});
    EXPECT_TRUE(mask.Contains(4));
    EXPECT_FALSE(mask.Contains(0));
}

TEST_F(LayerTest, ObjectLayerOutOfRangeIsIgnored) {
    GameObject* go = GameObject::Create("Tank");
    go->SetLayer(8);
    go->SetLayer(32);
    go->SetLayer(-1);
    // Both bad values are refused with a warning, and the layer keeps the 8 set before them.
    EXPECT_EQ(go->layer(), 8);
    EXPECT_EQ(logs.Count(LogLevel::Warning, "layers are 0..31"), 2u);
}

}  // namespace
}  // namespace fc::test
