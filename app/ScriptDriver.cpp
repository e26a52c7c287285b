/*
 * Runs a parsed script against the live game, between its frames. BeforeFrame runs commands one
 * after another until one sets a hold, and AfterFrame works that hold off, by frames, game time, a
 * gesture or a task, before the next command may run. Captured error lines are judged along the
 * way against the expect-error texts seen so far, and an unmatched one counts as a failure. Acting
 * on objects goes through hooks that may be absent, which fails the command. The parser has
 * checked the built-in verbs' arguments, so they are indexed and converted here without further
 * checks.
 */
#include "app/ScriptDriver.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Clock.h"
#include "engine/platform/LogCapture.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/UiQuery.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <climits>
#include <chrono>
#include <cmath>
#include <fstream>
#include <ostream>

namespace fc {
namespace {

// What a saved key holds, found without a typed API: a wrong-type read
// returns the default, so two different defaults tell the types apart.
std::optional<PrefValue> ReadPref(const std::string& key) {
    // Without this test a missing key would give back the defaults below and pass for a string.
    if (!PlayerPrefs::HasKey(key)) return std::nullopt;
    // A key holding int 5 gives 5 twice; any other type gives INT_MIN and INT_MAX. A stored
    // INT_MIN is still recognised, since both reads then return it.
    int a = PlayerPrefs::GetInt(key, INT_MIN), b = PlayerPrefs::GetInt(key, INT_MAX);
    if (a == b) return PrefValue(static_cast<std::int32_t>(a));
    float f1 = PlayerPrefs::GetFloat(key, -1.0f), f2 = PlayerPrefs::GetFloat(key, 1.0f);
    if (f1 == f2) return PrefValue(f1);
    return PrefValue(PlayerPrefs::GetString(key));
}

// The type is named because the digits alone may not tell: int 1 and float 1 both print as 1.
std::string Describe(const PrefValue& v) {
    if (auto* i = std::get_if<std::int32_t>(&v)) return "int " + std::to_string(*i);
    if (auto* f = std::get_if<float>(&v)) {
        char buf[32];
        auto [p, ec] = std::to_chars(buf, buf + sizeof buf, *f);
        return "float " + std::string(buf, p);
    }
    return "string \"" + BoundedText(std::get<std::string>(v)) + "\"";
}

// Error lines listed one by one before the rest are only counted.
constexpr int maxListedErrorLines = 10;

// Gives 0 for text that is no number, without an error, so callers must pass text already checked.
double ToNumber(const std::string& s) {
    double v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

bool IsNumeric(const std::string& s) {
    double v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

// One map shared by all drivers, built on first use so that verbs can be added before any driver
// exists.
std::map<std::string, ScriptDriver::ExtraVerb>& ScriptDriver::Extra() {
    static std::map<std::string, ExtraVerb> verbs;
    return verbs;
}

void ScriptDriver::AddVerb(const std::string& verb, int minArgs, int maxArgs, ScriptVerbHandler handler,
                           ScriptVerbKind kind, ScriptVerbCheck check) {
    // A verb needs both entries: the parser's lets the script line through, the one below gives
    // Run its handler. Run tries the built-in names first, then timed verbs, then these, so a
    // handler under a name taken earlier is not reached.
    RegisterScriptVerb(verb, minArgs, maxArgs, std::move(check));
    Extra()[verb] = {std::move(handler), kind};
}

std::map<std::string, ScriptDriver::TimedVerb>& ScriptDriver::Timed() {
    static std::map<std::string, TimedVerb> verbs;
    return verbs;
}

// The starter returns a task that AfterFrame polls once a frame until it gives a result, while the
// script stands still.
void ScriptDriver::AddTimedVerb(const std::string& verb, int minArgs, int maxArgs, ScriptTaskStarter start,
                                ScriptVerbKind kind, ScriptVerbCheck check) {
    RegisterScriptVerb(verb, minArgs, maxArgs, std::move(check));
    Timed()[verb] = TimedVerb{std::move(start), kind};
}

// Error lines are captured from construction on, so building the driver early lets it judge
// start-up errors too. The stream is kept by reference and must outlive the driver.
ScriptDriver::ScriptDriver(std::vector<ScriptCommand> commands, float frameSeconds, std::ostream& out)
    : commands(std::move(commands)),
      frameSeconds(frameSeconds),
      out(out),
      errorLines(std::make_unique<LogCapture>(/*silenceStderr=*/false, LogLevel::Error)) {}

ScriptDriver::~ScriptDriver() = default;

// Inactive objects are found too, so a check can tell a hidden object from a missing one.
GameObject* ScriptDriver::Resolve(const std::string& nameOrPath) {
    return UiQuery::FindObject(nameOrPath, /*includeInactive=*/true);
}

bool ScriptDriver::BeforeFrame() {
    // Commands that set no hold run back to back before the same frame, so a row of checks all see
    // one state.
    while (!waiting() && next < commands.size()) {
        // Errors so far are judged before the next command acts, against the
        // expect-error lines run until now: the ones at the top of a script
        // also cover what start-up logged.
        if (commands[next].verb != "expect-error") CheckErrorLines();
        // The index moves on before the command runs, so StoppedEarly finds the last command
        // started at next - 1.
        Run(commands[next++]);
    }
    return !finished();
}

void ScriptDriver::CheckErrorLines() {
    for (const LogLine& line : errorLines->Take()) {
        bool expected = false;
        // A line counts for the first expectation that fits. With "disk" listed before "disk
        // full", a line saying "disk full" goes to "disk" and leaves the second unmatched. One
        // expectation may take many lines.
        for (ExpectedError& e : expectedErrors) {
            if (line.text.find(e.command->args[0].text) == std::string::npos) continue;
            ++e.matched;
            expected = true;
            break;
        }
        if (expected) continue;
        ++failCount;
        if (++unexpectedErrors <= maxListedErrorLines)
            out << "error line not expected: " << BoundedText(line.text, 400) << std::endl;
        else if (unexpectedErrors == maxListedErrorLines + 1)
            out << "further unexpected error lines are counted, not listed" << std::endl;
    }
}

void ScriptDriver::StoppedEarly(const std::string& why) {
    ++failCount;
    // When no command has run yet, next is 0 and the line is given as 0.
    out << "script stopped before its end (" << why << "), at line "
        << (next > 0 ? commands[next - 1].line : 0) << std::endl;
}

void ScriptDriver::AfterFrame() {
    CheckErrorLines();
    switch (hold) {
    case Hold::None: break;
    case Hold::Frames:
        // A hold of 2 set before a frame drops to 1 after it and to 0 after the following one, so
        // the next command runs before the third.
        if (--framesLeft <= 0) hold = Hold::None;
        break;
    case Hold::GameTime: {
        // At time scale 0 game time stands still; count real frames instead so
        // a paused game cannot hang a script.
        holdUntil -= holdOnUnscaled ? frameSeconds : Time::deltaTime;
        // Repeated subtraction can leave a tiny remainder instead of zero, which would cost one
        // frame too many.
        if (holdUntil <= 1e-6) hold = Hold::None;
        break;
    }
    case Hold::Gesture:
        // The count drops only after a frame that ends with the gesture over; set to 1, it
        // releases the script at the first such frame.
        if (!InputSystem::IsScriptedGestureActive() && --framesLeft <= 0) hold = Hold::None;
        break;
    case Hold::Task:
        // No value means the task is still running; an empty string means it ended well, any other
        // text is the error. A missing task counts as ended well, so the script cannot stick here.
        if (std::optional<std::string> result = task ? task() : std::optional<std::string>(std::string())) {
            hold = Hold::None;
            task = nullptr;
            // An Expect verb scores a pass or a failure; other verbs are counted only when they
            // fail.
            if (taskKind == ScriptVerbKind::Expect) Expect(taskCommand, result->empty(), *result);
            else if (!result->empty()) Fail(taskCommand, *result);
        }
        break;
    }
}

void ScriptDriver::HoldFrames(int frames) {
    // "frames 0" sets no hold, so the next command still runs before the same frame.
    if (frames <= 0) return;
    hold = Hold::Frames;
    framesLeft = frames;
}

void ScriptDriver::PrintSummary() {
    // A second call prints the totals again without scoring the expectations twice.
    if (!summarised) {
        summarised = true;
        CheckErrorLines();
        // Expectations are scored only now, since a matching line may come at any time up to the
        // end; the check just above takes in the last lines first.
        for (const ExpectedError& e : expectedErrors) Expect(*e.command, e.matched > 0, "no error line contained it");
    }
    out << passCount << " passed, " << failCount << " failed" << std::endl;
}

// Passes are counted silently; a failure prints the script line again with its arguments shortened
// and the quotes put back.
void ScriptDriver::Expect(const ScriptCommand& cmd, bool ok, const std::string& saw) {
    if (ok) {
        ++passCount;
        return;
    }
    ++failCount;
    out << "line " << cmd.line << ": " << cmd.verb;
    for (const auto& a : cmd.args) out << ' ' << (a.quoted ? "\"" + BoundedText(a.text) + "\"" : BoundedText(a.text));
    out << " failed: " << saw << std::endl;
}

void ScriptDriver::Fail(const ScriptCommand& cmd, const std::string& message) { Expect(cmd, false, message); }

// Success adds nothing to the pass count, as these verbs act rather than check. An empty action
// means the hook is absent, which is reported only once the object is found.
void ScriptDriver::RunWithObject(const ScriptCommand& cmd, const std::function<std::string(GameObject&)>& action) {
    GameObject* go = Resolve(cmd.args[0].text);
    if (!go) return Fail(cmd, "no object named " + ShownText(cmd.args[0].text));
    if (!action) return Fail(cmd, "this build cannot " + cmd.verb);
    if (std::string err = action(*go); !err.empty()) return Fail(cmd, err);
}

void ScriptDriver::Run(const ScriptCommand& cmd) {
    const std::string& v = cmd.verb;
    auto arg = [&](size_t i) -> const std::string& { return cmd.args[i].text; };
    if (v == "wait") {
        double seconds = ToNumber(arg(0));
        if (seconds <= 0) return;
        hold = Hold::GameTime;
        holdOnUnscaled = Time::timeScale <= 0.0f;
        holdUntil = seconds;
    } else if (v == "frames") {
        // The parser keeps N within the int range.
        HoldFrames(static_cast<int>(ToNumber(arg(0))));
    } else if (v == "click") {
        // A failure is reported inside, and the frames are held either way.
        RunWithObject(cmd, hooks.click);
        HoldFrames(2);   // press in one frame, release in the next
    } else if (v == "slide") {
        float value = static_cast<float>(ToNumber(arg(1)));
        // An absent hook has to be passed on as an empty function. A lambda around it would look
        // callable, get past the test in RunWithObject and throw when called.
        RunWithObject(cmd, hooks.slide ? [&](GameObject& go) { return hooks.slide(go, value); }
                                       : std::function<std::string(GameObject&)>());
        HoldFrames(1);
    } else if (v == "type") {
        const std::string text = arg(1);
        RunWithObject(cmd, hooks.type ? [&](GameObject& go) { return hooks.type(go, text); }
                                      : std::function<std::string(GameObject&)>());
        HoldFrames(3);   // the text, then the enter key down and up
    } else if (v == "touch-drag") {
        InputSystem::InjectTouchDrag(static_cast<float>(ToNumber(arg(0))), static_cast<float>(ToNumber(arg(1))),
                                     static_cast<float>(ToNumber(arg(2))), static_cast<float>(ToNumber(arg(3))),
                                     static_cast<float>(ToNumber(arg(4))));
        hold = Hold::Gesture;
        framesLeft = 1;
    } else if (v == "key") {
        if (!InputSystem::InjectKey(arg(0))) return Fail(cmd, "unknown key " + ShownText(arg(0)));
        HoldFrames(2);
    } else if (v == "expect-scene") {
        const std::string active = SceneManager::GetActiveScene().name();
        Expect(cmd, active == arg(0), "active scene is " + ShownText(active));
    } else if (v == "expect-active" || v == "expect-inactive") {
        GameObject* go = Resolve(arg(0));
        // A missing object counts as not active, so expect-inactive passes for it and
        // expect-active fails.
        bool active = go && go->activeInHierarchy();
        bool want = v == "expect-active";
        Expect(cmd, active == want, !go ? "no object named " + ShownText(arg(0)) : active ? "it is active" : "it is inactive");
    } else if (v == "expect-interactable" || v == "expect-not-interactable") {
        ExpectInteractable(cmd, v == "expect-interactable");
    } else if (v == "expect-text") {
        GameObject* go = Resolve(arg(0));
        if (!go) return Fail(cmd, "no object named " + ShownText(arg(0)));
        // An absent hook and an object without text end in the same failure.
        std::optional<std::string> text = hooks.readText ? hooks.readText(*go) : std::nullopt;
        if (!text) return Fail(cmd, ShownText(arg(0)) + " shows no text");
        Expect(cmd, *text == arg(1), "text is \"" + BoundedText(*text) + "\"");
    } else if (v == "expect-pref") {
        ExpectPref(cmd);
    } else if (v == "expect-no-pref") {
        const std::optional<PrefValue> have = ReadPref(arg(0));
        Expect(cmd, !have, have ? "key holds " + Describe(*have) : std::string());
    } else if (v == "expect-error") {
        // Keeps a pointer into the commands list, so that list must not grow or be reordered while
        // the driver runs.
        expectedErrors.push_back({&cmd});
    } else if (v == "clock-advance") {
        // Rounded to whole milliseconds, 1.5 becoming 1500, and added to the present offset, so
        // several shifts add up.
        const auto shift = std::chrono::milliseconds(std::llround(ToNumber(arg(0)) * 1000.0));
        Clock::SetOffset(Clock::offset() + shift);
    } else if (v == "set-pref") {
        SetPref(cmd);
    } else if (v == "timescale") {
        Time::timeScale = static_cast<float>(ToNumber(arg(0)));
    } else if (v == "dump") {
        Dump(cmd);
    } else if (v == "screenshot") {
        if (!hooks.screenshot) return Fail(cmd, "this build cannot take screenshots");
        if (std::string err = hooks.screenshot(arg(0)); !err.empty()) Fail(cmd, err);
    } else if (auto timed = Timed().find(v); timed != Timed().end()) {
        // The task is first polled after the coming frame. The command is copied for the report
        // AfterFrame makes when the task ends.
        task = timed->second.start(cmd);
        taskCommand = cmd;
        taskKind = timed->second.kind;
        hold = Hold::Task;
    } else if (auto it = Extra().find(v); it != Extra().end()) {
        std::string err = it->second.handler(cmd);
        // Leaves before the gesture test below, so an Expect verb does not hold the script for a
        // gesture.
        if (it->second.kind == ScriptVerbKind::Expect) return Expect(cmd, err.empty(), err);
        if (!err.empty()) return Fail(cmd, err);
        // A verb that starts an input gesture (aim) holds the script until
        // the gesture ends, as touch-drag does.
        if (InputSystem::IsScriptedGestureActive()) {
            hold = Hold::Gesture;
            framesLeft = 1;
        }
    } else {
        // Reached by a verb registered with the parser alone, without AddVerb or AddTimedVerb.
        Fail(cmd, "no handler for " + ShownText(v));
    }
}

// A missing object or one that is no control fails both forms, unlike expect-inactive. A hidden
// control passes expect-not-interactable, even when it is switched on.
void ScriptDriver::ExpectInteractable(const ScriptCommand& cmd, bool want) {
    GameObject* go = Resolve(cmd.args[0].text);
    if (!go) return Fail(cmd, "no object named " + ShownText(cmd.args[0].text));
    if (!hooks.interactable) return Fail(cmd, "this build cannot tell controls apart");
    const std::optional<bool> interactable = hooks.interactable(*go);
    if (!interactable) return Fail(cmd, ShownText(cmd.args[0].text) + " is not a control");
    // A player can use a control only when it is shown and switched on.
    const bool usable = go->activeInHierarchy() && *interactable;
    Expect(cmd, usable == want,
           !go->activeInHierarchy() ? "it is inactive" : *interactable ? "it is interactable" : "it is not interactable");
}

void ScriptDriver::ExpectPref(const ScriptCommand& cmd) {
    const ScriptArg& want = cmd.args[1];
    std::optional<PrefValue> have = ReadPref(cmd.args[0].text);
    if (!have) return Fail(cmd, "key " + ShownText(cmd.args[0].text) + " is absent");
    bool ok = false;
    // Quotes ask for a string: "5" does not match a key holding int 5, and an unquoted 5 does not
    // match a key holding the string 5.
    if (want.quoted) {
        auto* s = std::get_if<std::string>(&*have);
        ok = s && *s == want.text;
    } else if (IsNumeric(want.text)) {
        double w = ToNumber(want.text);
        // The margin absorbs float rounding: 0.1 stored as a float is about 1.5e-9 away from the
        // double 0.1. It is absolute, not scaled to the size of the value.
        if (auto* i = std::get_if<std::int32_t>(&*have)) ok = std::fabs(*i - w) <= 1e-5;
        if (auto* f = std::get_if<float>(&*have)) ok = std::fabs(*f - w) <= 1e-5;
    } else {
        auto* s = std::get_if<std::string>(&*have);
        ok = s && *s == want.text;
    }
    Expect(cmd, ok, "key holds " + Describe(*have));
}

void ScriptDriver::SetPref(const ScriptCommand& cmd) {
    const std::string& key = cmd.args[0].text;
    const std::string& type = cmd.args[1].text;
    const std::string& value = cmd.args[2].text;
    // Going through double loses nothing, as it holds each 32-bit int exactly; the parser has
    // already refused values beyond the range.
    if (type == "int") PlayerPrefs::SetInt(key, static_cast<int>(ToNumber(value)));
    else if (type == "float") PlayerPrefs::SetFloat(key, static_cast<float>(ToNumber(value)));
    else PlayerPrefs::SetString(key, value);
}

std::string ScriptDriver::DumpScene() const {
    // The function calls itself for the children, so it needs a named std::function captured by
    // reference.
    std::function<nlohmann::json(const GameObject&)> node = [&](const GameObject& go) {
        nlohmann::json j;
        j["name"] = go.name();
        j["active"] = go.activeSelf();
        j["activeInHierarchy"] = go.activeInHierarchy();
        Vector3 p = go.transform()->position();
        j["position"] = {p.x, p.y, p.z};
        if (hooks.readText)
            if (auto text = hooks.readText(go)) j["text"] = *text;
        nlohmann::json children = nlohmann::json::array();
        Transform* t = go.transform();
        for (int i = 0; i < t->childCount(); ++i) children.push_back(node(*t->GetChild(i)->gameObject()));
        // Objects without children get no such key, just as those without text get no "text".
        if (!children.empty()) j["children"] = children;
        return j;
    };
    nlohmann::json scene;
    Scene& active = SceneManager::GetActiveScene();
    scene["scene"] = active.name();
    nlohmann::json roots = nlohmann::json::array();
    for (GameObject* go : active.rootGameObjects())
        if (go) roots.push_back(node(*go));
    scene["objects"] = roots;
    // Indented by two spaces, with keys in alphabetical order because nlohmann::json sorts them,
    // so two dumps compare well line by line.
    return scene.dump(2);
}

void ScriptDriver::Dump(const ScriptCommand& cmd) {
    // An existing file is emptied on opening, before the scene is read.
    std::ofstream file(cmd.args[0].text, std::ios::binary | std::ios::trunc);
    if (!file) return Fail(cmd, "cannot open " + ShownText(cmd.args[0].text) + " for writing");
    file << DumpScene() << '\n';
    // A full disk shows only when the buffer goes out.
    file.close();
    if (!file) Fail(cmd, "writing " + ShownText(cmd.args[0].text) + " failed");
}

}  // namespace fc
