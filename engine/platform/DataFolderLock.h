#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace fc {

// An exclusive hold on a data folder for the life of the object, so two game
// processes never share one set of saves. The hold is an advisory lock on
// "<folder>/frontline.lock"; the system drops it when the process ends,
// however it ends, so a killed run never leaves the folder locked.
class DataFolderLock {
public:
    static constexpr const char* fileName = "frontline.lock";

    // Null with `why` set when another process holds the folder or the lock
    // file cannot be made.
    static std::unique_ptr<DataFolderLock> Acquire(const std::filesystem::path& folder, std::string& why);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

private:
    explicit DataFolderLock(int fd) : fd(fd) {}
    int fd;
};

}  // namespace fc
