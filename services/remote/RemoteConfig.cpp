/*
 * Fetches a flat set of boolean switches from a file or a plain http address and answers lookups
 * from them. A setting string is split by FetchSource::Parse, read on a fetch thread, turned into
 * a map by ParseValues and parked in `fetched`; ActivateAsync then copies it to `active`, which
 * GetValue consults before `defaults`. The mutable data sits in one State behind one mutex, and
 * worker jobs and the fetch thread share its ownership. That mutex is not recursive and is
 * released while a source is read and parsed, so lookups go on during a fetch.
 */
#include "services/remote/RemoteConfig.h"

#include "engine/platform/BoundedFile.h"
#include "engine/platform/Clock.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/Log.h"
#include "engine/platform/WorkerThread.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>
#include <utility>

namespace fc {

std::string_view LastFetchStatusName(LastFetchStatus status) {
    switch (status) {
        case LastFetchStatus::Success: return "Success";
        case LastFetchStatus::Failure: return "Failure";
        case LastFetchStatus::Pending: return "Pending";
        case LastFetchStatus::Throttled: return "Throttled";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "Unknown";
}

namespace {

// Only `text` is lowered, so `prefix` must be given in lower case. The cast matters because
// std::tolower is undefined for negative char values.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

// Accepts 0x21 to 0x7e. A space or line break in the path would otherwise end up inside the HTTP
// request line.
bool IsUrlByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte > 0x20 && byte < 0x7f;
}

bool IsHostChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_'; }

FetchSource Invalid(std::string why) {
    FetchSource source;
    source.why = std::move(why);
    return source;
}

FetchSource ParseHttp(std::string_view rest) {
    const std::size_t authorityEnd = std::min(rest.find_first_of("/?#"), rest.size());
    std::string_view authority = rest.substr(0, authorityEnd);
    std::string_view path = rest.substr(authorityEnd);
    FetchSource source;
    source.kind = FetchSource::Kind::Http;
    if (const std::size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
        std::string_view digits = authority.substr(colon + 1);
        int port = 0;
        const auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), port);
        // from_chars stops at the first non-digit without an error, so the end pointer is compared
        // too: "80x" parses as 80 but is refused. "99999" fits an int and falls to the range
        // check.
        if (digits.empty() || parsed.ec != std::errc() || parsed.ptr != digits.data() + digits.size() || port < 1 ||
            port > 65535)
            return Invalid("the port is not a number from 1 to 65535");
        source.port = port;
        authority = authority.substr(0, colon);
    }
    // Checked after the port is cut off, so ":80" is refused as well as an empty authority.
    if (authority.empty()) return Invalid("the address has no host");
    for (char c : authority)
        if (!IsHostChar(c)) return Invalid("the host holds a character that is not allowed");
    for (char c : path)
        if (!IsUrlByte(c)) return Invalid("the path holds a space, control or non-ASCII character");
    source.host = std::string(authority);
    // A request path must start with a slash: an empty path becomes "/" and "?x=1" becomes
    // "/?x=1".
    source.path = path.empty() || path.front() != '/' ? "/" + std::string(path) : std::string(path);
    return source;
}

std::optional<std::string> ReadLimited(const std::filesystem::path& file, std::string& why) {
    std::string reason;
    std::optional<std::string> text = ReadBoundedFile(file, RemoteConfig::maxConfigBytes, reason);
    if (!text) why = "cannot read " + Log::Quote(file.string()) + " (" + reason + ")";
    return text;
}

// A key from outside, fit for one log line.
std::string ShownKey(const std::string& key) {
    // Cut by bytes before the control characters are replaced: a key of 70 bytes shows its first
    // 64 and "...". Bytes above 0x7f pass unchanged.
    std::string shown = key.substr(0, 64);
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return key.size() > 64 ? shown + "..." : shown;
}

}  // namespace

FetchSource FetchSource::Parse(std::string_view setting) {
    if (setting.empty()) return Invalid("no source is set");
    if (StartsWithNoCase(setting, "http://")) return ParseHttp(setting.substr(7));
    // Tested before the general "://" check so that https gets its own message.
    if (StartsWithNoCase(setting, "https://"))
        return Invalid("https is not supported by this client; use an http:// address or a file");
    if (setting.find("://") != std::string_view::npos) return Invalid("only http:// addresses and file paths are read");
    for (char c : setting)
        if (static_cast<unsigned char>(c) < 0x20) return Invalid("the file path holds a control character");
    FetchSource source;
    source.kind = Kind::File;
    source.path = std::string(setting);
    return source;
}

// Held by shared_ptr so that a queued job can still run on it after the RemoteConfig is gone. The
// mutex guards the fields below except `worker`, which is set once in the constructor.
struct RemoteConfig::State {
    mutable std::mutex mutex;
    std::weak_ptr<WorkerThread> worker;
    RemoteConfigSettings settings;
    // The transparent std::less<> lets GetValue search with a string_view without building a
    // string.
    std::map<std::string, bool, std::less<>> defaults;
    std::map<std::string, bool, std::less<>> active;
    std::map<std::string, bool, std::less<>> fetched;
    bool fetchedWaiting = false;  // fetched values not yet activated
    ConfigInfo info;
    bool inFlight = false;
    bool shuttingDown = false;
    HttpClient* client = nullptr;  // the http request in flight, so shutdown can abort it
    std::thread fetchThread;

    void OnWorker(std::function<void()> job) {
        // With the worker gone the job is dropped, and the task it was to complete stays Running.
        if (auto w = worker.lock()) w->Post(std::move(job));
    }

    std::optional<std::string> FetchHttp(const FetchSource& source, std::chrono::milliseconds timeout,
                                         std::string& why);
    std::optional<std::map<std::string, bool>> Fetch(const std::string& setting, std::chrono::milliseconds timeout,
                                                     std::string& why);
};

std::optional<std::string> RemoteConfig::State::FetchHttp(const FetchSource& source,
                                                          std::chrono::milliseconds timeout, std::string& why) {
    HttpClient http(source.host, source.port);
    {
        // The flag is checked and the client published under one lock. The destructor therefore
        // either finds a client to stop or has set the flag in time for this check.
        std::lock_guard lock(mutex);
        if (shuttingDown) {
            why = "the client is shutting down";
            return std::nullopt;
        }
        client = &http;
    }
    HttpResponse response = http.Get(source.path, timeout, maxConfigBytes);
    bool aborted = false;
    {
        // The pointer must be cleared before `http` leaves scope. The destructor calls Stop under
        // the same mutex, so it cannot reach a destroyed client.
        std::lock_guard lock(mutex);
        client = nullptr;
        aborted = shuttingDown;
    }
    switch (response.outcome) {
        case HttpResponse::Outcome::Answered: break;
        case HttpResponse::Outcome::TooLarge:
            why = "the answer is larger than " + std::to_string(maxConfigBytes) + " bytes";
            return std::nullopt;
        case HttpResponse::Outcome::TooSlow:
            why = "the answer took longer than " + std::to_string(timeout.count()) + " ms";
            return std::nullopt;
        case HttpResponse::Outcome::NoAnswer:
            // A stopped request also ends without an answer; `aborted` tells that from an
            // unreachable host.
            why = aborted ? "the client is shutting down" : "no answer (" + response.error + ")";
            return std::nullopt;
    }
    // Any other status fails the fetch, including other 2xx codes such as 204.
    if (response.status != 200) {
        why = "HTTP status " + std::to_string(response.status);
        return std::nullopt;
    }
    return std::move(response.body);
}

std::optional<std::map<std::string, bool>> RemoteConfig::State::Fetch(const std::string& setting,
                                                                      std::chrono::milliseconds timeout,
                                                                      std::string& why) {
    const FetchSource source = FetchSource::Parse(setting);
    std::optional<std::string> text;
    switch (source.kind) {
        case FetchSource::Kind::Invalid: why = source.why; return std::nullopt;
        case FetchSource::Kind::File: text = ReadLimited(source.path, why); break;
        case FetchSource::Kind::Http: text = FetchHttp(source, timeout, why); break;
    }
    // `why` has been filled in by whichever reader failed.
    if (!text) return std::nullopt;
    return ParseValues(*text, why);
}

RemoteConfig::RemoteConfig(std::weak_ptr<WorkerThread> worker) : state(std::make_shared<State>()) {
    state->worker = std::move(worker);
}

// The flag turns away a fetch that has not yet published its client, and Stop ends one that has.
// The thread is moved out and joined after unlocking, because it needs the mutex to record its
// outcome.
RemoteConfig::~RemoteConfig() {
    std::thread fetching;
    {
        std::lock_guard lock(state->mutex);
        state->shuttingDown = true;
        if (state->client) state->client->Stop();
        fetching = std::move(state->fetchThread);
    }
    if (fetching.joinable()) fetching.join();
}

// A fetch already running keeps the source and timeout it copied at its start; new settings count
// from the next FetchAsync.
void RemoteConfig::SetSettings(RemoteConfigSettings settings) {
    if (settings.fetchTimeout <= std::chrono::milliseconds(0)) {
        Log::Warning("RemoteConfig: a fetch timeout must be positive; keeping 5000 ms");
        settings.fetchTimeout = std::chrono::milliseconds(5000);
    }
    std::lock_guard lock(state->mutex);
    state->settings = std::move(settings);
}

RemoteConfigSettings RemoteConfig::settings() const {
    std::lock_guard lock(state->mutex);
    return state->settings;
}

std::string RemoteConfig::DefaultSource() {
    // An empty variable counts as unset.
    if (const char* fromEnvironment = std::getenv("FC_REMOTE_CONFIG"); fromEnvironment && *fromEnvironment)
        return fromEnvironment;
    std::error_code ec;
    // On Linux this link names the running executable, so /opt/game/app leads to
    // /opt/game/config/remote-config.json. The error_code overloads report failure without
    // throwing and let the search fall through.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const std::filesystem::path beside = exe.parent_path() / "config" / "remote-config.json";
        if (std::filesystem::is_regular_file(beside, ec)) return beside.string();
    }
    // Returned without checking that the file exists; if it is missing, the fetch reports that.
    return (std::filesystem::path(FC_SOURCE_DIR) / "config" / "remote-config.json").string();
}

std::string RemoteConfig::EffectiveSource() const {
    std::string configured = settings().source;
    return configured.empty() ? DefaultSource() : configured;
}

ServiceTask<TaskDone> RemoteConfig::SetDefaultsAsync(std::map<std::string, bool> defaults) {
    ServiceTask<TaskDone> task(state->worker);
    state->OnWorker([s = state, task, values = std::move(defaults)]() mutable {
        {
            std::lock_guard lock(s->mutex);
            // Replaces the whole set: a default absent from the new map is gone. The iterator pair
            // is needed because the two map types differ in their comparator.
            s->defaults = {values.begin(), values.end()};
        }
        task.SetResult({});
    });
    return task;
}

ServiceTask<TaskDone> RemoteConfig::FetchAsync(std::chrono::seconds cacheExpiration) {
    ServiceTask<TaskDone> task(state->worker);
    // Must come before the lock: EffectiveSource locks the same mutex through settings().
    const std::string source = EffectiveSource();
    std::unique_lock lock(state->mutex);
    if (state->inFlight) {
        // Shown only until the running fetch ends and writes its own outcome over it.
        state->info.lastFetchStatus = LastFetchStatus::Throttled;
        state->info.failureReason = "a fetch is already in flight";
        lock.unlock();
        task.SetError("throttled: a fetch is already in flight");
        return task;
    }
    // With an expiration of 60 s, a call 59 s after the last success is served from the cache and
    // one at 60 s fetches again. Zero or less forces a fetch, and so does a failure since that
    // success, because the status is then no longer Success.
    const bool cached = cacheExpiration > std::chrono::seconds(0) &&
                        state->info.lastFetchStatus == LastFetchStatus::Success &&
                        Clock::UtcNow() - state->info.fetchTime < cacheExpiration;
    if (cached) {
        lock.unlock();
        task.SetResult({});
        return task;
    }
    if (state->shuttingDown) return task;  // never completes: the client is going away
    // Set before the thread starts and under the same lock as the check above, so two callers
    // cannot both start a fetch.
    state->inFlight = true;
    state->info.lastFetchStatus = LastFetchStatus::Pending;
    // The previous fetch has ended (inFlight was clear); only its thread may linger.
    if (state->fetchThread.joinable()) state->fetchThread.join();
    const auto timeout = state->settings.fetchTimeout;
    // Assigning to a std::thread that is still joinable calls std::terminate, hence the join
    // above. The old thread cleared inFlight in its last use of this mutex, so joining it with the
    // mutex held does not block on that lock.
    state->fetchThread = std::thread([s = state, task, source, timeout]() mutable {
        std::string why;
        std::optional<std::map<std::string, bool>> values = s->Fetch(source, timeout, why);
        {
            // The outcome is stored before the task completes. A continuation thus sees the new
            // status, can activate the values and can start another fetch without being throttled.
            std::lock_guard lock(s->mutex);
            s->inFlight = false;
            if (values) {
                // A second fetch before activation replaces the first one's values.
                s->fetched = {values->begin(), values->end()};
                s->fetchedWaiting = true;
                s->info.lastFetchStatus = LastFetchStatus::Success;
                s->info.fetchTime = Clock::UtcNow();
                s->info.failureReason.clear();
            } else {
                // `fetched`, fetchedWaiting and fetchTime are left alone, so values from an
                // earlier good fetch can still be activated.
                s->info.lastFetchStatus = LastFetchStatus::Failure;
                s->info.failureReason = why;
            }
        }
        if (values) {
            task.SetResult({});
        } else {
            Log::Warning("RemoteConfig: fetch from " + Log::Quote(source) + " failed: " + why);
            task.SetError(why);
        }
    });
    return task;
}

ServiceTask<bool> RemoteConfig::ActivateAsync() {
    ServiceTask<bool> task(state->worker);
    state->OnWorker([s = state, task]() mutable {
        bool changed = false;
        {
            std::lock_guard lock(s->mutex);
            // Activating twice after one fetch gives false the second time. Fetching the same
            // values again also gives false, since the maps compare equal.
            if (s->fetchedWaiting) {
                changed = s->fetched != s->active;
                // Replaces rather than merges: a key missing from the new configuration falls back
                // to its default.
                s->active = s->fetched;
                s->fetchedWaiting = false;
            }
        }
        task.SetResult(changed);
    });
    return task;
}

// The thread is joined outside the lock because it takes the mutex to finish. It also completes
// its task before ending, so after the join the continuations registered by then have been handed
// on.
void RemoteConfig::WaitForFetch() {
    std::thread fetching;
    {
        std::lock_guard lock(state->mutex);
        fetching = std::move(state->fetchThread);
    }
    // A fetch thread ends by itself within the deadline.
    if (fetching.joinable()) fetching.join();
}

bool RemoteConfig::GetValue(std::string_view key) const {
    std::lock_guard lock(state->mutex);
    // An active false wins over a default of true; only a missing key reaches the defaults.
    if (auto it = state->active.find(key); it != state->active.end()) return it->second;
    if (auto it = state->defaults.find(key); it != state->defaults.end()) return it->second;
    return false;
}

ConfigInfo RemoteConfig::info() const {
    std::lock_guard lock(state->mutex);
    return state->info;
}

std::optional<std::map<std::string, bool>> RemoteConfig::ParseValues(std::string_view json, std::string& why) {
    // The last argument turns exceptions off, so malformed text yields a discarded value instead
    // of a throw.
    const nlohmann::json parsed = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
    if (parsed.is_discarded()) {
        why = "the configuration is not valid JSON";
        return std::nullopt;
    }
    if (!parsed.is_object()) {
        why = "the configuration is not a JSON object";
        return std::nullopt;
    }
    std::map<std::string, bool> values;
    for (const auto& [key, value] : parsed.items()) {
        // One wrong value rejects the whole object: {"a": true, "b": 1} gives nullopt, not a map
        // with "a" alone.
        if (!value.is_boolean()) {
            why = "the value of \"" + ShownKey(key) + "\" is not true or false";
            return std::nullopt;
        }
        values.emplace(key, value.get<bool>());
    }
    // An empty object is a valid result; activating it leaves only the defaults in force.
    return values;
}

}  // namespace fc
