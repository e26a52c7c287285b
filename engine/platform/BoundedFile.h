#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace fc {

// Reads a regular file of at most `maxBytes`, counting the bytes actually
// read (a file may report another size than it holds). A directory, a FIFO or
// a device is refused without blocking on it. nullopt with `why` on failure.
std::optional<std::string> ReadBoundedFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& why);

}  // namespace fc
