/*
 * Loads a whole regular file into a string under a size cap. The open descriptor belongs to a
 * small owner object, so every return path closes it. The type is checked before the first read,
 * and data then arrives in chunks until end of file.
 */
#include "engine/platform/BoundedFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fc {

namespace {

// Copying is deleted because two owners would close the same descriptor twice.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd(fd) {}
    ~FileDescriptor() {
        if (fd >= 0) ::close(fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd; }

private:
    int fd;
};

}  // namespace

std::optional<std::string> ReadBoundedFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& why) {
    // Non-blocking, so opening a FIFO with no writer returns at once; the
    // type check below then refuses it.
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) {
        why = std::strerror(errno);
        return std::nullopt;
    }
    struct stat info {};
    // Asks about the open descriptor, not the path, so the type checked is that of the very file
    // being read.
    if (::fstat(fd.get(), &info) != 0) {
        why = std::strerror(errno);
        return std::nullopt;
    }
    if (S_ISDIR(info.st_mode)) {
        why = "it is a folder";
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode)) {
        why = "it is not a regular file";
        return std::nullopt;
    }
    std::string text;
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            why = std::strerror(errno);
            return std::nullopt;
        }
        if (got == 0) break;
        // Tested before appending, so text never exceeds maxBytes. With a limit of 20000, reads of
        // 16384 and 3616 bytes pass, and one further byte fails.
        if (text.size() + std::size_t(got) > maxBytes) {
            why = "it is larger than " + std::to_string(maxBytes) + " bytes";
            return std::nullopt;
        }
        text.append(buffer, std::size_t(got));
    }
    return text;
}

}  // namespace fc
