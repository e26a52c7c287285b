/*
 * Maps fixed paths to canned answers and counts the requests for each, so a test picks a behaviour
 * by its URL. The constructor registers the handlers, binds, then starts the accept thread and
 * waits for it to run. Handlers run on the server's threads, so one mutex guards the changeable
 * body, the counters and the release flag they share with the test.
 */
#pragma once

// A real HTTP server on 127.0.0.1 (ephemeral port) serving remote
// configurations, good and bad, for the fetch tests.

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace fc::test {

class LoopbackConfigServer {
public:
    LoopbackConfigServer() {
        Serve("/good", [this](httplib::Response& res) { res.set_content(GoodBody(), "application/json"); });
        Serve("/broken", [](httplib::Response& res) { res.set_content("{\"AllAds\": tru", "application/json"); });
        Serve("/nonbool", [](httplib::Response& res) {
            res.set_content(R"({"AllAds": true, "SplashInt": "yes"})", "application/json");
        });
        Serve("/array", [](httplib::Response& res) { res.set_content("[true, false]", "application/json"); });
        Serve("/error", [](httplib::Response& res) {
            res.status = 500;
            res.set_content(R"({"AllAds": true})", "application/json");
        });
        Serve("/missing-page", [](httplib::Response& res) { res.status = 404; });
        // 2 << 20 is 2,097,152 filler characters, in a body that is otherwise valid JSON, so size
        // is the only ground for refusing it.
        Serve("/huge", [](httplib::Response& res) {
            res.set_content("{\"AllAds\": true, \"pad\": \"" + std::string(2 << 20, 'x') + "\"}", "application/json");
        });
        // Holds the answer until released (or 30 s), like a stalled network.
        Serve("/slow", [this](httplib::Response& res) {
            {
                // This scope must end before GoodBody(), which locks the same non-recursive mutex.
                // The predicate also covers a release that came before the request.
                std::unique_lock lock(mutex);
                released.wait_for(lock, std::chrono::seconds(30), [this] { return releaseSlow; });
            }
            res.set_content(GoodBody(), "application/json");
        });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        // stop() does nothing before the accept loop runs, so a server
        // destroyed that early would leave its thread blocked for ever.
        while (port > 0 && !server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    ~LoopbackConfigServer() {
        // Must come first: a handler still holding its answer would keep the join below waiting
        // for up to 30 s.
        ReleaseSlow();
        server.stop();
        if (thread.joinable()) thread.join();
    }

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }
    bool listening() const { return port > 0; }

    void SetGoodBody(std::string body) {
        std::lock_guard lock(mutex);
        good = std::move(body);
    }

    int Hits(const std::string& path) {
        std::lock_guard lock(mutex);
        // A path not requested yet is inserted with 0. Paths without a handler, such as
        // "/nowhere", are not counted at all.
        return hits[path];
    }

    void ReleaseSlow() {
        {
            std::lock_guard lock(mutex);
            // The flag is not reset, so later requests for "/slow" are answered at once.
            releaseSlow = true;
        }
        released.notify_all();
    }

private:
    template <typename F>
    void Serve(const std::string& path, F answer) {
        // Path and answer are captured by copy because the handler outlives this call. The hit is
        // counted before answering, so a test can see that a request has arrived while "/slow" is
        // still holding it.
        server.Get(path, [this, path, answer](const httplib::Request&, httplib::Response& res) {
            {
                std::lock_guard lock(mutex);
                ++hits[path];
            }
            answer(res);
        });
    }

    std::string GoodBody() {
        std::lock_guard lock(mutex);
        return good;
    }

    httplib::Server server;
    int port = -1;
    std::thread thread;
    std::mutex mutex;
    std::condition_variable released;
    bool releaseSlow = false;
    std::string good = R"({"AllAds": true, "SplashInt": true, "rewards": false})";
    std::map<std::string, int> hits;
};

}  // namespace fc::test
