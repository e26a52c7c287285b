/*
 * Records SIGINT or SIGTERM in a flag to be polled through Received, and puts the earlier handlers
 * back on Restore.
 */
#include "engine/platform/StopSignals.h"

#include <csignal>

namespace fc {

namespace {

volatile std::sig_atomic_t received = 0;
struct sigaction previousInt {};
struct sigaction previousTerm {};
bool installed = false;

// A handler may do very little, so this one just stores the number; a later signal overwrites an
// earlier one.
void OnStopSignal(int signal) { received = signal; }

}  // namespace

void StopSignals::Install() {
    received = 0;
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a blocking call returns early, so the loop looks soon.
    action.sa_flags = 0;
    if (!installed) {
        sigaction(SIGINT, &action, &previousInt);
        sigaction(SIGTERM, &action, &previousTerm);
    } else {
        // On a repeated Install the current handler is ours; saving it would lose the one Restore
        // must bring back.
        sigaction(SIGINT, &action, nullptr);
        sigaction(SIGTERM, &action, nullptr);
    }
    installed = true;
}

void StopSignals::Restore() {
    if (!installed) return;
    sigaction(SIGINT, &previousInt, nullptr);
    sigaction(SIGTERM, &previousTerm, nullptr);
    // The received signal stays readable until the next Install clears it.
    installed = false;
}

int StopSignals::Received() { return received; }

const char* StopSignals::Name(int signal) {
    switch (signal) {
        case SIGINT: return "SIGINT";
        case SIGTERM: return "SIGTERM";
        default: return "a signal";
    }
}

}  // namespace fc
