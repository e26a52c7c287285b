#pragma once

#include "services/remote/Analytics.h"
#include "services/remote/CrashReporter.h"
#include "services/remote/Messaging.h"
#include "services/remote/RemoteConfig.h"
#include "services/remote/ServiceTask.h"

#include <memory>
#include <optional>
#include <string_view>

namespace fc {

class WorkerThread;

// What the dependency check found.
enum class DependencyStatus {
    Available,
    UnavailableDataFolder,  // the data folder cannot be written
    UnavailableSettings,    // the remote configuration source setting is unusable
    UnavailableOther,
};

std::string_view DependencyStatusName(DependencyStatus status);

struct ServiceClientSettings {
    RemoteConfigSettings remoteConfig;
    // Tests: the dependency check reports this instead of looking.
    std::optional<DependencyStatus> simulatedDependencyStatus;
};

// Our stand-in for the game's outside service: remote configuration,
// analytics, push messaging and crash reports behind one client, with the
// asynchronous shape of a networked one. Every task completes and every
// event fires on the client's worker thread (or its fetch thread); callers
// that touch game state continue with ContinueWithOnMainThread.
//
// The game uses the default instance, made on first use; tests may replace it.
class ServiceClient {
public:
    explicit ServiceClient(ServiceClientSettings settings = {});
    // Stops the worker and any fetch in flight; tasks still running never complete.
    ~ServiceClient();
    ServiceClient(const ServiceClient&) = delete;
    ServiceClient& operator=(const ServiceClient&) = delete;

    static std::shared_ptr<ServiceClient> DefaultInstance();
    // The default instance if one was made, else null (makes none).
    static std::shared_ptr<ServiceClient> ExistingDefaultInstance();
    // Null: the next DefaultInstance() makes a fresh one.
    static void SetDefaultInstance(std::shared_ptr<ServiceClient> client);

    // Checks what the client needs (a writable data folder, a usable remote
    // configuration source). Completes on the worker thread.
    ServiceTask<DependencyStatus> CheckAndFixDependenciesAsync();

    Analytics& analytics() { return analyticsPart; }
    RemoteConfig& remoteConfig() { return *remoteConfigPart; }
    Messaging& messaging() { return *messagingPart; }
    CrashReporter& crashReporter() { return crashPart; }

    // Blocks until the worker has run everything posted so far (tests).
    void WaitForWorker();
    // Blocks until a fetch in flight has ended, then until the worker is idle:
    // every result due so far has been handed on (scripts' "settle").
    void WaitUntilQuiet();

private:
    DependencyStatus CheckDependencies() const;

    ServiceClientSettings settings;
    std::shared_ptr<WorkerThread> worker;
    Analytics analyticsPart;
    std::unique_ptr<RemoteConfig> remoteConfigPart;
    std::unique_ptr<Messaging> messagingPart;
    CrashReporter crashPart;
};

}  // namespace fc
