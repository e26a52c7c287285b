/*
 * Checks what ServiceClient reports about its dependencies for different configuration sources,
 * and how its process-wide default instance is replaced. Each table row builds its own client,
 * starts the asynchronous check and waits for a plain continuation before reading the task's
 * result. The default-instance test works on shared static state, so it resets that state at both
 * ends.
 */
#include "services/remote/ServiceClient.h"

#include "RemoteTestSupport.h"
#include "engine/platform/LogCapture.h"
#include "tests/support/TestExpectations.h"

#include <gtest/gtest.h>

namespace fc::test {
namespace {

struct DependencyCase {
    const char* name;
    std::string source;
    // With nullopt the expected status follows from the source alone.
    std::optional<DependencyStatus> simulated;
    DependencyStatus expected;
};

TEST(ServiceClientTest, TheDependencyCheckReportsOnTheWorker) {
    // Must be declared before the loop, since the test guards fail a test on any undeclared error
    // line.
    test::ExpectErrorLog("is unusable");
    TempDataDir data;
    LogCapture log;
    const DependencyCase cases[] = {
        {"a file source", data.File("remote.json").string(), std::nullopt, DependencyStatus::Available},
        {"an http source", "http://127.0.0.1:9/config", std::nullopt, DependencyStatus::Available},
        {"a malformed address", "http://:80/config", std::nullopt, DependencyStatus::UnavailableSettings},
        {"an unsupported scheme", "https://127.0.0.1/config", std::nullopt, DependencyStatus::UnavailableSettings},
        {"simulated", "", DependencyStatus::UnavailableOther, DependencyStatus::UnavailableOther},
    };
    for (const DependencyCase& c : cases) {
        SCOPED_TRACE(c.name);
        ServiceClientSettings settings;
        settings.remoteConfig.source = c.source;
        settings.simulatedDependencyStatus = c.simulated;
        ServiceClient client(settings);
        ServiceTask<DependencyStatus> task = client.CheckAndFixDependenciesAsync();
        std::atomic<bool> ran{false};
        std::thread::id ranOn;
        task.ContinueWith([&](ServiceTask<DependencyStatus>) {
            // Stored before the atomic flag, so once the waiting thread sees ran as true it can
            // read ranOn without a race.
            ranOn = std::this_thread::get_id();
            ran = true;
        });
        // The main-thread queue is not drained here, so a continuation that depended on it would
        // time out.
        ASSERT_TRUE(WaitUntil([&] { return ran.load(); }));
        EXPECT_NE(ranOn, std::this_thread::get_id());
        EXPECT_EQ(task.Result(), c.expected);
    }
    EXPECT_EQ(log.Count(LogLevel::Error, "is unusable"), 2u);
}

TEST(ServiceClientTest, TheDefaultInstanceIsSharedUntilReplaced) {
    ServiceClient::SetDefaultInstance(nullptr);
    std::shared_ptr<ServiceClient> first = ServiceClient::DefaultInstance();
    EXPECT_EQ(ServiceClient::DefaultInstance(), first);
    auto replacement = std::make_shared<ServiceClient>();
    ServiceClient::SetDefaultInstance(replacement);
    EXPECT_EQ(ServiceClient::DefaultInstance(), replacement);
    ServiceClient::SetDefaultInstance(nullptr);
    // The local replacement still owns its object, so a new instance cannot match it by reusing
    // its address.
    EXPECT_NE(ServiceClient::DefaultInstance(), replacement);
    ServiceClient::SetDefaultInstance(nullptr);
}

}  // namespace
}  // namespace fc::test
