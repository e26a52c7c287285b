/*
 * Checks that one launch leaves exactly one Game_Started line in the analytics file however often
 * scenes are loaded, and none when the service dependencies are unavailable. Each test installs
 * its client before the int_inliz component exists, runs frames until the expected event or log
 * line appears, then waits for the client's worker before the final count of lines in the file.
 */
#include "game/ads/int_inliz.h"

#include "PlacementTestSupport.h"
#include "tests/support/TestExpectations.h"

#include <gtest/gtest.h>

#include <sstream>

namespace fc::test {
namespace {

// Rereads the whole file on each call, so RunUntil can poll it. The match is on the exact quoted
// text, with no space after the colon.
int GameStartedLines() {
    std::istringstream in(ReadText(Analytics::FilePath()));
    int count = 0;
    for (std::string line; std::getline(in, line);)
        if (line.find("\"event\":\"Game_Started\"") != std::string::npos) ++count;
    return count;
}

// A scene that, like the splash, adds the starter only when none is live.
void BuildStarterScene(Scene& scene) {
    if (!int_inliz::instance) scene.CreateGameObject("int_inliz")->AddComponent<int_inliz>();
}

TEST(IntInlizTest, GameStartedIsRecordedOncePerLaunchAcrossSceneLoads) {
    PlacementHarness harness;
    auto client = harness.UseClient(harness.ConfigWith({}));
    SceneManager::RegisterScene("Starter", BuildStarterScene);
    SceneManager::RegisterScene("Elsewhere", [](Scene& scene) { scene.CreateGameObject("Nothing"); });
    SceneManager::LoadScene("Starter");
    // The event and the log line come from different continuations; wait for both.
    ASSERT_TRUE(harness.RunUntil(
        [&] { return GameStartedLines() == 1 && harness.log.Contains("Service client initialised."); }));
    int_inliz* first = int_inliz::instance;
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(harness.log.Contains("Service client initialised."));
    EXPECT_TRUE(client->crashReporter().reportUncaughtExceptionsAsFatal());

    // Both visits to Starter run BuildStarterScene again; it adds nothing as long as the instance
    // outlived Elsewhere.
    for (const char* scene : {"Elsewhere", "Starter", "Elsewhere", "Starter"}) {
        SceneManager::LoadScene(scene);
        harness.Frames(3);
    }
    client->WaitForWorker();
    EXPECT_EQ(int_inliz::instance, first) << "the starter survives scene loads";
    EXPECT_EQ(GameStartedLines(), 1);
}

TEST(IntInlizTest, UnavailableDependenciesRecordNothing) {
    test::ExpectErrorLog("Could not resolve all service client dependencies");
    PlacementHarness harness;
    auto client = harness.UseClient(harness.ConfigWith({}), DependencyStatus::UnavailableDataFolder);
    GameObject::Create("int_inliz")->AddComponent<int_inliz>();
    ASSERT_TRUE(harness.RunUntil(
        [&] { return harness.log.Contains("Could not resolve all service client dependencies: UnavailableDataFolder"); }));
    // An event still with the worker could be missed if the file were read right away.
    client->WaitForWorker();
    EXPECT_EQ(GameStartedLines(), 0);
    EXPECT_FALSE(harness.log.Contains("Service client initialised."));
}

}  // namespace
}  // namespace fc::test
