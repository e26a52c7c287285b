/*
 * Checks that LoadPendingSceneNow builds a scene requested with LoadScene before any frame runs,
 * so that its objects wake at once and get Start in the first frame. The fixture registers the
 * scene first, because both kinds of load ask for it by name. The other tests cover an async load,
 * a call made inside a frame and a call with nothing requested.
 */
#include "CoreTestSupport.h"

#include "engine/core/SceneManager.h"
#include "tests/support/TestExpectations.h"

namespace fc::test {
namespace {

using Lines = std::vector<std::string>;

class LoadPendingSceneNowTest : public CoreTest {
protected:
    LoadPendingSceneNowTest() {
        SceneManager::RegisterScene("Start", [](Scene& s) { s.CreateGameObject("Logo")->AddComponent<Recorder>(); });
    }
};

TEST_F(LoadPendingSceneNowTest, TheStartSceneIsBuiltBeforeTheFirstFrameAndStartsInIt) {
    SceneManager::LoadScene("Start");
    engine.LoadPendingSceneNow();
    EXPECT_NE(GameObject::Find("Logo"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Start");
    EXPECT_EQ(TakeJournal(), (Lines{"Logo:Awake", "Logo:OnEnable"}));
    Frames(1, 0.02f);
    EXPECT_EQ(TakeJournal(), (Lines{"Logo:Start", "Logo:FixedUpdate", "Logo:Update", "Logo:LateUpdate"}));
    EXPECT_FALSE(engine.sceneManager().hasPendingLoad());
}

TEST_F(LoadPendingSceneNowTest, AnAsyncLoadKeepsItsFramesAndACallInsideAFrameIsRefused) {
    auto op = SceneManager::LoadSceneAsync("Start");
    engine.LoadPendingSceneNow();
    EXPECT_EQ(GameObject::Find("Logo"), nullptr) << "an async load reports progress over frames first";
    EXPECT_FALSE(op->isDone());

    // The hook runs inside the engine's frame, which is what gets this call refused; the same call
    // above was made between frames.
    GameObject::Create("Caller")->AddComponent<Recorder>()->onUpdate = [this](Recorder&) {
        engine.LoadPendingSceneNow();
    };
    ExpectCheckFailure("LoadPendingSceneNow called inside a frame");
    Frames(1);
}

TEST_F(LoadPendingSceneNowTest, WithNothingRequestedItDoesNothing) {
    engine.LoadPendingSceneNow();
    EXPECT_EQ(GameObject::Find("Logo"), nullptr);
    EXPECT_TRUE(TakeJournal().empty());
}

}  // namespace
}  // namespace fc::test
