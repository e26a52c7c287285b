#pragma once

#include "engine/core/MethodArg.h"
#include "engine/core/Ref.h"

#include <string>
#include <string_view>
#include <vector>

namespace fc {

class GameObject;

// Calls methods by name on a receiver object (SendMessage) at set times of
// the timeline: each signal once, when playback passes its time.
class SignalTrack {
public:
    struct Signal {
        double time = 0.0;
        std::string method;
        MethodArg argument;  // none, a bool or an int for the cutscene bindings
    };

    explicit SignalTrack(GameObject* receiver);

    Ref<GameObject> receiver;  // a destroyed receiver is skipped

    // Seconds on the timeline; signals are kept sorted (same time: in the order added).
    SignalTrack& AddSignal(double time, std::string_view method, MethodArg argument = {});
    const std::vector<Signal>& signals() const { return signalList; }
    double end() const { return signalList.empty() ? 0.0 : signalList.back().time; }

private:
    std::vector<Signal> signalList;
};

}  // namespace fc
