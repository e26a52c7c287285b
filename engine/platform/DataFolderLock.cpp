/*
 * Claims a folder by taking a non-blocking flock on a file inside it and holding the descriptor
 * open. The file itself stays behind on release; only the lock counts.
 */
#include "engine/platform/DataFolderLock.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace fc {

std::unique_ptr<DataFolderLock> DataFolderLock::Acquire(const std::filesystem::path& folder, std::string& why) {
    const std::filesystem::path file = folder / fileName;
    // O_CLOEXEC matters here: a program started by the game would otherwise inherit the descriptor
    // and could keep the lock held after this object closes it.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        why = "cannot create " + file.string() + ": " + std::strerror(errno);
        return nullptr;
    }
    int rc = 0;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        // Saved first, because close may overwrite errno.
        const int error = errno;
        ::close(fd);
        why = error == EWOULDBLOCK ? "another game process is using it"
                                   : "cannot lock " + file.string() + ": " + std::strerror(error);
        return nullptr;
    }
    return std::unique_ptr<DataFolderLock>(new DataFolderLock(fd));
}

DataFolderLock::~DataFolderLock() {
    // Closing the descriptor releases the lock.
    ::close(fd);
}

}  // namespace fc
