#include "engine/platform/HttpClient.h"

#include <httplib.h>

namespace fc {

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
    httplib::Result result = http.Get(
        path, [](const httplib::Response&) { return true; },
        [&](const char* data, std::size_t length) {
            if (response.body.size() + length > maxBytes) return !(tooLarge = true);
            if (std::chrono::steady_clock::now() > deadline) return !(tooSlow = true);
            response.body.append(data, length);
            return true;
        });
    if (!result) {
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
