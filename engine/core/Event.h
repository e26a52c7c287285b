#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace fc {

// Multicast callback list. Listeners may add or remove listeners (including
// themselves) while being called: removals take effect at once, additions are
// called from the next Invoke. Invoke allocates nothing.
template <typename... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;
    using ListenerId = std::uint32_t;  // 0 is never a valid id

    ListenerId AddListener(Listener listener) {
        if (!listener) return 0;
        const ListenerId id = ++lastId;
        (dispatchDepth > 0 ? pending : entries).push_back({id, std::move(listener), false});
        return id;
    }

    // Returns false for an unknown (or already removed) id.
    bool RemoveListener(ListenerId id) {
        if (MarkRemoved(entries, id) || MarkRemoved(pending, id)) {
            Compact();
            return true;
        }
        return false;
    }

    void RemoveAllListeners() {
        for (auto& e : entries) e.removed = true;
        pending.clear();
        Compact();
    }

    std::size_t listenerCount() const {
        std::size_t n = pending.size();
        for (const auto& e : entries) n += e.removed ? 0 : 1;
        return n;
    }

    void Invoke(Args... args) {
        ++dispatchDepth;
        // Index loop: `entries` does not grow during dispatch (additions wait in
        // `pending`), but a listener may mark any entry removed.
        const std::size_t count = entries.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (!entries[i].removed) entries[i].listener(args...);
        }
        --dispatchDepth;
        Compact();
    }

private:
    struct Entry {
        ListenerId id;
        Listener listener;
        bool removed;
    };

    static bool MarkRemoved(std::vector<Entry>& list, ListenerId id) {
        for (auto& e : list) {
            if (e.id == id && !e.removed) {
                e.removed = true;
                return true;
            }
        }
        return false;
    }

    void Compact() {
        if (dispatchDepth > 0) return;
        std::erase_if(entries, [](const Entry& e) { return e.removed; });
        for (auto& e : pending) {
            if (!e.removed) entries.push_back(std::move(e));
        }
        pending.clear();
    }

    std::vector<Entry> entries;
    std::vector<Entry> pending;
    ListenerId lastId = 0;
    int dispatchDepth = 0;
};

}  // namespace fc
