/*
 * Covers loading scenes by name, by index and asynchronously, what is torn down or survives when
 * the scene changes, and building objects from prefabs. The fixture registers three small scenes
 * whose builder functions fill a Scene with Recorder objects. The loading tests then request a
 * scene, step frames, and look objects up by name or read the journal. Requests are carried out at
 * the end of a frame, so those tests must step at least one frame before they can see a result.
 */
#include "CoreTestSupport.h"

#include "engine/core/Prefab.h"
#include "engine/core/SceneManager.h"

namespace fc::test {
namespace {

using Lines = std::vector<std::string>;

class SceneManagerTest : public CoreTest {
protected:
    // The order of registration fixes the build indices: Splash is 0, MainMenu 1 and Battle 2.
    // Tests load by these numbers, so a new scene belongs after the existing ones.
    SceneManagerTest() {
        SceneManager::RegisterScene("Splash", [](Scene& s) { AddQuiet(s, "SplashLogo"); });
        SceneManager::RegisterScene("MainMenu", [](Scene& s) { AddQuiet(s, "MenuPanel"); });
        SceneManager::RegisterScene("Battle", [](Scene& s) {
            Recorder* r = AddQuiet(s, "Soldier");
            r->value = 42;  // a scene-configured field, set before Awake
        });
    }

    // Static because the scene builders are lambdas without captures and have no fixture to call
    // it on. Switching logFrames off keeps per-frame lines out of the journal, so that tests can
    // compare the lifecycle calls exactly.
    static Recorder* AddQuiet(Scene& s, const std::string& name) {
        Recorder* r = s.CreateGameObject(name)->AddComponent<Recorder>();
        r->logFrames = false;
        return r;
    }
};

TEST_F(SceneManagerTest, LoadByNameAndIndexAtTheEndOfTheFrame) {
    SceneManager::LoadScene("MainMenu");
    EXPECT_EQ(GameObject::Find("MenuPanel"), nullptr) << "nothing happens before the end of the frame";
    Frames(1);
    EXPECT_NE(GameObject::Find("MenuPanel"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "MainMenu");
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 1);
    EXPECT_TRUE(SceneManager::GetActiveScene().isLoaded());

    SceneManager::LoadScene(2);
    Frames(1);
    EXPECT_EQ(GameObject::Find("MenuPanel"), nullptr);
    EXPECT_NE(GameObject::Find("Soldier"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Battle");
    // The second load replaces the first scene instead of joining it, so the count stays at one.
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_EQ(SceneManager::GetActiveScene().rootCount(), 1);
}

TEST_F(SceneManagerTest, UnloadRunsCallbacksAndNewObjectsStartNextFrame) {
    SceneManager::LoadScene("MainMenu");
    // The first frame ends with the load and the second lets the new objects run Start, so none of
    // MenuPanel's start-up calls spill into the journal compared below.
    Frames(2);
    TakeJournal();
    SceneManager::LoadScene("Battle");
    // At the end of the first frame the old scene is torn down before the new one is built and
    // woken. Soldier's Start comes with the second frame.
    Frames(2);
    EXPECT_EQ(TakeJournal(), (Lines{"MenuPanel:OnDisable", "MenuPanel:OnDestroy", "Soldier:Awake",
                                    "Soldier:OnEnable", "Soldier:Start"}));
}

TEST_F(SceneManagerTest, BuilderFieldsAreSetBeforeAwake) {
    int seenInAwake = -1;
    SceneManager::RegisterScene("Probe", [&](Scene& s) {
        struct Probe : Behaviour {
            int armour = 0;
            int* seen = nullptr;
            // Reads through a pointer that the builder sets only after AddComponent has returned,
            // so this relies on Awake being held back until the builder is done.
            void Awake() override { *seen = armour; }
        };
        Probe* p = s.CreateGameObject("P")->AddComponent<Probe>();
        p->seen = &seenInAwake;
        p->armour = 7;
    });
    SceneManager::LoadScene("Probe");
    Frames(1);
    EXPECT_EQ(seenInAwake, 7);
}

TEST_F(SceneManagerTest, DontDestroyOnLoadSurvivesLoads) {
    GameObject* ads = GameObject::Create("AdmobAdManager");
    GameObject* child = GameObject::Create("Child", ads);
    Object::DontDestroyOnLoad(child->GetComponent<Transform>());  // applies to the root
    GameObject* scenery = GameObject::Create("Scenery");
    // Scenery is the unprotected counterpart that must disappear. It is watched through a Ref
    // because the raw pointer dangles after the first load.
    Ref<GameObject> sceneryRef = scenery;
    SceneManager::LoadScene("MainMenu");
    Frames(1);
    SceneManager::LoadScene("Battle");
    Frames(1);
    EXPECT_EQ(GameObject::Find("AdmobAdManager"), ads);
    EXPECT_EQ(GameObject::Find("AdmobAdManager/Child"), child);
    EXPECT_EQ(ads->scene(), &engine.sceneManager().dontDestroyOnLoadScene());
    EXPECT_FALSE(sceneryRef);
}

TEST_F(SceneManagerTest, UnknownSceneLogsAndChangesNothing) {
    ExpectErrorLog("no scene named 'Nowhere'");
    ExpectErrorLog("no scene has build index 17");
    SceneManager::LoadScene("MainMenu");
    Frames(1);
    SceneManager::LoadScene("Nowhere");
    SceneManager::LoadScene(17);
    // The asynchronous form reports an unknown scene by returning null as well as logging. With
    // the LoadScene call above, that makes the two "Nowhere" errors counted below.
    EXPECT_EQ(SceneManager::LoadSceneAsync("Nowhere"), nullptr);
    Frames(2);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "MainMenu");
    EXPECT_EQ(logs.Count(LogLevel::Error, "Nowhere"), 2u);
    EXPECT_EQ(logs.Count(LogLevel::Error, "17"), 1u);
}

TEST_F(SceneManagerTest, AsyncLoadProgressesOverFramesThenActivates) {
    auto op = SceneManager::LoadSceneAsync("Battle");
    ASSERT_NE(op, nullptr);
    int completions = 0;
    // Listeners are called after activation, so the operation already reports done and the new
    // scene's objects can be found.
    op->completed.AddListener([&](AsyncOperation& done) {
        ++completions;
        EXPECT_TRUE(done.isDone());
        EXPECT_NE(GameObject::Find("Soldier"), nullptr);
    });
    std::vector<float> progress;
    // Progress climbs by 0.3 per frame to 0.9, where loading ends, and activation takes it to 1.0
    // in the fourth frame. The fifth frame is there to show that completed does not fire again.
    for (int i = 0; i < 5; ++i) {
        Frames(1);
        progress.push_back(op->progress());
    }
    EXPECT_NEAR(progress[0], 0.3f, 1e-4f);
    EXPECT_NEAR(progress[1], 0.6f, 1e-4f);
    EXPECT_NEAR(progress[2], 0.9f, 1e-4f);
    EXPECT_FLOAT_EQ(progress[3], 1.0f);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(completions, 1);
}

TEST_F(SceneManagerTest, AsyncLoadWaitsForActivationPermission) {
    auto op = SceneManager::LoadSceneAsync(2);
    // Set before the first frame runs. Progress then holds at 0.9 and no objects are built until
    // permission is given, after which one frame is enough.
    op->allowSceneActivation = false;
    Frames(10);
    EXPECT_NEAR(op->progress(), 0.9f, 1e-4f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(GameObject::Find("Soldier"), nullptr);
    op->allowSceneActivation = true;
    Frames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_NE(GameObject::Find("Soldier"), nullptr);
}

TEST_F(SceneManagerTest, RoutineCanAwaitAnAsyncLoad) {
    GameObject* loader = GameObject::Create("Loading");
    // The loader has to outlive the scene change, because destroying its object would end the
    // routine before it could see the load finish.
    Object::DontDestroyOnLoad(loader);
    auto* runner = loader->AddComponent<Recorder>();
    runner->logFrames = false;
    int resumedFrame = -1;
    runner->StartCoroutine([](int& out) -> Routine {
        auto op = SceneManager::LoadSceneAsync("Battle");
        co_await *op;
        out = Time::frameCount;
    }(resumedFrame));
    Frames(6);
    EXPECT_EQ(resumedFrame, 5) << "done at the end of frame 4, seen at frame 5's update";
}

TEST_F(SceneManagerTest, SceneLoadedEventAndSubsystemHook) {
    engine.AddSubsystem<HookRecorder>();
    std::vector<std::string> loaded;
    SceneManager::sceneLoaded.AddListener(
        [&](Scene& s, LoadSceneMode mode) { loaded.push_back(s.name() + (mode == LoadSceneMode::Single ? "/S" : "/A")); });
    SceneManager::LoadScene("MainMenu");
    Frames(1);
    SceneManager::LoadScene("Splash", LoadSceneMode::Additive);
    Frames(1);
    EXPECT_EQ(loaded, (std::vector<std::string>{"MainMenu/S", "Splash/A"}));
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "MainMenu") << "additive keeps the active scene";
    EXPECT_NE(SceneManager::GetSceneByName("Splash"), nullptr);
    // Only the first load replaces a scene, so there is one unloading call, while both loads
    // report SceneLoaded.
    const Lines j = TakeJournal();
    EXPECT_EQ(std::count(j.begin(), j.end(), "sys:SceneUnloading"), 1);  // the start-up scene
    EXPECT_EQ(std::count(j.begin(), j.end(), "sys:SceneLoaded"), 2);
}

TEST_F(SceneManagerTest, ReloadActiveBuildsFreshObjects) {
    SceneManager::LoadScene("Battle");
    Frames(1);
    Ref<GameObject> first = GameObject::Find("Soldier");
    SceneManager::ReloadActive();
    Frames(1);
    EXPECT_FALSE(first);
    GameObject* second = GameObject::Find("Soldier");
    ASSERT_NE(second, nullptr);
    // The value 42 comes from the scene's builder, so finding it on the new object shows that the
    // builder ran again.
    EXPECT_EQ(second->GetComponent<Recorder>()->value, 42);
}

TEST_F(SceneManagerTest, LaterRequestInTheSameFrameWins) {
    SceneManager::LoadScene("MainMenu");
    SceneManager::LoadScene("Battle");
    Frames(1);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Battle");
}

// ---- prefabs ----

GameObject* MakeBullet(Scene& scene) {
    GameObject* go = scene.CreateGameObject("Bullet");
    go->AddComponent<Recorder>()->logFrames = false;
    return go;
}

TEST_F(SceneManagerTest, InstantiatePlacesBeforeAwake) {
    struct Spy : Behaviour {
        Vector3 seen;
        // Records the position at the moment of Awake; reading it after Instantiate could not tell
        // whether placement came before or after.
        void Awake() override { seen = transform()->position(); }
    };
    auto makeSpy = [](Scene& s) {
        GameObject* go = s.CreateGameObject("Spy");
        go->AddComponent<Spy>();
        return go;
    };
    GameObject* go = Instantiate(makeSpy, Vector3(1, 2, 3), Quaternion::identity);
    EXPECT_FLOAT_EQ(go->GetComponent<Spy>()->seen.y, 2.0f);
    // A plain function taking a Scene and returning the new object serves as a prefab just as the
    // lambda above does.
    Prefab bullet = MakeBullet;
    GameObject* parent = GameObject::Create("Gun");
    GameObject* b = Instantiate(bullet, parent->transform());
    EXPECT_EQ(b->transform()->parent(), parent->transform());
    // An empty prefab gives null and one warning, so callers have to be ready for a null result.
    EXPECT_EQ(Instantiate(Prefab()), nullptr);
    EXPECT_EQ(logs.Count(LogLevel::Warning, "empty prefab"), 1u);
}

}  // namespace
}  // namespace fc::test
