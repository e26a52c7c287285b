#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace fc {

class Behaviour;

// Delayed calls by name (Behaviour::Invoke / InvokeRepeating), run at the
// delayed-call point of the frame in the order they were scheduled.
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

    static constexpr int maxCatchUp = 100;

private:
    struct Entry {
        Behaviour* owner;
        std::string name;
        double due;
        float rate;  // <= 0: once
        std::function<void()> call;
        bool cancelled;
    };
    void Compact();

    std::vector<Entry> entries;
    int runDepth = 0;
};

}  // namespace fc
