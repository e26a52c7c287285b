// The object model's bookkeeping under bulk work: per-frame walks that hold
// only the behaviours that need them, method tables shared per class, and
// mass destruction and unloading that keep every other object in order.
#include "CoreTestSupport.h"

#include "engine/core/ActivationBatch.h"
#include "engine/core/AllocationStats.h"
#include "engine/core/BlockPool.h"
#include "engine/core/SceneManager.h"

namespace fc::test {
namespace {

using Lines = std::vector<std::string>;

// ---- the per-frame walks ----

class Passive : public Behaviour {};  // like a collider: no per-frame callback

class Walker : public Behaviour {
public:
    int updates = 0;
    void Update() override { ++updates; }
};

class InheritsUpdate : public Walker {};  // overrides nothing itself

class LateOnly : public Behaviour {
public:
    int lates = 0, fixeds = 0;
    void LateUpdate() override { ++lates; }
    void FixedUpdate() override { ++fixeds; }
};

TEST_F(CoreTest, OnlyBehavioursWithAPerFrameCallbackJoinItsWalk) {
    for (int i = 0; i < 50; ++i) GameObject::Create("Crate")->AddComponent<Passive>();
    Walker* walker = GameObject::Create("W")->AddComponent<Walker>();
    InheritsUpdate* heir = GameObject::Create("H")->AddComponent<InheritsUpdate>();
    LateOnly* late = GameObject::Create("L")->AddComponent<LateOnly>();
    // 50 Passive, the Walker, its heir and the LateOnly are alive, but only the Walker and the
    // heir have an Update to run, the heir through its base class.
    EXPECT_EQ(engine.liveBehaviourCount(), 53);
    EXPECT_EQ(engine.updatingBehaviourCount(), 2);
    Frames(3, 0.02f);
    EXPECT_EQ(walker->updates, 3);
    EXPECT_EQ(heir->updates, 3);
    EXPECT_EQ(late->lates, 3);
    EXPECT_EQ(late->fixeds, 3);
    // The count drops inside SetEnabled; no frame is needed.
    heir->SetEnabled(false);
    EXPECT_EQ(engine.updatingBehaviourCount(), 1);
}

// ---- methods by name ----

class Gunner : public Behaviour {
public:
    int shots = 0, reloads = 0;
    // Read in Awake, so it has to be set before the object wakes; see MakeGunner.
    bool withReload = false;
    void Awake() override {
        RegisterMethod("Fire", &Gunner::Fire);
        if (withReload) RegisterMethod("Reload", &Gunner::Reload);
    }
    void Fire() { ++shots; }
    void Reload() { ++reloads; }
};

GameObject* MakeGunner(bool withReload) {
    // Without the batch, Awake would run inside AddComponent and see withReload as false whatever
    // was asked for. The batch closes as the function returns, so the caller gets an awake object.
    ActivationBatch batch;
    GameObject* go = GameObject::Create("Gunner");
    go->AddComponent<Gunner>()->withReload = withReload;
    return go;
}

TEST_F(CoreTest, MembersRegisteredByEveryInstanceAreSharedPerClassButOwnedPerInstance) {
    GameObject* first = MakeGunner(true);
    GameObject* second = MakeGunner(false);
    // Both are Gunner objects, and first has already registered Reload for the class, yet second
    // does not answer to it. The last two checks show that Fire runs on the object it was sent to.
    EXPECT_EQ(first->SendMessage("Reload"), 1);
    EXPECT_EQ(second->SendMessage("Reload", {}, false), 0) << "only the instance that registered it answers";
    EXPECT_EQ(second->SendMessage("Fire"), 1);
    EXPECT_EQ(second->GetComponent<Gunner>()->shots, 1);
    EXPECT_EQ(first->GetComponent<Gunner>()->shots, 0);
}

TEST_F(CoreTest, RegisteringAKnownMemberAllocatesNothing) {
    if (!BlockPool::pooling) GTEST_SKIP() << "the sanitizer build gives every object its own heap block";
    AllocationStats::Enable();
    // Makes both Fire and Reload known to the class before counting begins.
    MakeGunner(true);
    Gunner* later = MakeGunner(false)->GetComponent<Gunner>();
    // Taken after both objects exist, so their own allocations stay out of the difference. The
    // object in later has not registered Reload itself; it allocates nothing because another
    // instance did.
    const std::uint64_t before = AllocationStats::allocations();
    later->RegisterMethod("Reload", &Gunner::Reload);
    later->RegisterMethod("Fire", &Gunner::Fire);
    EXPECT_EQ(AllocationStats::allocations() - before, 0u);
    EXPECT_TRUE(later->CallMethod("Reload"));
}

TEST_F(CoreTest, ALaterRegistrationOfTheSameNameAndKindReplacesTheMethod) {
    Gunner* g = MakeGunner(false)->GetComponent<Gunner>();
    int lambdaCalls = 0;
    g->RegisterMethod("Fire", [&] { ++lambdaCalls; });  // a lambda over a member
    g->CallMethod("Fire");
    // Each registration takes over the name: the Fire from Awake never runs (shots stays 0), the
    // lambda runs once, and after this line Fire calls Reload.
    g->RegisterMethod("Fire", &Gunner::Reload);  // a member over a lambda
    g->CallMethod("Fire");
    EXPECT_EQ(lambdaCalls, 1);
    EXPECT_EQ(g->shots, 0);
    EXPECT_EQ(g->reloads, 1);
}

TEST_F(CoreTest, AClassWithMoreMethodsThanItsTableHoldsKeepsTheRestPerInstance) {
    Gunner* g = MakeGunner(false)->GetComponent<Gunner>();
    // Eight names more than the table holds, without counting the Fire from Awake. The new names
    // all lead to Gunner::Fire, so shots equals count only if each one still finds its method.
    const int count = MethodTable::maxEntries + 8;
    for (int i = 0; i < count; ++i) g->RegisterMethod("Fire" + std::to_string(i), &Gunner::Fire);
    for (int i = 0; i < count; ++i) EXPECT_TRUE(g->CallMethod("Fire" + std::to_string(i))) << i;
    EXPECT_EQ(g->shots, count);
}

// ---- mass destruction ----

class DestroyTest : public CoreTest {
protected:
    GameObject* parent = GameObject::Create("Column");
    // Returns children C0, C1 and so on in sibling order, already started and with the journal
    // emptied, so a test sees only what happens afterwards.
    std::vector<Recorder*> MakeChildren(int count) {
        std::vector<Recorder*> out;
        for (int i = 0; i < count; ++i) {
            Recorder* r = MakeRecorder("C" + std::to_string(i), parent);
            r->logFrames = false;
            out.push_back(r);
        }
        Frames(1);  // started
        TakeJournal();
        return out;
    }
    Lines ChildNames() const {
        Lines names;
        for (int i = 0; i < parent->transform()->childCount(); ++i) names.push_back(parent->transform()->GetChild(i)->name());
        return names;
    }
};

TEST_F(DestroyTest, ManyChildrenDestroyedInOneFrameLeaveTheRestInOrder) {
    std::vector<Recorder*> kids = MakeChildren(6);
    // Callbacks follow the order of the requests, 4, 0, 2, with each object finished before the
    // next, while the survivors keep their sibling order.
    for (int i : {4, 0, 2}) Object::Destroy(kids[static_cast<std::size_t>(i)]->gameObject());
    Frames(1);
    EXPECT_EQ(ChildNames(), (Lines{"C1", "C3", "C5"}));
    EXPECT_EQ(TakeJournal(), (Lines{"C4:OnDisable", "C4:OnDestroy", "C0:OnDisable", "C0:OnDestroy", "C2:OnDisable",
                                    "C2:OnDestroy"}));
    // C1 was at index 1 and moves to 0 once C0 is gone.
    EXPECT_EQ(kids[1]->transform()->GetSiblingIndex(), 0);
}

// A child and its parent queued in the same frame, in either order: each
// callback once, and the whole subtree gone.
TEST_F(DestroyTest, AChildAndItsParentDestroyedTogetherEndOnce) {
    for (bool childFirst : {true, false}) {
        SCOPED_TRACE(childFirst);
        Recorder* mid = MakeRecorder("Mid", parent);
        mid->logFrames = false;
        Recorder* leaf = MakeRecorder("Leaf", mid->gameObject());
        leaf->logFrames = false;
        Ref<GameObject> leafRef = leaf->gameObject();
        TakeJournal();
        if (childFirst) Object::Destroy(leaf->gameObject());
        Object::Destroy(mid->gameObject());
        if (!childFirst) Object::Destroy(leaf->gameObject());
        Frames(1);
        const Lines journal = TakeJournal();
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "Leaf:OnDestroy"), 1);
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "Mid:OnDestroy"), 1);
        EXPECT_FALSE(leafRef);
        EXPECT_EQ(parent->transform()->childCount(), 0);
    }
}

// A destroyed child's OnDestroy may still walk its siblings: each is either
// there (and alive) or already gone from the list.
TEST_F(DestroyTest, OnDestroyMayWalkTheParentsChildren) {
    std::vector<Recorder*> kids = MakeChildren(4);
    int seen = 0;
    // Hides the file's other Walker inside this test. Its column and seen are set before the frame
    // that destroys it, so they are ready when OnDestroy reads them.
    struct Walker : Behaviour {
        Transform* column = nullptr;
        int* seen = nullptr;
        void OnDestroy() override {
            for (int i = 0; i < column->childCount(); ++i) *seen += column->GetChild(i)->gameObject() ? 1 : 0;
        }
    };
    for (Recorder* kid : kids) {
        Walker* w = kid->gameObject()->AddComponent<Walker>();
        w->column = parent->transform();
        w->seen = &seen;
        Object::Destroy(kid->gameObject());
    }
    Frames(1);
    // The exact sum depends on when each child leaves the list, so only a non-zero count is
    // required.
    EXPECT_GT(seen, 0);
    EXPECT_EQ(parent->transform()->childCount(), 0);
}

TEST_F(CoreTest, UnloadDestroysEveryRootOnceAndFindsNothingAfterwards) {
    SceneManager::RegisterScene("Field", [](Scene& s) {
        for (int i = 0; i < 200; ++i) {
            GameObject* root = s.CreateGameObject("Unit");
            s.CreateGameObject("Hitbox", root)->AddComponent<Passive>();
        }
    });
    SceneManager::RegisterScene("Empty", [](Scene&) {});
    SceneManager::LoadScene("Field");
    // The load asked for by LoadScene is carried out in this frame.
    Frames(1);
    Scene& field = SceneManager::GetActiveScene();
    // Hitboxes have a parent and are not roots, so 400 objects give 200 roots.
    EXPECT_EQ(field.rootCount(), 200);
    Object::Destroy(field.rootGameObjects()[10]);
    // Index 199 is still valid here, because the first request has not yet removed anything; the
    // list shrinks in the next frame.
    Object::Destroy(field.rootGameObjects()[199]);
    Frames(1);
    EXPECT_EQ(field.rootCount(), 198);
    // The root that was at 11 now stands at 10, and its own sibling index has to agree with the
    // list.
    EXPECT_EQ(field.rootGameObjects()[10]->transform()->GetSiblingIndex(), 10);
    SceneManager::LoadScene("Empty");
    Frames(1);
    EXPECT_EQ(GameObject::Find("Unit"), nullptr);
    EXPECT_EQ(engine.liveBehaviourCount(), 0);
}

}  // namespace
}  // namespace fc::test
