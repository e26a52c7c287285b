#pragma once

#include "engine/platform/DateTime.h"
#include "services/remote/ServiceTask.h"

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace fc {

class WorkerThread;

enum class LastFetchStatus { Success, Failure, Pending, Throttled };

std::string_view LastFetchStatusName(LastFetchStatus status);

// What the last fetch did and when the last good one happened.
struct ConfigInfo {
    LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;  // Pending until a fetch has ended
    DateTime fetchTime;        // of the last successful fetch (the epoch before any)
    std::string failureReason; // of the last failed or throttled fetch
};

struct RemoteConfigSettings {
    // "http://host[:port][/path]", or a file path. Empty: DefaultSource().
    std::string source;
    // The deadline of an http fetch: connecting, the headers and the body together.
    std::chrono::milliseconds fetchTimeout{5000};
};

// Where a fetch reads from, taken apart from the setting.
struct FetchSource {
    enum class Kind { Http, File, Invalid };
    Kind kind = Kind::Invalid;
    std::string host;
    int port = 80;
    std::string path = "/";  // http: the request path; file: the file
    std::string why;         // Invalid: what is wrong with it

    static FetchSource Parse(std::string_view setting);
};

// The remote configuration side of the service client: a flat JSON object
// of boolean switches fetched from the configured source on a background
// thread. Fetched values take effect only after ActivateAsync; a key that is
// neither active nor a default reads false. A fetch fails as a whole when the
// source is unreachable, slow beyond the timeout, answers with an HTTP error,
// or holds anything but an object of booleans; the active values then stay
// as they were. Safe from any thread.
class RemoteConfig {
public:
    // Bodies above this are refused rather than read into memory.
    static constexpr std::size_t maxConfigBytes = 1 << 20;

    explicit RemoteConfig(std::weak_ptr<WorkerThread> worker);
    // Aborts a fetch in flight and waits for its thread.
    ~RemoteConfig();
    RemoteConfig(const RemoteConfig&) = delete;
    RemoteConfig& operator=(const RemoteConfig&) = delete;

    void SetSettings(RemoteConfigSettings settings);
    RemoteConfigSettings settings() const;
    // The source used for an empty setting: $FC_REMOTE_CONFIG when set, else
    // the shipped config/remote-config.json (beside the executable, else in
    // the source tree).
    static std::string DefaultSource();
    // The source the next fetch will read.
    std::string EffectiveSource() const;

    ServiceTask<TaskDone> SetDefaultsAsync(std::map<std::string, bool> defaults);
    // A fetch within `cacheExpiration` of the last successful one completes at
    // once from the cache. A fetch while another is in flight fails as Throttled.
    ServiceTask<TaskDone> FetchAsync(std::chrono::seconds cacheExpiration);
    // Makes the fetched values the active ones; true when that changed anything.
    ServiceTask<bool> ActivateAsync();

    // Blocks until a fetch in flight has ended (at most its timeout).
    void WaitForFetch();

    // Active value, else the default, else false.
    bool GetValue(std::string_view key) const;
    ConfigInfo info() const;

    // An object whose every value is a boolean; nullopt with `why` otherwise.
    static std::optional<std::map<std::string, bool>> ParseValues(std::string_view json, std::string& why);

private:
    struct State;
    std::shared_ptr<State> state;
};

}  // namespace fc
