#pragma once

// Runs the real frontline executable as a child process, for what only a
// process shows: exit codes, signals, locks on the data folder, stderr.

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fc::test {

// The shipping executable, or its test build that also has the script
// driver's test scenes (DriverTest, DriverTestNext).
inline std::filesystem::path FrontlinePath(bool withTestScenes = false) {
    const char* dir = std::getenv("FC_BUILD_DIR");
    return std::filesystem::path(dir ? dir : ".") / (withTestScenes ? "frontline_test_scenes" : "frontline");
}

struct ProcessOptions {
    // Run frontline_test_scenes, for a start at DriverTest.
    bool testScenes = false;
    // HOME and XDG_DATA_HOME point here, so no run can reach the real saves.
    std::filesystem::path home;
    // Files the process writes may not grow past this (0: no limit).
    long fileSizeLimit = 0;
    // The remote configuration the run reads (FC_REMOTE_CONFIG; empty: the default file).
    std::filesystem::path remoteConfig;
};

class FrontlineProcess {
public:
    FrontlineProcess(const std::vector<std::string>& args, const ProcessOptions& options = {}) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return;
        std::vector<std::string> argv{FrontlinePath(options.testScenes).string()};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<std::string> env = Environment(options);
        // Everything the child needs is made before fork: only async-safe calls after it.
        std::vector<char*> rawArgs, rawEnv;
        for (std::string& a : argv) rawArgs.push_back(a.data());
        rawArgs.push_back(nullptr);
        for (std::string& e : env) rawEnv.push_back(e.data());
        rawEnv.push_back(nullptr);
        pid = fork();
        if (pid == 0) {
            dup2(fds[1], 1);
            dup2(fds[1], 2);
            if (options.fileSizeLimit > 0) {
                signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of killing
                const rlimit limit{rlim_t(options.fileSizeLimit), rlim_t(options.fileSizeLimit)};
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            execve(rawArgs[0], rawArgs.data(), rawEnv.data());
            _exit(127);
        }
        close(fds[1]);
        reader = std::thread([this, fd = fds[0]] {
            char buffer[4096];
            for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) {
                std::lock_guard lock(mutex);
                output.append(buffer, std::size_t(n));
                changed.notify_all();
            }
            close(fd);
            std::lock_guard lock(mutex);
            closed = true;
            changed.notify_all();
        });
    }
    ~FrontlineProcess() {
        if (pid > 0 && !exited) {
            kill(pid, SIGKILL);
            Wait();
        }
        if (reader.joinable()) reader.join();
    }
    FrontlineProcess(const FrontlineProcess&) = delete;
    FrontlineProcess& operator=(const FrontlineProcess&) = delete;

    // True once `text` has appeared in the output (within `limit`).
    bool WaitForOutput(const std::string& text, std::chrono::seconds limit = std::chrono::seconds(30)) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, limit, [&] { return output.find(text) != std::string::npos || closed; }) &&
               output.find(text) != std::string::npos;
    }
    void Signal(int signal) { kill(pid, signal); }
    // The exit code, or 128 + the signal that ended it.
    int Wait() {
        if (!exited) {
            int status = 0;
            waitpid(pid, &status, 0);
            exited = true;
            code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (reader.joinable()) reader.join();
        return code;
    }
    std::string Output() {
        std::lock_guard lock(mutex);
        return output;
    }

private:
    static std::vector<std::string> Environment(const ProcessOptions& options) {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            const bool replaced = entry.starts_with("FC_REMOTE_CONFIG=") ||
                                  (!options.home.empty() && (entry.starts_with("HOME=") || entry.starts_with("XDG_DATA_HOME=")));
            if (!replaced) env.push_back(entry);
        }
        if (!options.home.empty()) {
            env.push_back("HOME=" + options.home.string());
            env.push_back("XDG_DATA_HOME=" + (options.home / "xdg").string());
        }
        if (!options.remoteConfig.empty()) env.push_back("FC_REMOTE_CONFIG=" + options.remoteConfig.string());
        return env;
    }

    pid_t pid = -1;
    bool exited = false;
    int code = -1;
    std::thread reader;
    std::mutex mutex;
    std::condition_variable changed;
    std::string output;
    bool closed = false;
};

struct Finished {
    int code;
    std::string output;
};

inline Finished RunFrontline(const std::vector<std::string>& args, const ProcessOptions& options = {}) {
    FrontlineProcess process(args, options);
    const int code = process.Wait();
    return {code, process.Output()};
}

}  // namespace fc::test
