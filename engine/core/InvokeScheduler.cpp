#include "engine/core/InvokeScheduler.h"

#include "engine/core/Behaviour.h"

#include <algorithm>
#include <utility>

namespace fc {

namespace {
constexpr double timeTolerance = 1e-5;
}

// The handle, not the pointer: a new behaviour may reuse a destroyed one's address.
bool InvokeScheduler::Entry::OwnedBy(const Behaviour& b) const {
    const ObjectHandle h = b.handle();
    return ownerHandle.slot == h.slot && ownerHandle.generation == h.generation;
}

void InvokeScheduler::Add(Behaviour& owner, std::string_view name, double due, float rate,
                          std::function<void()> call) {
    entries.push_back({&owner, owner.handle(), std::string(name), due, rate, std::move(call), false});
}

void InvokeScheduler::Cancel(const Behaviour& owner, std::string_view name) {
    for (auto& e : entries) {
        if (!e.cancelled && e.OwnedBy(owner) && e.name == name) {
            e.cancelled = true;
            ++cancelledCount;
        }
    }
    if (cancelledCount * 2 > entries.size()) Compact();
}

void InvokeScheduler::CancelAll(const Behaviour& owner) {
    for (auto& e : entries) {
        if (!e.cancelled && e.OwnedBy(owner)) {
            e.cancelled = true;
            ++cancelledCount;
        }
    }
    if (cancelledCount * 2 > entries.size()) Compact();
}

bool InvokeScheduler::IsInvoking(const Behaviour& owner, std::string_view name) const {
    return std::any_of(entries.begin(), entries.end(),
                       [&](const Entry& e) { return e.Pending() && e.OwnedBy(owner) && e.name == name; });
}

bool InvokeScheduler::IsInvoking(const Behaviour& owner) const {
    return std::any_of(entries.begin(), entries.end(), [&](const Entry& e) { return e.Pending() && e.OwnedBy(owner); });
}

std::size_t InvokeScheduler::pendingCount() const {
    return static_cast<std::size_t>(std::count_if(entries.begin(), entries.end(), [](const Entry& e) { return e.Pending(); }));
}

void InvokeScheduler::Run(double now) {
    ++runDepth;
    // Calls may schedule (append) or cancel entries: index loop, re-fetching
    // the entry after every call because the vector may have grown.
    const std::size_t count = entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        for (int fired = 0; fired < maxCatchUp; ++fired) {
            Entry& e = entries[i];
            if (!e.Pending() || e.due > now + timeTolerance) break;
            const bool repeating = e.rate > 0.0f;
            if (repeating) {
                e.due += e.rate;
            } else {
                e.cancelled = true;  // done; IsInvoking reads false inside the call
                ++cancelledCount;
            }
            Behaviour* owner = e.owner;
            if (e.call) {
                // Moved out (or copied, when repeating) so growth of `entries`
                // cannot move the function while it runs.
                std::function<void()> call = repeating ? e.call : std::move(e.call);
                call();
            } else {
                owner->CallMethod(entries[i].name);
            }
            if (!repeating) break;
        }
    }
    --runDepth;
    Compact();
}

void InvokeScheduler::Clear() {
    for (auto& e : entries) e.cancelled = true;
    cancelledCount = entries.size();
    Compact();
}

void InvokeScheduler::Compact() {
    if (runDepth > 0) return;
    std::erase_if(entries, [](const Entry& e) { return !e.Pending(); });
    cancelledCount = 0;
}

}  // namespace fc
