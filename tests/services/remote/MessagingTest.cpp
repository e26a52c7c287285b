/*
 * Checks that tokens and messages travel through a worker thread to the registered listeners.
 * Listeners append to vectors under a mutex; the test waits for the worker to go idle and then
 * reads the results. Removal is tested both after a delivery and while one is still queued.
 */
#include "services/remote/Messaging.h"
#include "engine/platform/WorkerThread.h"

#include "RemoteTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

namespace fc::test {
namespace {

class MessagingTest : public ::testing::Test {
protected:
    // Declared before messaging, which is built from it; members are initialised in declaration
    // order.
    std::shared_ptr<WorkerThread> worker = std::make_shared<WorkerThread>("Service client");
    Messaging messaging{worker};
    std::mutex mutex;
};

TEST_F(MessagingTest, ListenersHearTheInstallTokenOnTheWorkerAndEveryNewOne) {
    std::vector<std::string> first, second;
    std::atomic<bool> offWorker{false};
    messaging.AddTokenReceivedListener([&](const std::string& token) {
        // Only recorded here and checked at the end on the test thread, so one wrong delivery out
        // of several is enough to fail.
        if (!worker->OnWorkerThread()) offWorker = true;
        std::lock_guard lock(mutex);
        first.push_back(token);
    });
    messaging.AddTokenReceivedListener([&](const std::string& token) {
        std::lock_guard lock(mutex);
        second.push_back(token);
    });
    worker->WaitIdle();
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(first[0], second[0]) << "one token per install";
    EXPECT_GE(first[0].size(), 32u);

    messaging.RefreshToken();
    // Without this wait the second token might not have arrived when the sizes are compared.
    worker->WaitIdle();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_NE(first[1], first[0]);
    EXPECT_FALSE(offWorker);
}

TEST_F(MessagingTest, MessagesReachCurrentListenersOnly) {
    std::vector<std::string> bodies;
    const int id = messaging.AddMessageReceivedListener([&](const RemoteMessage& m) {
        std::lock_guard lock(mutex);
        bodies.push_back(m.notificationBody);
    });
    RemoteMessage message;
    message.notificationBody = "Supply drop ready";
    message.data = {{"reward", "500"}};
    messaging.DeliverMessage(message);
    worker->WaitIdle();
    messaging.RemoveListener(id);
    // The same message goes out again after the removal, so a size of 1 below proves the second
    // one was not delivered.
    messaging.DeliverMessage(message);
    worker->WaitIdle();
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0], "Supply drop ready");
}

TEST_F(MessagingTest, AListenerRemovedBeforeItsTurnIsNotCalled) {
    std::atomic<int> calls{0};
    // Hold the worker so the token delivery is still queued when the listener goes.
    std::mutex gate;
    gate.lock();
    // This task blocks the worker on the gate the test thread holds. Whatever is posted next
    // queues behind it, so the removal is certain to come before the delivery.
    worker->Post([&] { std::lock_guard wait(gate); });
    const int id = messaging.AddTokenReceivedListener([&](const std::string&) { ++calls; });
    messaging.RemoveListener(id);
    gate.unlock();
    worker->WaitIdle();
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace fc::test
