#pragma once
#include "app/Script.h"

#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fc {

class GameObject;
class LogCapture;

// What the driver asks of the layers above the engine core. Each hook is
// optional; a command whose hook is missing fails with a clear message.
struct ScriptHooks {
    // Presses the active, interactable button NAME through the pointer path.
    // Returns an empty string on success, else why it could not.
    std::function<std::string(GameObject&)> click;
    std::function<std::string(GameObject&, float)> slide;
    std::function<std::string(GameObject&, const std::string&)> type;
    // The text an object shows, if it shows one.
    std::function<std::optional<std::string>(const GameObject&)> readText;
    // Whether a player could use the control now; nullopt when it is no control.
    std::function<std::optional<bool>(const GameObject&)> interactable;
    std::function<std::string(const std::string& file)> screenshot;
};

// A verb contributed by another layer ("ads fill"): returns an empty string
// on success, else the failure message.
using ScriptVerbHandler = std::function<std::string(const ScriptCommand&)>;

// How a contributed verb counts in the summary.
enum class ScriptVerbKind { Action, Expect };

// A contributed verb that takes time ("hold GasButton 3"): `start` runs it
// between two frames and returns the poll the driver calls after every frame,
// which answers nullopt while the verb goes on, then "" for success or the
// failure message. A start that fails at once returns a poll answering that.
using ScriptTaskPoll = std::function<std::optional<std::string>()>;
using ScriptTaskStarter = std::function<ScriptTaskPoll(const ScriptCommand&)>;

// Runs a parsed script against the live engine, one frame at a time:
//
//     while (driver.BeforeFrame()) { engine.Frame(dt); driver.AfterFrame(); }
//
// Commands that take time (wait, frames, input gestures) hold the script
// until their frames have passed; the others run between two frames.
//
// From its construction the driver watches the log: every error line fails
// the run unless an `expect-error` run before it names a part of it.
class ScriptDriver {
public:
    ScriptDriver(std::vector<ScriptCommand> commands, float frameSeconds, std::ostream& out);
    ~ScriptDriver();

    void SetHooks(ScriptHooks hooks) { this->hooks = std::move(hooks); }
    // `check` runs on the arguments when the script is parsed.
    static void AddVerb(const std::string& verb, int minArgs, int maxArgs, ScriptVerbHandler handler,
                        ScriptVerbKind kind = ScriptVerbKind::Action, ScriptVerbCheck check = {});
    static void AddTimedVerb(const std::string& verb, int minArgs, int maxArgs, ScriptTaskStarter start,
                             ScriptVerbKind kind = ScriptVerbKind::Action, ScriptVerbCheck check = {});

    // Runs commands up to the next one that needs frames. False once the
    // script has finished (then no further frame is needed).
    bool BeforeFrame();
    void AfterFrame();

    bool finished() const { return next >= commands.size() && !waiting(); }
    int passed() const { return passCount; }
    int failed() const { return failCount; }
    // The run ended before the script did (the game quit, --max-seconds, a
    // signal): reported as a failure, since the rest of its checks never ran.
    void StoppedEarly(const std::string& why);
    // Settles the error lines and the expected errors, then prints
    // "N passed, N failed" alone on a line.
    void PrintSummary();
    int ExitCode() const { return failCount > 0 ? 1 : 0; }

    // Finds an object by name or path, active or not (an active match wins).
    static GameObject* Resolve(const std::string& nameOrPath);
    // The active scene as JSON: names, active flags, texts, positions.
    std::string DumpScene() const;

private:
    enum class Hold { None, Frames, GameTime, Gesture, Task };
    struct ExpectedError {
        const ScriptCommand* command;
        int matched = 0;
    };
    struct ExtraVerb {
        ScriptVerbHandler handler;
        ScriptVerbKind kind;
    };

    bool waiting() const { return hold != Hold::None; }
    void Run(const ScriptCommand& cmd);
    void Expect(const ScriptCommand& cmd, bool ok, const std::string& saw);
    void Fail(const ScriptCommand& cmd, const std::string& message);
    void HoldFrames(int frames);
    void ExpectPref(const ScriptCommand& cmd);
    void ExpectInteractable(const ScriptCommand& cmd, bool want);
    void SetPref(const ScriptCommand& cmd);
    void Dump(const ScriptCommand& cmd);
    void RunWithObject(const ScriptCommand& cmd, const std::function<std::string(GameObject&)>& action);
    // Matches the error lines logged since the last look against the expected ones.
    void CheckErrorLines();

    std::vector<ScriptCommand> commands;
    size_t next = 0;
    float frameSeconds;
    std::ostream& out;
    ScriptHooks hooks;
    std::unique_ptr<LogCapture> errorLines;
    std::vector<ExpectedError> expectedErrors;
    int unexpectedErrors = 0;
    bool summarised = false;

    Hold hold = Hold::None;
    int framesLeft = 0;
    double holdUntil = 0;          // game time, or unscaled time at time scale 0
    bool holdOnUnscaled = false;
    int passCount = 0;
    int failCount = 0;
    ScriptTaskPoll task;
    ScriptCommand taskCommand;
    ScriptVerbKind taskKind = ScriptVerbKind::Action;
    struct TimedVerb {
        ScriptTaskStarter start;
        ScriptVerbKind kind;
    };

    static std::map<std::string, ExtraVerb>& Extra();
    static std::map<std::string, TimedVerb>& Timed();
};

}  // namespace fc
