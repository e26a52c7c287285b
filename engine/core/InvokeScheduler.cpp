#include "engine/core/InvokeScheduler.h"

#include "engine/core/Behaviour.h"

#include <utility>

namespace fc {

namespace {
constexpr double timeTolerance = 1e-5;
}

void InvokeScheduler::Add(Behaviour& owner, std::string_view name, double due, float rate,
                          std::function<void()> call) {
    entries.push_back({&owner, std::string(name), due, rate, std::move(call), false});
}

void InvokeScheduler::Cancel(const Behaviour& owner, std::string_view name) {
    for (auto& e : entries) {
        if (e.owner == &owner && e.name == name) e.cancelled = true;
    }
    Compact();
}

void InvokeScheduler::CancelAll(const Behaviour& owner) {
    for (auto& e : entries) {
        if (e.owner == &owner) e.cancelled = true;
    }
    Compact();
}

bool InvokeScheduler::IsInvoking(const Behaviour& owner, std::string_view name) const {
    for (const auto& e : entries) {
        if (!e.cancelled && e.owner == &owner && e.name == name) return true;
    }
    return false;
}

bool InvokeScheduler::IsInvoking(const Behaviour& owner) const {
    for (const auto& e : entries) {
        if (!e.cancelled && e.owner == &owner) return true;
    }
    return false;
}

void InvokeScheduler::Run(double now) {
    ++runDepth;
    // Calls may schedule (append) or cancel entries: index loop, re-fetching
    // the entry after every call because the vector may have grown.
    const std::size_t count = entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        for (int fired = 0; fired < maxCatchUp; ++fired) {
            Entry& e = entries[i];
            if (e.cancelled || e.due > now + timeTolerance) break;
            const bool repeating = e.rate > 0.0f;
            if (repeating) {
                e.due += e.rate;
            } else {
                e.cancelled = true;  // done; IsInvoking reads false inside the call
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
    Compact();
}

void InvokeScheduler::Compact() {
    if (runDepth > 0) return;
    std::erase_if(entries, [](const Entry& e) { return e.cancelled; });
}

}  // namespace fc
