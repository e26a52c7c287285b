/*
 * Derives the quality level in use from the game's request, the player's choice and a ceiling, all
 * held in one process-wide state. A setter stores its input clamped to the preset list, then
 * Refresh recomputes the level and notifies listeners if it moved. Nothing here locks, so calls
 * must not overlap across threads.
 */
#include "engine/platform/QualitySettings.h"

#include "engine/platform/Log.h"

#include <algorithm>

namespace fc {

namespace {

constexpr int defaultLevel = 1;  // "Medium" until the device tier is known

struct QualityState {
    std::vector<QualityPreset> presets = QualitySettings::DefaultPresets();
    int requested = defaultLevel;  // the game's choice
    std::optional<int> player;
    std::optional<int> ceiling;
    // Must stay a valid index into presets, because current() uses it unchecked.
    int level = defaultLevel;  // in use
    Signal<int> changed;
};

QualityState& State() {
    static QualityState state;
    return state;
}

// Needs at least one preset, which SetPresets ensures. With three presets, 7 becomes 2 and -1
// becomes 0, each with a warning.
int Clamped(int index, const char* what) {
    const int last = int(State().presets.size()) - 1;
    if (index >= 0 && index <= last) return index;
    const int clamped = std::clamp(index, 0, last);
    Log::Warning(std::string("QualitySettings: ") + what + " index " + std::to_string(index) + " is outside 0.." +
                 std::to_string(last) + "; using " + std::to_string(clamped));
    return clamped;
}

// Works out the level in use again; raises the event when it changed.
void Refresh() {
    QualityState& state = State();
    const int last = int(state.presets.size()) - 1;
    int level = std::min(state.requested, last);
    // Can only lower: request 2 with ceiling 0 gives 0, request 0 with ceiling 1 stays 0.
    if (state.ceiling) level = std::min(level, std::clamp(*state.ceiling, 0, last));
    // Replaces the result outright, so player 2 over ceiling 0 gives 2.
    if (state.player) level = std::clamp(*state.player, 0, last);
    if (level == state.level) return;
    // Stored before the event, so a listener that calls current() already gets the new preset.
    state.level = level;
    state.changed.Invoke(level);
}

}  // namespace

std::vector<QualityPreset> QualitySettings::DefaultPresets() {
    //       name      shadowRes shadowDist draw  msaa tex particles
    return {{"Low", 0, 0.0f, 300.0f, 0, 1, 256},
            {"Medium", 1024, 40.0f, 600.0f, 2, 0, 1024},
            {"High", 2048, 80.0f, 1000.0f, 4, 0, 4096}};
}

int QualitySettings::GetQualityLevel() { return State().level; }

void QualitySettings::SetQualityLevel(int index) {
    State().requested = Clamped(index, "quality level");
    Refresh();
}

void QualitySettings::SetPlayerQualityLevel(std::optional<int> index) {
    State().player = index ? std::optional<int>(Clamped(*index, "player's quality level")) : std::nullopt;
    Refresh();
}

std::optional<int> QualitySettings::playerQualityLevel() { return State().player; }

void QualitySettings::SetQualityCeiling(std::optional<int> index) {
    State().ceiling = index ? std::optional<int>(Clamped(*index, "quality ceiling")) : std::nullopt;
    Refresh();
}

std::optional<int> QualitySettings::qualityCeiling() { return State().ceiling; }

std::vector<std::string> QualitySettings::names() {
    std::vector<std::string> result;
    for (const QualityPreset& preset : State().presets) result.push_back(preset.name);
    return result;
}

int QualitySettings::count() { return int(State().presets.size()); }

// The reference points into the preset list; SetPresets and Reset invalidate it.
const QualityPreset& QualitySettings::current() { return State().presets[std::size_t(State().level)]; }

const QualityPreset& QualitySettings::Preset(int index) {
    return State().presets[std::size_t(Clamped(index, "preset"))];
}

void QualitySettings::SetPresets(std::vector<QualityPreset> presets) {
    if (presets.empty()) {
        Log::Error("QualitySettings: an empty preset list was refused; keeping the current presets");
        return;
    }
    QualityState& state = State();
    state.presets = std::move(presets);
    const int last = int(state.presets.size()) - 1;
    // The cut is permanent: going from three presets to one and back leaves a request of 2 at 0.
    // The ceiling keeps its value, as Refresh clamps it on each use.
    state.requested = std::min(state.requested, last);
    if (state.player) state.player = std::min(*state.player, last);
    // Compares indices only, so no event is raised when the same index now names a different
    // preset.
    Refresh();
}

void QualitySettings::Reset() {
    QualityState& state = State();
    state.presets = DefaultPresets();
    // Sets the level directly instead of through Refresh, so listeners are removed without hearing
    // of the change.
    state.requested = state.level = defaultLevel;
    state.player.reset();
    state.ceiling.reset();
    state.changed.RemoveAllListeners();
}

Signal<int>& QualitySettings::qualityLevelChanged() { return State().changed; }

}  // namespace fc
