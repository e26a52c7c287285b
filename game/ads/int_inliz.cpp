/*
 * Brings up crash reporting and analytics once the service client's dependencies are confirmed.
 * Awake claims the shared instance, and Start launches the check whose continuation does the rest.
 */
#include "game/ads/int_inliz.h"

#include "engine/core/Object.h"
#include "engine/platform/Log.h"
#include "services/remote/ServiceClient.h"

#include <string>

namespace fc {

void int_inliz::Awake() {
    if (!instance) instance = this;
    Object::DontDestroyOnLoad(gameObject());
}

void int_inliz::Start() {
    std::shared_ptr<ServiceClient> client = ServiceClient::DefaultInstance();
    // Held weakly so that a pending check does not keep the client alive; the lock below holds it
    // for the calls that follow.
    std::weak_ptr<ServiceClient> app = client;
    client->CheckAndFixDependenciesAsync().ContinueWith([app](ServiceTask<DependencyStatus> task) {
        const DependencyStatus status = task.Result();
        if (status != DependencyStatus::Available) {
            Log::Error("Could not resolve all service client dependencies: " +
                       std::string(DependencyStatusName(status)));
            return;
        }
        std::shared_ptr<ServiceClient> defaultApp = app.lock();
        if (!defaultApp) return;  // the client went away meanwhile
        defaultApp->crashReporter().SetReportUncaughtExceptionsAsFatal(true);
        defaultApp->analytics().LogEvent(startEvent);
        Log::Info("Service client initialised.");
    });
}

void int_inliz::OnDestroy() {
    // A duplicate that never claimed the pointer must not clear it.
    if (instance == this) instance = nullptr;
}

}  // namespace fc
