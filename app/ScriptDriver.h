#pragma once
#include "app/Script.h"

#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace fc {

class GameObject;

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
    std::function<std::string(const std::string& file)> screenshot;
};

// A verb contributed by another layer ("ads fill"): returns an empty string
// on success, else the failure message.
using ScriptVerbHandler = std::function<std::string(const ScriptCommand&)>;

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
class ScriptDriver {
public:
    ScriptDriver(std::vector<ScriptCommand> commands, float frameSeconds, std::ostream& out);

    void SetHooks(ScriptHooks hooks) { this->hooks = std::move(hooks); }
    static void AddVerb(const std::string& verb, int minArgs, int maxArgs, ScriptVerbHandler handler);
    static void AddTimedVerb(const std::string& verb, int minArgs, int maxArgs, ScriptTaskStarter start);

    // Runs commands up to the next one that needs frames. False once the
    // script has finished (then no further frame is needed).
    bool BeforeFrame();
    void AfterFrame();

    bool finished() const { return next >= commands.size() && !waiting(); }
    int passed() const { return passCount; }
    int failed() const { return failCount; }
    // Prints "N passed, N failed" alone on a line.
    void PrintSummary();
    int ExitCode() const { return failCount > 0 ? 1 : 0; }

    // Finds an object by name or path, active or not (an active match wins).
    static GameObject* Resolve(const std::string& nameOrPath);
    // The active scene as JSON: names, active flags, texts, positions.
    std::string DumpScene() const;

private:
    enum class Hold { None, Frames, GameTime, Gesture, Task };

    bool waiting() const { return hold != Hold::None; }
    void Run(const ScriptCommand& cmd);
    void Expect(const ScriptCommand& cmd, bool ok, const std::string& saw);
    void Fail(const ScriptCommand& cmd, const std::string& message);
    void HoldFrames(int frames);
    void ExpectPref(const ScriptCommand& cmd);
    void SetPref(const ScriptCommand& cmd);
    void Dump(const ScriptCommand& cmd);
    void RunWithObject(const ScriptCommand& cmd, const std::function<std::string(GameObject&)>& action);

    std::vector<ScriptCommand> commands;
    size_t next = 0;
    float frameSeconds;
    std::ostream& out;
    ScriptHooks hooks;

    Hold hold = Hold::None;
    int framesLeft = 0;
    double holdUntil = 0;          // game time, or unscaled time at time scale 0
    bool holdOnUnscaled = false;
    int passCount = 0;
    int failCount = 0;
    ScriptTaskPoll task;
    ScriptCommand taskCommand;

    static std::map<std::string, ScriptVerbHandler>& Extra();
    static std::map<std::string, ScriptTaskStarter>& Timed();
};

}  // namespace fc
