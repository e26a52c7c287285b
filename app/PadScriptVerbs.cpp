/*
 * Turns controller script commands into calls on ScriptedGamepad, then holds the script for a
 * frame or two before it goes on. RegisterPadScriptVerbs gives ScriptDriver a handler for each
 * verb, and the two verbs that take arguments get a checker as well. A checker returns an empty
 * string when it has no complaint, and the handlers parse the same text again, relying on what the
 * checkers accepted.
 */
#include "app/PadScriptVerbs.h"

#include "app/ScriptDriver.h"
#include "engine/input/ScriptedGamepad.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

namespace fc {
namespace {

// A poll that passes once `frames` frames have gone by.
ScriptTaskPoll AfterFrames(int frames) {
    // The count is shared, so copies of the poll count down together. AfterFrames(2) answers
    // nullopt on the first poll and an empty string on the second; AfterFrames(1) is done on its
    // first poll.
    auto left = std::make_shared<int>(frames);
    return [left]() -> std::optional<std::string> {
        if (--*left > 0) return std::nullopt;
        return std::string();
    };
}

std::string CheckButton(const ScriptCommand& command) {
    if (!ParseGamepadButton(command.args[0].text)) return "unknown controller button " + command.args[0].text;
    if (command.args.size() > 1 && command.args[1].text != "down" && command.args[1].text != "up")
        return "a button is 'down' or 'up', not " + command.args[1].text;
    return {};
}

std::string CheckAxis(const ScriptCommand& command) {
    if (!ParseGamepadAxis(command.args[0].text)) return "unknown controller axis " + command.args[0].text;
    char* end = nullptr;
    const std::string& text = command.args[1].text;
    const float v = std::strtof(text.c_str(), &end);
    // An end at the start of the text means that no number was read, and a character left at end
    // rejects text such as 0.5x. NaN passes both range comparisons, so isfinite has to catch it.
    if (end == text.c_str() || *end != '\0' || !std::isfinite(v) || v < -1.0f || v > 1.0f)
        return "an axis value is a number from -1 to 1, not " + text;
    return {};
}

ScriptTaskPoll Button(const ScriptCommand& command) {
    const GamepadButton button = *ParseGamepadButton(command.args[0].text);
    if (command.args.size() == 1) {
        ScriptedGamepad::Tap(button);
        return AfterFrames(2);  // down in one frame, up in the next
    }
    if (command.args[1].text == "down") ScriptedGamepad::Press(button);
    else ScriptedGamepad::Release(button);
    return AfterFrames(1);
}

ScriptTaskPoll Axis(const ScriptCommand& command) {
    ScriptedGamepad::SetAxis(*ParseGamepadAxis(command.args[0].text), std::strtof(command.args[1].text.c_str(), nullptr));
    return AfterFrames(1);
}

}  // namespace

void RegisterPadScriptVerbs() {
    ScriptDriver::AddTimedVerb("pad-connect", 0, 0, [](const ScriptCommand&) {
        ScriptedGamepad::Connect();
        return AfterFrames(1);
    });
    ScriptDriver::AddTimedVerb("pad-disconnect", 0, 0, [](const ScriptCommand&) {
        ScriptedGamepad::Disconnect();
        return AfterFrames(1);
    });
    ScriptDriver::AddTimedVerb("pad-button", 1, 2, Button, ScriptVerbKind::Action, CheckButton);
    ScriptDriver::AddTimedVerb("pad-axis", 2, 2, Axis, ScriptVerbKind::Action, CheckAxis);
}

}  // namespace fc
