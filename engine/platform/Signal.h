#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace fc {

// A list of listeners called on Invoke, for the platform's own events (quit,
// resize, quality change). Main-thread only. A listener may add or remove
// listeners while being called; the change applies from the next Invoke.
template <typename... Args>
class Signal {
public:
    using Handler = std::function<void(Args...)>;
    using ListenerId = int;

    ListenerId AddListener(Handler handler) {
        if (!handler) return 0;
        const ListenerId id = ++lastId;
        listeners.emplace_back(id, std::move(handler));
        return id;
    }

    void RemoveListener(ListenerId id) {
        std::erase_if(listeners, [id](const auto& entry) { return entry.first == id; });
    }

    void RemoveAllListeners() { listeners.clear(); }
    std::size_t listenerCount() const { return listeners.size(); }

    void Invoke(Args... args) const {
        const auto snapshot = listeners;
        for (const auto& entry : snapshot) entry.second(args...);
    }

private:
    ListenerId lastId = 0;
    std::vector<std::pair<ListenerId, Handler>> listeners;
};

}  // namespace fc
