/*
 * Keeps a registration token and two listener lists, and passes tokens and messages to the
 * listeners on the worker thread. Each delivery is posted per listener id, and State::Call looks
 * the id up again when the task runs. The state is shared with those tasks, so they can outlive
 * the Messaging object.
 */
#include "services/remote/Messaging.h"

#include "engine/platform/WorkerThread.h"

#include <cstdio>
#include <random>
#include <utility>

namespace fc {

namespace {

std::string NewToken() {
    std::random_device entropy;
    std::string token;
    token.reserve(64);
    for (int i = 0; i < 8; ++i) {
        char chunk[9];
        // Eight zero-padded hex digits and a terminator fill the chunk: 255 becomes 000000ff.
        // Eight chunks make the 64 characters reserved above.
        std::snprintf(chunk, sizeof chunk, "%08x", static_cast<unsigned>(entropy()));
        token += chunk;
    }
    return token;
}

}  // namespace

struct Messaging::State {
    std::mutex mutex;
    std::weak_ptr<WorkerThread> worker;
    std::string token = NewToken();
    int lastId = 0;
    std::vector<std::pair<int, TokenListener>> tokenListeners;
    std::vector<std::pair<int, MessageListener>> messageListeners;

    void OnWorker(std::function<void()> job) {
        // The worker is held weakly; once it is gone, jobs are dropped.
        if (auto w = worker.lock()) w->Post(std::move(job));
    }

    // Listeners removed meanwhile are skipped: they are looked up at call time.
    template <typename Listeners, typename Arg>
    static void Call(const std::shared_ptr<State>& s, Listeners State::*list, int id, const Arg& arg) {
        // The listener is copied under the lock and called after it, so it can add or remove
        // listeners without deadlock. A removal that comes after the copy does not stop that call.
        typename Listeners::value_type::second_type listener;
        {
            std::lock_guard lock(s->mutex);
            for (const auto& entry : (*s).*list)
                if (entry.first == id) listener = entry.second;
        }
        if (listener) listener(arg);
    }
};

Messaging::Messaging(std::weak_ptr<WorkerThread> worker) : state(std::make_shared<State>()) {
    state->worker = std::move(worker);
}

int Messaging::AddTokenReceivedListener(TokenListener listener) {
    // Ids start at 1, so 0 tells the caller that nothing was added.
    if (!listener) return 0;
    int id = 0;
    std::string token;
    {
        std::lock_guard lock(state->mutex);
        id = ++state->lastId;
        state->tokenListeners.emplace_back(id, std::move(listener));
        // Read under the same lock that adds the listener, so a concurrent RefreshToken either is
        // seen here or finds the listener in the list.
        token = state->token;
    }
    state->OnWorker([s = state, id, token] { State::Call(s, &State::tokenListeners, id, token); });
    return id;
}

int Messaging::AddMessageReceivedListener(MessageListener listener) {
    if (!listener) return 0;
    std::lock_guard lock(state->mutex);
    const int id = ++state->lastId;
    state->messageListeners.emplace_back(id, std::move(listener));
    return id;
}

// Both lists draw ids from one counter, so an id matches at most one listener and an unknown id
// changes nothing.
void Messaging::RemoveListener(int id) {
    std::lock_guard lock(state->mutex);
    std::erase_if(state->tokenListeners, [id](const auto& entry) { return entry.first == id; });
    std::erase_if(state->messageListeners, [id](const auto& entry) { return entry.first == id; });
}

void Messaging::DeliverMessage(RemoteMessage message) {
    // Fixes the recipients now; a listener added later does not hear this message.
    std::vector<int> ids;
    {
        std::lock_guard lock(state->mutex);
        for (const auto& entry : state->messageListeners) ids.push_back(entry.first);
    }
    // One read-only copy serves all the tasks and lives until the last of them is done.
    auto shared = std::make_shared<const RemoteMessage>(std::move(message));
    for (int id : ids)
        state->OnWorker([s = state, id, shared] { State::Call(s, &State::messageListeners, id, *shared); });
}

void Messaging::RefreshToken() {
    std::vector<int> ids;
    std::string token = NewToken();
    {
        std::lock_guard lock(state->mutex);
        state->token = token;
        for (const auto& entry : state->tokenListeners) ids.push_back(entry.first);
    }
    for (int id : ids) state->OnWorker([s = state, id, token] { State::Call(s, &State::tokenListeners, id, token); });
}

}  // namespace fc
