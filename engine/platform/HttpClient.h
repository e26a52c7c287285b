#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

namespace fc {

// How one GET ended. `status` and `body` are set when the server answered,
// whatever the status; `error` says why there was no answer.
struct HttpResponse {
    enum class Outcome { Answered, NoAnswer, TooLarge, TooSlow };
    Outcome outcome = Outcome::NoAnswer;
    int status = 0;
    std::string body;
    std::string error;
};

// A plain HTTP/1.1 client for one host: no TLS, no redirects, no keep-alive.
// The services above the engine fetch through it, so the HTTP library stays
// inside the engine like every other backend.
class HttpClient {
public:
    HttpClient(const std::string& host, int port);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The whole exchange (connecting, the headers, the body) ends once
    // `timeout` has passed since the call (TooSlow); the body stops being read
    // once it would pass `maxBytes` (TooLarge).
    HttpResponse Get(const std::string& path, std::chrono::milliseconds timeout, std::size_t maxBytes);
    // Safe from another thread: a Get in flight ends at once with NoAnswer.
    void Stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace fc
