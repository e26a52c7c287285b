/*
 * Ties remote configuration, messaging, analytics and crash reporting to one client with a shared
 * worker thread, and keeps a process-wide default instance behind a mutex. Remote configuration
 * and messaging are handed the worker on construction, and teardown ends the fetch before the
 * worker. The dependency check looks at the data folder first and then at the configuration
 * source, and reports the first problem it finds.
 */
#include "services/remote/ServiceClient.h"

#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/platform/WorkerThread.h"

#include <mutex>

#include <unistd.h>

namespace fc {

std::string_view DependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::UnavailableDataFolder: return "UnavailableDataFolder";
        case DependencyStatus::UnavailableSettings: return "UnavailableSettings";
        case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    return "UnavailableOther";
}

namespace {

struct DefaultHolder {
    std::mutex mutex;
    std::shared_ptr<ServiceClient> client;
};

DefaultHolder& Default() {
    // A function-local static is built on first use, and the language makes that initialisation
    // thread-safe.
    static DefaultHolder holder;
    return holder;
}

}  // namespace

ServiceClient::ServiceClient(ServiceClientSettings settings)
    : settings(std::move(settings)),
      worker(std::make_shared<WorkerThread>("Service client")),
      remoteConfigPart(std::make_unique<RemoteConfig>(worker)),
      messagingPart(std::make_unique<Messaging>(worker)) {
    // `this->` is needed: the parameter of the same name has already been moved from.
    remoteConfigPart->SetSettings(this->settings.remoteConfig);
    CrashReporter::Install();
}

ServiceClient::~ServiceClient() {
    // The fetch first: its thread may still complete a task whose
    // continuations post to the worker.
    remoteConfigPart.reset();
    worker->Stop();
}

std::shared_ptr<ServiceClient> ServiceClient::DefaultInstance() {
    DefaultHolder& holder = Default();
    std::lock_guard lock(holder.mutex);
    // Built while the lock is held, so two first callers get the same client.
    if (!holder.client) holder.client = std::make_shared<ServiceClient>();
    return holder.client;
}

std::shared_ptr<ServiceClient> ServiceClient::ExistingDefaultInstance() {
    DefaultHolder& holder = Default();
    std::lock_guard lock(holder.mutex);
    return holder.client;
}

void ServiceClient::SetDefaultInstance(std::shared_ptr<ServiceClient> client) {
    std::shared_ptr<ServiceClient> old;
    {
        DefaultHolder& holder = Default();
        std::lock_guard lock(holder.mutex);
        // Swapped out rather than overwritten, since assigning here could run the old client's
        // destructor under the lock.
        old = std::exchange(holder.client, std::move(client));
    }
    // `old` goes here, outside the lock (its destructor joins threads).
}

ServiceTask<DependencyStatus> ServiceClient::CheckAndFixDependenciesAsync() {
    ServiceTask<DependencyStatus> task(worker);
    // The check runs on the calling thread, file access included; only the completion goes through
    // the worker.
    const DependencyStatus status = CheckDependencies();
    worker->Post([task, status]() mutable { task.SetResult(status); });
    return task;
}

DependencyStatus ServiceClient::CheckDependencies() const {
    if (settings.simulatedDependencyStatus) return *settings.simulatedDependencyStatus;
    const std::string folder = Application::persistentDataPath();
    // access() also fails when the folder does not exist, so a missing folder is reported the same
    // way.
    if (::access(folder.c_str(), W_OK) != 0) {
        Log::Error("Service client: the data folder " + Log::Quote(folder) + " cannot be written");
        return DependencyStatus::UnavailableDataFolder;
    }
    const std::string source = remoteConfigPart->EffectiveSource();
    // Only the form of the setting is judged. A well-formed address of a dead host, or a path to a
    // missing file, still counts as Available.
    if (const FetchSource parsed = FetchSource::Parse(source); parsed.kind == FetchSource::Kind::Invalid) {
        Log::Error("Service client: the remote configuration source " + Log::Quote(source) + " is unusable: " + parsed.why);
        return DependencyStatus::UnavailableSettings;
    }
    return DependencyStatus::Available;
}

void ServiceClient::WaitForWorker() { worker->WaitIdle(); }

void ServiceClient::WaitUntilQuiet() {
    // The fetch must come first: its end can post continuations to the worker, which an earlier
    // WaitIdle would miss.
    remoteConfigPart->WaitForFetch();
    worker->WaitIdle();
}

}  // namespace fc
