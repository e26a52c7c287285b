#pragma once

#include "engine/platform/DateTime.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace fc {

// The photo folder on disk ("CapturedImages" in the data folder): the saved
// pictures are its "*.png" files, named "Capture_" + local time as
// yyyyMMdd_HHmmss + ".png". A name already taken (two saves in one second, a
// clock set back) gets "_2", "_3", ... so no picture is ever overwritten. A
// file is written under a temporary name and renamed once complete, so a
// failed or interrupted save leaves no half picture in the gallery. Listing
// is in time order: by name, the numbered twins after their first.
class CapturedImageStore {
public:
    static constexpr const char* folderName = "CapturedImages";
    static constexpr std::uintmax_t maxFileBytes = 64u << 20;  // larger files are not read

    explicit CapturedImageStore(std::filesystem::path folder);
    // persistentDataPath()/CapturedImages.
    static CapturedImageStore Default();

    const std::filesystem::path& folder() const { return dir; }

    // The pictures, in time order; none when the folder is missing.
    std::vector<std::filesystem::path> List() const;
    int Count() const { return static_cast<int>(List().size()); }

    // The name a picture taken at `localTime` gets: free in the folder.
    std::string FreeName(const DateTime& localTime) const;

    struct SaveResult {
        std::filesystem::path path;  // empty on failure
        std::string error;           // why it failed
        bool ok() const { return error.empty(); }
    };
    // Creates the folder when missing and writes `png` as a new picture.
    SaveResult Save(std::span<const std::uint8_t> png, const DateTime& localTime) const;

    // The file's bytes, or nullopt (missing, unreadable, too large).
    static std::optional<std::vector<std::uint8_t>> Read(const std::filesystem::path& file);

    // Deletes one picture; false when it was not there (or could not go, logged).
    bool Delete(const std::filesystem::path& file) const;
    // Deletes every picture; the number deleted.
    int DeleteAll() const;
    // Half-written saves left by a crash (never listed) are removed.
    void RemoveTemporaries() const;

    // Time order of two picture names (see above); other names by plain order.
    static bool NameBefore(const std::string& a, const std::string& b);

private:
    std::filesystem::path dir;
};

}  // namespace fc
