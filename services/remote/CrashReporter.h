#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

namespace fc {

// The crash-reporting side of the service client. Once installed, an
// uncaught exception or a call of std::terminate writes a small report file
// "crash-<unix seconds>-<pid>.txt" into the data folder (reason, exception
// text, time, version, whether it counts as fatal), then the process ends as
// it would have. The handler allocates nothing and writes with plain system
// calls: by then the heap or the logger may be what broke.
//
// The handler is process-wide; the settings below are too.
class CrashReporter {
public:
    static constexpr std::string_view filePrefix = "crash-";

    // Installs the handler (once per process) and points it at the data folder
    // as it is now. Call again after the data folder changes.
    static void Install();
    static bool installed();

    // Whether an uncaught exception is reported as fatal (the report says so).
    void SetReportUncaughtExceptionsAsFatal(bool fatal);
    bool reportUncaughtExceptionsAsFatal() const;

    // Report files in the data folder, oldest name first.
    static std::vector<std::filesystem::path> ReportFiles();
};

}  // namespace fc
