/*
 * Keeps captured pictures as PNG files in one folder, where the file name alone carries their
 * order. Save picks a name from the time stamp, writes the data under a temporary suffix and
 * renames it at the end, so List passes over a picture still being written. List sorts by stamp
 * and then by number, and DeleteAll works through that list. RemoveTemporaries deletes what a Save
 * that did not finish left behind.
 */
#include "game/photo/CapturedImageStore.h"

#include "engine/platform/Application.h"
#include "engine/platform/Log.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <system_error>

namespace fc {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view prefix = "Capture_";
constexpr std::string_view extension = ".png";
constexpr std::string_view temporarySuffix = ".part";
constexpr std::size_t stampLength = 15;  // yyyyMMdd_HHmmss

bool IsPicture(const fs::directory_entry& entry) {
    std::error_code ec;
    // The extension must match exactly, including case. A temporary ends in ".png.part", so its
    // extension is ".part" and it is left out.
    return entry.is_regular_file(ec) && entry.path().extension() == extension;
}

bool AllDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// "Capture_<stamp>" is 1, "Capture_<stamp>_<n>" is n; anything else 0.
struct PictureKey {
    std::string base;
    long long number = 0;
};

// A name that does not fit the pattern becomes its own base, so it sorts by its full text among
// the others.
PictureKey KeyOf(const std::string& name) {
    std::string_view stem(name);
    if (stem.size() > extension.size() && stem.substr(stem.size() - extension.size()) == extension)
        stem.remove_suffix(extension.size());
    const std::size_t baseLength = prefix.size() + stampLength;
    if (stem.size() < baseLength || stem.substr(0, prefix.size()) != prefix) return {name, 0};
    if (stem.size() == baseLength) return {std::string(stem), 1};
    const std::string_view rest = stem.substr(baseLength);
    // At most nine digits may follow the underscore, which keeps the number well within the range
    // of stoll.
    if (rest.size() < 2 || rest[0] != '_' || rest.size() > 10 || !AllDigits(rest.substr(1))) return {name, 0};
    return {std::string(stem.substr(0, baseLength)), std::stoll(std::string(rest.substr(1)))};
}

}  // namespace

CapturedImageStore::CapturedImageStore(fs::path folder) : dir(std::move(folder)) {}

CapturedImageStore CapturedImageStore::Default() {
    return CapturedImageStore(fs::path(Application::persistentDataPath()) / folderName);
}

// Comparing numbers as numbers puts "_2" before "_10", which plain text order would reverse.
bool CapturedImageStore::NameBefore(const std::string& a, const std::string& b) {
    const PictureKey ka = KeyOf(a);
    const PictureKey kb = KeyOf(b);
    if (ka.base != kb.base) return ka.base < kb.base;
    if (ka.number != kb.number) return ka.number < kb.number;
    // Different names can share a key, such as "_2" and "_02"; the full text then decides, so the
    // order stays the same on each listing.
    return a < b;
}

std::vector<fs::path> CapturedImageStore::List() const {
    std::vector<fs::path> files;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return files;
    // An error ends the loop, and the pictures found up to then are still sorted and returned.
    for (fs::directory_iterator it(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        if (IsPicture(*it)) files.push_back(it->path());
    }
    if (ec) Log::Warning("Gallery: cannot list " + dir.string() + ": " + ec.message());
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
        return NameBefore(a.filename().string(), b.filename().string());
    });
    return files;
}

std::string CapturedImageStore::FreeName(const DateTime& localTime) const {
    const std::string base = std::string(prefix) + localTime.ToString("yyyyMMdd_HHmmss");
    std::error_code ec;
    std::string name = base + std::string(extension);
    // Numbering starts at 2 because KeyOf counts the name without a suffix as 1, so pictures taken
    // in the same second sort in the order of their numbers.
    for (int n = 2; fs::exists(dir / name, ec) && n < 100000; ++n) {
        name = base + "_" + std::to_string(n) + std::string(extension);
    }
    return name;
}

// On success the result holds the final path and an empty message; on failure the path is empty
// and the message says why.
CapturedImageStore::SaveResult CapturedImageStore::Save(std::span<const std::uint8_t> png,
                                                        const DateTime& localTime) const {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir)) {
        return {{}, "cannot create the folder " + dir.string() + (ec ? ": " + ec.message() : std::string())};
    }
    if (png.empty()) return {{}, "the picture could not be encoded"};
    const fs::path target = dir / FreeName(localTime);
    fs::path temporary = target;
    temporary += temporarySuffix;
    {
        // The enclosing block closes the stream before the file is measured and renamed.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return {{}, "cannot write " + temporary.string()};
        out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        // Flushing pushes buffered bytes out now, so that a failed write shows in the stream state
        // tested next.
        out.flush();
        if (!out) {
            // Closed first because some platforms refuse to remove an open file.
            out.close();
            fs::remove(temporary, ec);
            return {{}, "writing " + temporary.string() + " failed (is the disk full?)"};
        }
    }
    if (fs::file_size(temporary, ec) != png.size() || ec) {
        fs::remove(temporary, ec);
        return {{}, "writing " + temporary.string() + " came out short (is the disk full?)"};
    }
    fs::rename(temporary, target, ec);
    if (ec) {
        // The message is taken before the removal below overwrites ec.
        const std::string why = ec.message();
        fs::remove(temporary, ec);
        return {{}, "cannot move the picture to " + target.string() + ": " + why};
    }
    return {target, {}};
}

std::optional<std::vector<std::uint8_t>> CapturedImageStore::Read(const fs::path& file) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(file, ec);
    // The size is checked before the buffer is allocated. An empty file passes and yields an empty
    // vector, not nullopt.
    if (ec || size > maxFileBytes) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
        return std::nullopt;
    }
    return bytes;
}

bool CapturedImageStore::Delete(const fs::path& file) const {
    std::error_code ec;
    const bool removed = fs::remove(file, ec);
    if (ec) Log::Warning("Gallery: cannot delete " + file.string() + ": " + ec.message());
    // A file that is already gone gives false without a warning, since remove does not treat that
    // as an error.
    return removed && !ec;
}

int CapturedImageStore::DeleteAll() const {
    int count = 0;
    // List returns a finished vector, so deleting does not disturb a directory walk. Files that
    // could not be deleted are not counted.
    for (const fs::path& file : List()) count += Delete(file) ? 1 : 0;
    return count;
}

void CapturedImageStore::RemoveTemporaries() const {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return;
    // Names are collected first and removed after the walk, because removing entries during it
    // leaves open what the iterator sees.
    std::vector<fs::path> leftovers;
    for (fs::directory_iterator it(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The suffix alone decides, so the temporary of a Save in progress would match as well;
        // the two must not overlap.
        if (name.size() > temporarySuffix.size() &&
            name.compare(name.size() - temporarySuffix.size(), temporarySuffix.size(), temporarySuffix) == 0) {
            leftovers.push_back(it->path());
        }
    }
    for (const fs::path& file : leftovers) fs::remove(file, ec);
}

}  // namespace fc
