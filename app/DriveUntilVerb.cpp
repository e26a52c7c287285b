/*
 * Lets a script hand the player's vehicle to an autopilot and wait until a named object becomes
 * active or inactive. CheckArguments judges the words of the command; DriveUntil finds the
 * objects, starts the drive and returns a poll function. The poll gives nullopt while it waits, an
 * empty string on success and a message on failure. DriveUntil does not check its words again, so
 * it depends on CheckArguments having accepted them.
 */
#include "app/DriveUntilVerb.h"

#include "app/ScriptDriver.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "kits/minimap/MiniMapRoads.h"
#include "kits/vehicle/VehicleAutopilot.h"
#include "kits/vehicle/VehicleController.h"

#include <charconv>
#include <cmath>
#include <memory>
#include <string>

namespace fc {
namespace {

VehicleController* PlayerVehicle() {
    for (VehicleController* v : GameObject::FindObjectsOfType<VehicleController>()) {
        if (v->isActiveAndEnabled() && v->canControl) return v;
    }
    return nullptr;
}

// Wraps an error found at the start in a poll that reports it when first called, so DriveUntil can
// return it like a running task.
ScriptTaskPoll Failed(const std::string& message) {
    return [message]() -> std::optional<std::string> { return message; };
}

// "Name": until it is active; "!Name": until it is inactive (or gone).
bool Reached(const std::string& when) {
    const bool negate = !when.empty() && when.front() == '!';
    // Looked up anew at each call, so an object that appears or goes during the drive is noticed.
    GameObject* go = ScriptDriver::Resolve(negate ? when.substr(1) : when);
    const bool active = go != nullptr && go->activeInHierarchy();
    return negate ? !active : active;
}

ScriptTaskPoll DriveUntil(const ScriptCommand& cmd) {
    const std::string target = cmd.args[0].text;
    const std::string when = cmd.args[1].text;
    float timeout = 0.0f;
    std::from_chars(cmd.args[2].text.data(), cmd.args[2].text.data() + cmd.args[2].text.size(), timeout);
    GameObject* goal = ScriptDriver::Resolve(target);
    if (goal == nullptr) return Failed("no object named '" + target + "'");
    VehicleController* vehicle = PlayerVehicle();
    if (vehicle == nullptr) return Failed("no vehicle is being driven");
    VehicleAutopilot* pilot = vehicle->GetComponent<VehicleAutopilot>();
    // Reuses the autopilot a previous drive may have left on the vehicle.
    if (pilot == nullptr) pilot = vehicle->gameObject()->AddComponent<VehicleAutopilot>();
    // Along the level's roads, as drive-to goes; "straight" heads across country.
    const bool straight = cmd.args.size() > 3;
    const MiniMapRoads* roads = straight ? nullptr : GameObject::FindObjectOfType<MiniMapRoads>();
    pilot->DriveTo(goal->transform(), roads ? &roads->network() : nullptr);
    // The poll outlives this call and the vehicle may be destroyed meanwhile, so the pilot is held
    // through a Ref and tested before each use.
    Ref<VehicleAutopilot> watched = pilot;
    // Shared, so that copies of the poll go on counting the same time.
    auto elapsed = std::make_shared<float>(0.0f);
    return [watched, elapsed, timeout, target, when]() -> std::optional<std::string> {
        // Tested before the clock: a condition met on the very frame the time runs out still
        // succeeds, and one that holds from the start ends the wait at the first poll.
        if (Reached(when)) {
            if (VehicleAutopilot* p = watched.get()) p->Stop();
            return std::string();
        }
        // Arrived, or the truck gone: WHEN may still come; the timeout decides.
        *elapsed += Time::timeScale > 0.0f ? Time::deltaTime : Time::unscaledDeltaTime;
        // A paused game adds unscaled time above, so the wait runs out even if the time scale
        // stays 0.
        if (*elapsed < timeout) return std::nullopt;
        if (VehicleAutopilot* p = watched.get()) p->Stop();
        const bool negate = !when.empty() && when.front() == '!';
        const std::string name = negate ? when.substr(1) : when;
        return "'" + name + "' was still " + (negate ? "active" : "inactive") + " after " +
               std::to_string(static_cast<int>(timeout)) + " s of driving towards '" + target + "'";
    };
}

std::string CheckArguments(const ScriptCommand& cmd) {
    if (cmd.args.size() > 3 && cmd.args[3].text != "straight") {
        return "drive-until: the fourth word may only be 'straight', got " + ShownText(cmd.args[3].text);
    }
    const std::string& text = cmd.args[2].text;
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text must be a number, so "10s" fails; "inf" and "nan" parse and are stopped by
    // isfinite. 86400 seconds, one day, is the longest wait.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v) || v <= 0 || v > 86400) {
        return "'" + text + "' is not a time in seconds above 0";
    }
    return {};
}

}  // namespace

void RegisterDriveUntilVerb() {
    ScriptDriver::AddTimedVerb("drive-until", 3, 4, DriveUntil, ScriptVerbKind::Expect, CheckArguments);
}

}  // namespace fc
