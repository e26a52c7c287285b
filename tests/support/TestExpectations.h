#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace fc::test {

// What the running test says it provokes: error log lines and contract check
// failures, each named by a piece of its text. Reset before every test by the
// guards in TestGuards.h; thread-safe (lines may come from worker threads).
class TestExpectations {
public:
    struct Expected {
        std::string needle;
        int seen = 0;
        bool required = true;  // false: allowed, not required
    };

    static TestExpectations& Current() {
        static TestExpectations expectations;
        return expectations;
    }

    void Reset() {
        std::lock_guard lock(mutex);
        errors.clear();
        checks.clear();
    }
    void ExpectError(std::string needle, bool required = true) {
        std::lock_guard lock(mutex);
        errors.push_back({std::move(needle), 0, required});
    }
    void ExpectCheck(std::string needle) {
        std::lock_guard lock(mutex);
        checks.push_back({std::move(needle)});
    }

    // True (and counted) when an expected error or an expected check's line matches.
    bool TakeError(std::string_view line) {
        std::lock_guard lock(mutex);
        return Take(errors, line) || Take(checks, line);
    }
    bool TakeCheck(std::string_view message) {
        std::lock_guard lock(mutex);
        return Take(checks, message);
    }

    std::vector<Expected> Errors() const {
        std::lock_guard lock(mutex);
        return errors;
    }
    std::vector<Expected> Checks() const {
        std::lock_guard lock(mutex);
        return checks;
    }

private:
    static bool Take(std::vector<Expected>& list, std::string_view text) {
        for (Expected& e : list) {
            if (text.find(e.needle) != std::string_view::npos) {
                ++e.seen;
                return true;
            }
        }
        return false;
    }

    mutable std::mutex mutex;
    std::vector<Expected> errors;
    std::vector<Expected> checks;
};

// This test logs at least one error line containing `needle` on purpose (a bad
// input path); any other error line fails it. An empty needle matches any line.
inline void ExpectErrorLog(std::string needle) { TestExpectations::Current().ExpectError(std::move(needle)); }

// Error lines containing `needle` may come, or not: for a fixture whose set-up
// provokes them in some of its tests (a stand-in service that reports itself
// unavailable). Prefer ExpectErrorLog in the test that provokes the line.
inline void AllowErrorLog(std::string needle) { TestExpectations::Current().ExpectError(std::move(needle), false); }

// This test breaks a contract check whose message contains `needle` on purpose,
// at least once. The check then behaves as in the game: it logs its error line
// and the code takes its safe way out.
inline void ExpectCheckFailure(std::string needle) { TestExpectations::Current().ExpectCheck(std::move(needle)); }

}  // namespace fc::test
