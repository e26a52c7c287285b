/*
 * Follows boolean switches from a source, HTTP or file, through fetch and activation to the value
 * a caller reads. Most tests build a client for one source, fetch, wait for the task and then
 * compare the task's state, the recorded fetch info and the switches. A loopback server supplies
 * good, damaged and stalled answers, and a second one made of raw sockets drips bytes to defeat a
 * per-read timeout. The last tests check how a source setting is parsed and that the shipped
 * configuration is valid.
 */
#include "services/remote/RemoteConfig.h"
#include "services/remote/ServiceClient.h"

#include "LoopbackConfigServer.h"
#include "RemoteTestSupport.h"
#include "engine/platform/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fc::test {
namespace {

using namespace std::chrono_literals;

// A port on loopback with nothing listening on it.
int ClosedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so the port is 0 and the kernel picks a free one at bind; getsockname then reads
    // back which. The socket never listens, so a later connection to that port finds nobody.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    // The socket call fills in the port in network byte order.
    return ntohs(address.sin_port);
}

class RemoteConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The queue is shared by the whole process, so callbacks left over from one test must not
        // run in the next. It is cleared on both sides because other fixtures may not do so.
        MainThreadQueue::Clear();
        ASSERT_TRUE(server.listening());
    }
    void TearDown() override { MainThreadQueue::Clear(); }

    // Each client lives inside a test body, so it is destroyed before the fixture's server and
    // data folder.
    std::unique_ptr<ServiceClient> MakeClient(const std::string& source, std::chrono::milliseconds timeout = 2000ms) {
        ServiceClientSettings settings;
        settings.remoteConfig.source = source;
        settings.remoteConfig.fetchTimeout = timeout;
        return std::make_unique<ServiceClient>(settings);
    }

    // Fetches and, when that worked, activates; returns the fetch task.
    static ServiceTask<TaskDone> FetchAndActivate(ServiceClient& client) {
        // An expiry of zero forces a real fetch, whatever was fetched before.
        ServiceTask<TaskDone> fetch = client.remoteConfig().FetchAsync(0s);
        EXPECT_TRUE(WaitUntil([&] { return fetch.IsCompleted(); }));
        // Safe to decide only now: the task has completed, so not faulted means the fetch worked.
        // After a failure nothing is activated, and callers see the values as the failed fetch
        // left them.
        if (!fetch.IsFaulted()) {
            ServiceTask<bool> activate = client.remoteConfig().ActivateAsync();
            EXPECT_TRUE(WaitUntil([&] { return activate.IsCompleted(); }));
        }
        return fetch;
    }

    TempDataDir data;
    LoopbackConfigServer server;
    LogCapture log;
};

// One row of the source table: where to fetch from and what the fetch info must say afterwards.
struct FetchCase {
    const char* name;
    std::string source;       // "@path" for the loopback server, "file:NAME" for a file in the data folder
    std::string fileText;     // for file sources
    LastFetchStatus status;
    // Success rows leave this empty, and searching for an empty string matches at position 0 in
    // whatever reason is recorded.
    std::string reasonPart;   // expected in the failure reason
};

TEST_F(RemoteConfigTest, EachSourceEitherDeliversTheSwitchesOrFailsAsAWhole) {
    // The filler alone reaches the limit, so the JSON around it pushes the file past it.
    const std::string huge = "{\"AllAds\": true, \"pad\": \"" + std::string(RemoteConfig::maxConfigBytes, 'x') + "\"}";
    const FetchCase cases[] = {
        {"http good", "@/good", "", LastFetchStatus::Success, ""},
        {"http malformed JSON", "@/broken", "", LastFetchStatus::Failure, "not valid JSON"},
        {"http non-boolean value", "@/nonbool", "", LastFetchStatus::Failure, "\"SplashInt\" is not true or false"},
        {"http not an object", "@/array", "", LastFetchStatus::Failure, "not a JSON object"},
        {"http server error", "@/error", "", LastFetchStatus::Failure, "HTTP status 500"},
        {"http not found", "@/nowhere", "", LastFetchStatus::Failure, "HTTP status 404"},
        {"http too large", "@/huge", "", LastFetchStatus::Failure, "larger than"},
        {"http unreachable", "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/good", "", LastFetchStatus::Failure,
         "no answer"},
        {"https refused", "https://127.0.0.1/good", "", LastFetchStatus::Failure, "https is not supported"},
        {"file good", "file:good.json", R"({"AllAds": true, "SplashInt": true})", LastFetchStatus::Success, ""},
        {"file malformed", "file:bad.json", "{AllAds: true}", LastFetchStatus::Failure, "not valid JSON"},
        {"file non-boolean", "file:num.json", R"({"AllAds": 1})", LastFetchStatus::Failure, "\"AllAds\" is not"},
        {"file too large", "file:huge.json", huge, LastFetchStatus::Failure, "larger than"},
        {"file missing", "file:absent.json", "", LastFetchStatus::Failure, "cannot read"},
    };
    for (const FetchCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string source = c.source;
        // "@/good" loses its first character and becomes the server's URL for "/good"; the port is
        // known only at run time.
        if (source.starts_with("@")) source = server.Url(source.substr(1));
        if (source.starts_with("file:")) {
            // Dropping the 5 characters of "file:" turns "file:good.json" into "good.json", which
            // is then placed in the data folder.
            const std::string name = source.substr(5);
            source = data.File(name).string();
            // A row without text creates no file, which is how "absent.json" comes to be missing.
            if (!c.fileText.empty()) data.Write(name, c.fileText);
        }
        // A new client per row keeps the switches of an earlier good row from being read in a
        // later failing one.
        auto client = MakeClient(source);
        ServiceTask<TaskDone> fetch = FetchAndActivate(*client);
        const ConfigInfo info = client->remoteConfig().info();
        EXPECT_EQ(info.lastFetchStatus, c.status) << info.failureReason;
        EXPECT_EQ(fetch.IsFaulted(), c.status != LastFetchStatus::Success);
        EXPECT_NE(info.failureReason.find(c.reasonPart), std::string::npos) << info.failureReason;
        const bool good = c.status == LastFetchStatus::Success;
        // Both switches follow the fetch as a whole. "/nonbool" sends a valid true for AllAds
        // beside a bad SplashInt, and AllAds must still read false.
        EXPECT_EQ(client->remoteConfig().GetValue("AllAds"), good);
        EXPECT_EQ(client->remoteConfig().GetValue("SplashInt"), good);
    }
}

TEST_F(RemoteConfigTest, FetchedValuesApplyOnlyAfterActivationAndMissingKeysReadFalse) {
    // Leaves out "rewards" on purpose, so its default has no fetched value to compete with, while
    // "Pauseint" is set against its default.
    server.SetGoodBody(R"({"AllAds": true, "Pauseint": false})");
    auto client = MakeClient(server.Url("/good"));
    RemoteConfig& config = client->remoteConfig();
    ServiceTask<TaskDone> defaults = config.SetDefaultsAsync({{"Pauseint", true}, {"rewards", true}});
    ASSERT_TRUE(WaitUntil([&] { return defaults.IsCompleted(); }));
    EXPECT_TRUE(config.GetValue("rewards")) << "a default reads until a value arrives";

    ServiceTask<TaskDone> fetch = config.FetchAsync(0s);
    ASSERT_TRUE(WaitUntil([&] { return fetch.IsCompleted(); }));
    EXPECT_EQ(config.info().lastFetchStatus, LastFetchStatus::Success);
    // AllAds has no default either, so the fetched true stays invisible and the read gives false.
    EXPECT_FALSE(config.GetValue("AllAds")) << "fetched but not activated";

    ServiceTask<bool> activate = config.ActivateAsync();
    ASSERT_TRUE(WaitUntil([&] { return activate.IsCompleted(); }));
    EXPECT_TRUE(activate.Result());
    EXPECT_TRUE(config.GetValue("AllAds"));
    EXPECT_FALSE(config.GetValue("Pauseint")) << "the fetched value beats the default";
    // Activation adds to the defaults instead of wiping them: a key missing from the fetched set
    // still reads its default.
    EXPECT_TRUE(config.GetValue("rewards"));
    // Neither fetched nor given a default, so it reads false, just like a name that was never
    // known.
    EXPECT_FALSE(config.GetValue("SplashInt"));
    EXPECT_FALSE(config.GetValue("NoSuchKey"));

    ServiceTask<bool> again = config.ActivateAsync();
    ASSERT_TRUE(WaitUntil([&] { return again.IsCompleted(); }));
    // The result tells whether anything changed, not whether the call worked; the fetched values
    // were already used up by the first activation.
    EXPECT_FALSE(again.Result()) << "nothing new to activate";
}

TEST_F(RemoteConfigTest, AFailedFetchKeepsTheActiveValues) {
    auto client = MakeClient(server.Url("/good"));
    FetchAndActivate(*client);
    ASSERT_TRUE(client->remoteConfig().GetValue("AllAds"));
    const DateTime goodTime = client->remoteConfig().info().fetchTime;

    // Changes the source on the same client, so the values activated from "/good" are still in
    // place when the bad fetch comes.
    client->remoteConfig().SetSettings({server.Url("/broken"), 2000ms});
    ServiceTask<TaskDone> failed = FetchAndActivate(*client);
    EXPECT_TRUE(failed.IsFaulted());
    EXPECT_EQ(client->remoteConfig().info().lastFetchStatus, LastFetchStatus::Failure);
    // A failure updates the status but not the time, so the time keeps describing the values in
    // use.
    EXPECT_EQ(client->remoteConfig().info().fetchTime, goodTime) << "the fetch time is the last good one's";
    EXPECT_TRUE(client->remoteConfig().GetValue("AllAds"));
}

TEST_F(RemoteConfigTest, CacheExpiryDecidesWhetherTheSourceIsAskedAgain) {
    auto client = MakeClient(server.Url("/good"));
    FetchAndActivate(*client);
    // The helper fetches with expiry zero, so this first request is the baseline for the counts
    // below.
    ASSERT_EQ(server.Hits("/good"), 1);

    // The values are far younger than an hour, so the task succeeds without a request and the
    // count stays at 1.
    ServiceTask<TaskDone> cached = client->remoteConfig().FetchAsync(std::chrono::hours(1));
    ASSERT_TRUE(WaitUntil([&] { return cached.IsCompleted(); }));
    EXPECT_FALSE(cached.IsFaulted());
    EXPECT_EQ(server.Hits("/good"), 1) << "a fresh cache is not fetched again";

    ServiceTask<TaskDone> fresh = client->remoteConfig().FetchAsync(0s);
    ASSERT_TRUE(WaitUntil([&] { return fresh.IsCompleted(); }));
    EXPECT_EQ(server.Hits("/good"), 2) << "expiry zero always fetches";
}

TEST_F(RemoteConfigTest, ASlowAnswerTimesOutAsAFailure) {
    // The server holds this answer for up to 30 s, so the 200 ms limit is what ends the fetch.
    auto client = MakeClient(server.Url("/slow"), 200ms);
    ServiceTask<TaskDone> fetch = FetchAndActivate(*client);
    EXPECT_TRUE(fetch.IsFaulted());
    EXPECT_EQ(client->remoteConfig().info().lastFetchStatus, LastFetchStatus::Failure);
    EXPECT_FALSE(client->remoteConfig().GetValue("AllAds"));
    EXPECT_TRUE(log.Contains("RemoteConfig: fetch from \"" + server.Url("/slow") + "\" failed"));
}

// Accepts one connection and sends an HTTP status line one byte at a time,
// each byte well within the read timeout, for as long as it lives.
class DrippingServer {
public:
    DrippingServer() {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener, 1);
        socklen_t length = sizeof address;
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        // Started last, when the socket and port the thread relies on are already set.
        thread = std::thread([this] {
            const int client = ::accept(listener, nullptr, nullptr);
            // Reached when the destructor shuts the listener down before a client has connected.
            if (client < 0) return;
            const std::string line = "HTTP/1.1 200 OK";
            // The index wraps from the last character to the first, and the text has no line end,
            // so the status line never finishes. One pass is 15 bytes at 40 ms, about 600 ms,
            // twice the 300 ms deadline used in the test.
            for (std::size_t i = 0; !stop; i = (i + 1) % line.size()) {
                // MSG_NOSIGNAL turns a write to a client that hung up into an error return;
                // otherwise SIGPIPE could kill the test process.
                if (::send(client, &line[i], 1, MSG_NOSIGNAL) != 1) break;
                std::this_thread::sleep_for(40ms);
            }
            ::close(client);
        });
    }
    ~DrippingServer() {
        // The order matters: the flag ends the sending loop, the shutdown wakes a thread still
        // waiting in accept, and the descriptor is closed only after the join, when the thread can
        // no longer use it.
        stop = true;
        ::shutdown(listener, SHUT_RDWR);
        thread.join();
        ::close(listener);
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port) + "/good"; }

private:
    int listener = -1;
    int port = 0;
    std::atomic<bool> stop{false};
    std::thread thread;
};

TEST_F(RemoteConfigTest, TheDeadlineCoversAServerThatDripsItsStatusLine) {
    // Declared before the client, so it is destroyed after it.
    DrippingServer drip;
    auto client = MakeClient(drip.Url(), 300ms);
    const auto start = std::chrono::steady_clock::now();
    ServiceTask<TaskDone> fetch = FetchAndActivate(*client);
    // Each byte comes within the read timeout; only the whole-fetch deadline ends it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    EXPECT_TRUE(fetch.IsFaulted());
    // The reason must name the configured limit; being faulted alone would not tell the deadline
    // from a refused connection.
    EXPECT_NE(client->remoteConfig().info().failureReason.find("took longer than 300 ms"), std::string::npos)
        << client->remoteConfig().info().failureReason;
}

TEST_F(RemoteConfigTest, AFileSourceMustBeARegularFileAndIsMeasuredByWhatIsRead) {
    const std::filesystem::path fifo = data.File("config.fifo");
    // Mode 0600 lets the owner open it, so a refusal has to come from the kind of file, not from
    // its permissions.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string source;
        const char* reason;
    };
    const Case cases[] = {
        {"/dev/zero", "not a regular file"},  // reports no size and never ends
        {fifo.string(), "not a regular file"},  // no writer: opening would block
        {data.path.string(), "is a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        auto client = MakeClient(c.source);
        // Reading either of the first two would never finish by itself, so they have to be refused
        // for what they are. That is why the reason is compared below: a timeout would also leave
        // the task faulted.
        ServiceTask<TaskDone> fetch = FetchAndActivate(*client);
        EXPECT_TRUE(fetch.IsFaulted());
        EXPECT_NE(client->remoteConfig().info().failureReason.find(c.reason), std::string::npos)
            << client->remoteConfig().info().failureReason;
    }
}

TEST_F(RemoteConfigTest, AFetchWhileOneIsInFlightIsThrottled) {
    // The 20 s limit keeps the first fetch from timing out while the second is tried.
    auto client = MakeClient(server.Url("/slow"), 20000ms);
    ServiceTask<TaskDone> first = client->remoteConfig().FetchAsync(0s);
    // Hits are counted before the answer is held, so a count of 1 means the request is in flight.
    ASSERT_TRUE(WaitUntil([&] { return server.Hits("/slow") == 1; }));
    EXPECT_EQ(client->remoteConfig().info().lastFetchStatus, LastFetchStatus::Pending);

    ServiceTask<TaskDone> second = client->remoteConfig().FetchAsync(0s);
    // Checked without waiting: the refusal is decided within the call itself.
    EXPECT_TRUE(second.IsFaulted());
    // The refusal replaces Pending in the shared info although the first fetch is still running;
    // that fetch later overwrites it with Success.
    EXPECT_EQ(client->remoteConfig().info().lastFetchStatus, LastFetchStatus::Throttled);

    server.ReleaseSlow();
    ASSERT_TRUE(WaitUntil([&] { return first.IsCompleted(); }));
    EXPECT_EQ(client->remoteConfig().info().lastFetchStatus, LastFetchStatus::Success);
}

TEST_F(RemoteConfigTest, ShuttingDownAbortsAFetchInFlightInsteadOfWaitingForIt) {
    auto client = MakeClient(server.Url("/slow"), 20000ms);
    ServiceTask<TaskDone> fetch = client->remoteConfig().FetchAsync(0s);
    ASSERT_TRUE(WaitUntil([&] { return server.Hits("/slow") == 1; }));
    const auto start = std::chrono::steady_clock::now();
    // Destroying the client has to stop the worker in the middle of the request, so the time spent
    // here is what the test measures.
    client.reset();
    // The server holds its answer for 30 s and the timeout is 20 s: only an
    // abort ends this early.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    // The task handle outlives its client and must end as faulted, or a caller waiting on it would
    // never finish.
    EXPECT_TRUE(fetch.IsFaulted());
}

// Expected parts of one parsed setting. Refused rows expect an empty host, port 80 and path "/",
// so nothing half parsed is left in the result.
struct SourceCase {
    const char* text;
    FetchSource::Kind kind;
    const char* host;
    int port;
    const char* path;
};

TEST(FetchSourceTest, SettingsAreTakenApartOrRefused) {
    const SourceCase cases[] = {
        {"http://127.0.0.1:8080/config.json", FetchSource::Kind::Http, "127.0.0.1", 8080, "/config.json"},
        {"HTTP://example.test", FetchSource::Kind::Http, "example.test", 80, "/"},
        {"http://host:81?x=1", FetchSource::Kind::Http, "host", 81, "/?x=1"},
        {"/etc/frontline/remote.json", FetchSource::Kind::File, "", 80, "/etc/frontline/remote.json"},
        {"config/remote-config.json", FetchSource::Kind::File, "", 80, "config/remote-config.json"},
        {"", FetchSource::Kind::Invalid, "", 80, "/"},
        {"http://", FetchSource::Kind::Invalid, "", 80, "/"},
        {"http://host:0/", FetchSource::Kind::Invalid, "", 80, "/"},
        {"http://host:99999/", FetchSource::Kind::Invalid, "", 80, "/"},
        {"http://host:80x/", FetchSource::Kind::Invalid, "", 80, "/"},
        {"http://ho st/", FetchSource::Kind::Invalid, "", 80, "/"},
        {"http://host/a b", FetchSource::Kind::Invalid, "", 80, "/"},
        {"https://host/", FetchSource::Kind::Invalid, "", 80, "/"},
        {"ftp://host/file", FetchSource::Kind::Invalid, "", 80, "/"},
        {"bad\npath", FetchSource::Kind::Invalid, "", 80, "/"},
    };
    for (const SourceCase& c : cases) {
        SCOPED_TRACE(c.text);
        const FetchSource source = FetchSource::Parse(c.text);
        EXPECT_EQ(source.kind, c.kind);
        EXPECT_EQ(source.host, c.host);
        EXPECT_EQ(source.port, c.port);
        EXPECT_EQ(source.path, c.path);
        // A reason is present exactly when the setting was refused, so callers can show it without
        // checking further.
        EXPECT_EQ(source.why.empty(), c.kind != FetchSource::Kind::Invalid);
    }
}

TEST(ShippedConfigTest, TheShippedConfigurationHoldsOnlyBooleans) {
    const std::string text = ReadText(RemoteConfig::DefaultSource());
    ASSERT_FALSE(text.empty()) << RemoteConfig::DefaultSource();
    std::string why;
    // Uses the parser's own rules on the shipped file, so one value that is not a boolean makes
    // the whole result empty and fills in the reason.
    const auto values = RemoteConfig::ParseValues(text, why);
    ASSERT_TRUE(values) << why;
    // A missing key makes at() throw, which also fails the test, whereas a lookup that falls back
    // to false would hide the cause.
    EXPECT_TRUE(values->at("AllAds"));
}

}  // namespace
}  // namespace fc::test
