/*
 * Collects the named calls for one receiver in time order, so the last entry also gives the
 * track's end.
 */
#include "engine/anim/SignalTrack.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"

#include <algorithm>
#include <cmath>

namespace fc {

SignalTrack::SignalTrack(GameObject* receiver) : receiver(receiver) {}

SignalTrack& SignalTrack::AddSignal(double time, std::string_view method, MethodArg argument) {
    if (!std::isfinite(time) || time < 0.0 || method.empty()) {
        Log::Warning("Signal track: signal '" + std::string(method) + "' at " + std::to_string(time) +
                     " needs a method and a time on the timeline; ignored");
        return *this;
    }
    Signal signal{time, std::string(method), std::move(argument)};
    // The search passes equal times: adding 2.0 to 1.0, 2.0, 3.0 inserts at index 2, behind the
    // older 2.0.
    auto at = std::upper_bound(signalList.begin(), signalList.end(), time,
                               [](double t, const Signal& s) { return t < s.time; });
    signalList.insert(at, std::move(signal));
    return *this;
}

}  // namespace fc
