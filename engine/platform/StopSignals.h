#pragma once

namespace fc {

// SIGINT and SIGTERM as a request to end the run, read by the frame loop, so
// an interrupted run still closes its store and prints what it measured.
class StopSignals {
public:
    // Replaces the current handlers (a windowing library's included) and
    // forgets an earlier signal. Restore puts the previous handlers back.
    static void Install();
    static void Restore();
    // The signal number received since Install, or 0.
    static int Received();
    // "SIGINT", "SIGTERM", or the number.
    static const char* Name(int signal);
};

}  // namespace fc
