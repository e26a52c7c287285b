/*
 * Checks that a Ref reads as null once its target is gone, and that an Event copes with changes to
 * its listener list while it is being invoked. The Ref tests end the target's life in three ways,
 * by deferred destruction, immediate destruction and engine teardown, and then query the handle.
 * In the Event tests the listeners record their calls in locals of the test, so the order and
 * number of calls can be compared exactly.
 */
#include "CoreTestSupport.h"

#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace fc::test {
namespace {

class RefTest : public CoreTest {};

TEST_F(RefTest, ReadsNullOnceTheTargetIsDestroyedAtTheEndOfTheFrame) {
    Recorder* r = MakeRecorder("Missile target");
    Ref<GameObject> object = r->gameObject();
    Ref<Recorder> component = r;
    Ref<Behaviour> base = component;  // converts up the hierarchy
    Object::Destroy(r->gameObject());
    // Destroy is deferred, so the raw pointer r may still be used here. After Frames(1) it
    // dangles, which is why the later checks go through the Refs alone.
    EXPECT_EQ(object.get(), r->gameObject()) << "still there until the end of the frame";
    Frames(1);
    EXPECT_FALSE(object);
    EXPECT_FALSE(component);
    EXPECT_FALSE(base);
    EXPECT_EQ(component.get(), nullptr);
    EXPECT_TRUE(object == nullptr);
}

TEST_F(RefTest, AReusedSlotDoesNotReviveAnOldRef) {
    Ref<GameObject> old = GameObject::Create("Old");
    Object::DestroyImmediate(old.get());
    // New objects may take the freed slot; the generation tells them apart.
    std::vector<Ref<GameObject>> fresh;
    for (int i = 0; i < 8; ++i) fresh.emplace_back(GameObject::Create("New"));
    EXPECT_FALSE(old);
    for (const auto& f : fresh) EXPECT_TRUE(f);
}

TEST(RefLifetime, OutlivesTheEngine) {
    // Declared outside the inner block so that it is queried after the engine's destructor has
    // run.
    Ref<GameObject> survivor;
    {
        Engine engine;
        survivor = GameObject::Create("Short-lived");
        EXPECT_TRUE(survivor);
    }
    EXPECT_FALSE(survivor);
}

// ---- Event ----

TEST(EventTest, ListenersRunInOrderAndCanBeRemoved) {
    Event<int> e;
    std::vector<std::string> calls;
    e.AddListener([&](int v) { calls.push_back("a" + std::to_string(v)); });
    const auto b = e.AddListener([&](int v) { calls.push_back("b" + std::to_string(v)); });
    e.Invoke(1);
    EXPECT_TRUE(e.RemoveListener(b));
    EXPECT_FALSE(e.RemoveListener(b));
    e.Invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "a2"}));
    EXPECT_EQ(e.listenerCount(), 1u);
}

TEST(EventTest, RemovingDuringDispatchIsSafeAndImmediate) {
    Event<> e;
    std::vector<std::string> calls;
    // Declared ahead of the listeners because the first lambda reads both ids by reference, and
    // they are assigned only after it has been created.
    Event<>::ListenerId self = 0, later = 0;
    self = e.AddListener([&] {
        calls.push_back("self");
        e.RemoveListener(self);   // itself, while running
        e.RemoveListener(later);  // one not yet called this round
    });
    later = e.AddListener([&] { calls.push_back("later"); });
    e.AddListener([&] { calls.push_back("last"); });
    e.Invoke();
    e.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "last", "last"}));
}

TEST(EventTest, AddingDuringDispatchJoinsFromTheNextInvoke) {
    Event<> e;
    int added = 0;
    e.AddListener([&] {
        // Many, so the storage would move if they were added in place.
        for (int i = 0; i < 20; ++i) e.AddListener([&] { ++added; });
    });
    e.Invoke();
    EXPECT_EQ(added, 0);
    e.Invoke();
    EXPECT_EQ(added, 20);
}

TEST(EventTest, RemoveAllDuringDispatchAndNestedInvoke) {
    Event<int> e;
    std::vector<int> seen;
    e.AddListener([&](int depth) {
        seen.push_back(depth);
        // Invoke(0) records 0 and nests Invoke(1), which records 1 and clears the list. The second
        // listener then runs in neither pass, so no 101 or 100 appears.
        if (depth == 0) e.Invoke(1);  // re-entrant
        if (depth == 1) e.RemoveAllListeners();
    });
    e.AddListener([&](int depth) { seen.push_back(100 + depth); });
    e.Invoke(0);
    EXPECT_EQ(seen, (std::vector<int>{0, 1}));
    EXPECT_EQ(e.listenerCount(), 0u);
    e.Invoke(5);
    EXPECT_EQ(seen.size(), 2u);
}

TEST(EventTest, EmptyListenerIsIgnored) {
    Event<> e;
    // An empty function gets id 0 and is not stored, so the Invoke below has nothing to call.
    EXPECT_EQ(e.AddListener(nullptr), 0u);
    EXPECT_EQ(e.listenerCount(), 0u);
    e.Invoke();
}

}  // namespace
}  // namespace fc::test
