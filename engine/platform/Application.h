#pragma once

#include "engine/platform/Signal.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fc {

// Process-wide facts and requests: data folder, identity, URLs, quitting,
// frame rate and installed memory.
class Application {
public:
    // Receives a URL that passed validation; returns false when it could not open it.
    using UrlOpener = std::function<bool(const std::string& url)>;

    // From --data-dir. Empty returns to the default folder.
    static void SetDataDir(const std::filesystem::path& dir);
    // The folder for saves, logs and photos, created on first use. Falls back
    // (with a log line) to the default folder, then to the temp folder, when
    // the chosen one cannot be created.
    static std::string persistentDataPath();
    // $XDG_DATA_HOME/frontline-convoy, else ~/.local/share/frontline-convoy.
    static std::filesystem::path DefaultDataDir();

    static const std::string& identifier();  // "com.frontline.convoy"
    static void SetIdentifier(std::string id);
    static const std::string& version();
    static void SetVersion(std::string v);
    static std::string platform();  // "Linux", "Windows", "macOS", "Android"

    // Opens an http:// or https:// address with the system browser, never
    // through a shell. Anything else is refused and logged. Every accepted URL
    // is recorded. Headless runs only record, unless an opener was set.
    static bool OpenURL(std::string_view url);
    static bool IsOpenableUrl(std::string_view url);
    // nullptr restores the default (system browser, or record-only when headless).
    static void SetUrlOpener(UrlOpener opener);
    static const std::vector<std::string>& openedUrls();
    static void ClearOpenedUrls();

    // Sets the flag the app loop reads and raises `quitting` once.
    static void Quit();
    static bool isQuitting();
    static Signal<>& quitting();
    // Forgets a previous Quit (a new run in the same process, tests).
    static void ResetQuit();

    // -1 (the default): vsync or unlimited. Zero and negatives mean -1.
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);

    // Installed memory in MB: the override when set, else the system's.
    static int systemMemorySize();
    // From --memory-mb and tests; a value <= 0 is logged and ignored.
    static void SetSystemMemorySizeOverride(int mb);
    static void ClearSystemMemorySizeOverride();
    // The MemTotal line of /proc/meminfo, in MB.
    static std::optional<int> ParseMemInfoTotalMb(std::string_view meminfo);

    static bool isHeadless();
    static void SetHeadless(bool headless);
};

}  // namespace fc
