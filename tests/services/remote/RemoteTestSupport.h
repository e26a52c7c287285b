#pragma once

#include "engine/platform/Application.h"
#include "engine/platform/MainThreadQueue.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <unistd.h>

namespace fc::test {

// A fresh data folder for one test, removed afterwards.
class TempDataDir {
public:
    TempDataDir() {
        static int serial = 0;
        path = std::filesystem::temp_directory_path() /
               ("fc-remote-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
        Application::SetDataDir(path);
    }
    ~TempDataDir() {
        Application::SetDataDir({});
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }

    std::filesystem::path File(const std::string& name) const { return path / name; }
    std::filesystem::path Write(const std::string& name, const std::string& text) const {
        std::ofstream(path / name, std::ios::binary) << text;
        return path / name;
    }

    std::filesystem::path path;
};

// Polls until `done` holds or `limit` of real time has passed, draining the
// main-thread queue between looks when asked. True when it held.
template <typename F>
bool WaitUntil(F done, bool drainMainThread = false, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        if (drainMainThread) MainThreadQueue::Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

inline std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace fc::test
