#pragma once

#include "engine/core/ObjectHandle.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace fc {

class Behaviour;

// Delayed calls by name (Behaviour::Invoke / InvokeRepeating), run at the
// delayed-call point of the frame in the order they were scheduled. A call
// names its owner by handle as well: once the owner is destroyed the call
// reads as gone and is dropped at the next run, so destroying N objects does
// not search the list N times.
class InvokeScheduler {
public:
    // `call` empty: the owner's registered method `name` is called.
    void Add(Behaviour& owner, std::string_view name, double due, float rate, std::function<void()> call);
    void Cancel(const Behaviour& owner, std::string_view name);
    void CancelAll(const Behaviour& owner);
    bool IsInvoking(const Behaviour& owner, std::string_view name) const;
    bool IsInvoking(const Behaviour& owner) const;
    // Fires every call due at `now` (scaled seconds). A repeating call that fell
    // behind catches up, at most maxCatchUp times per frame.
    void Run(double now);
    void Clear();
    // Calls not yet run or cancelled whose owner lives.
    std::size_t pendingCount() const;

    static constexpr int maxCatchUp = 100;

private:
    struct Entry {
        Behaviour* owner;
        ObjectHandle ownerHandle;
        std::string name;
        double due;
        float rate;  // <= 0: once
        std::function<void()> call;
        bool cancelled;
        bool Pending() const { return !cancelled && ownerHandle.IsAlive(); }
        bool OwnedBy(const Behaviour& b) const;
    };
    void Compact();

    std::vector<Entry> entries;
    std::size_t cancelledCount = 0;
    int runDepth = 0;
};

}  // namespace fc
