/*
 * Runs bounded HTTP GETs through cpp-httplib and turns the result into an HttpResponse. Get starts
 * a Deadline thread beside the request and checks the body against both limits as it arrives. Its
 * two flags, together with the watcher's state, then tell TooLarge and TooSlow apart from other
 * failures.
 */
#include "engine/platform/HttpClient.h"

#include <httplib.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace fc {
namespace {

// Ends a request at its deadline from a thread of its own: the library's own
// timeouts bound each read, not the whole exchange, so a server that drips its
// status line one byte at a time would otherwise hold the request for ever.
class Deadline {
public:
    Deadline(httplib::Client& http, std::chrono::steady_clock::time_point at)
        : thread([this, &http, at] {
              std::unique_lock lock(mutex);
              if (woken.wait_until(lock, at, [this] { return finished; })) return;
              expired = true;
              // The lock is dropped before stop(), so hasExpired does not have to wait for that
              // call.
              lock.unlock();
              http.stop();
          }) {}
    ~Deadline() {
        {
            std::lock_guard lock(mutex);
            finished = true;
        }
        woken.notify_all();
        // After the join the thread can no longer use `http` or the members about to be destroyed.
        thread.join();
    }
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;

    bool hasExpired() {
        std::lock_guard lock(mutex);
        return expired;
    }

private:
    std::mutex mutex;
    std::condition_variable woken;
    bool finished = false;
    bool expired = false;
    // Declared last, because members are built in this order and the thread uses the others as
    // soon as it starts.
    std::thread thread;
};

}  // namespace

struct HttpClient::Impl {
    httplib::Client client;
    Impl(const std::string& host, int port) : client(host, port) {}
};

HttpClient::HttpClient(const std::string& host, int port) : impl(std::make_unique<Impl>(host, port)) {
    impl->client.set_keep_alive(false);
    impl->client.set_follow_location(false);
}

HttpClient::~HttpClient() = default;

HttpResponse HttpClient::Get(const std::string& path, std::chrono::milliseconds timeout, std::size_t maxBytes) {
    httplib::Client& http = impl->client;
    http.set_connection_timeout(timeout);
    http.set_read_timeout(timeout);
    http.set_write_timeout(timeout);
    HttpResponse response;
    bool tooLarge = false;
    bool tooSlow = false;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    httplib::Result result = [&] {
        Deadline watch(http, deadline);
        httplib::Result got = http.Get(
            path, [](const httplib::Response&) { return true; },
            [&](const char* data, std::size_t length) {
                // Checked before appending, so the body never exceeds maxBytes. The expression
                // sets the flag and returns false, which makes the library cancel the request.
                if (response.body.size() + length > maxBytes) return !(tooLarge = true);
                if (std::chrono::steady_clock::now() > deadline) return !(tooSlow = true);
                response.body.append(data, length);
                return true;
            });
        // Asked while `watch` still exists; the result itself shows a stop() only as an error.
        tooSlow = tooSlow || watch.hasExpired();
        return got;
    }();
    if (!result) {
        // A partial body is dropped. With neither flag set, the outcome stays NoAnswer.
        response.body.clear();
        if (tooLarge) response.outcome = HttpResponse::Outcome::TooLarge;
        else if (tooSlow) response.outcome = HttpResponse::Outcome::TooSlow;
        else response.error = httplib::to_string(result.error());
        return response;
    }
    response.outcome = HttpResponse::Outcome::Answered;
    response.status = result->status;
    return response;
}

void HttpClient::Stop() { impl->client.stop(); }

}  // namespace fc
