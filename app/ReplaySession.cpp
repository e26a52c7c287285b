/*
 * Ties recording and replaying into the run of the game. Prepare picks the mode from the launch
 * options: a replay, which loads a file and takes its seed, scene and memory size, or a normal
 * run, which keeps a copy in memory and may also record to a file. The other calls test what
 * Prepare set up, so it must run first; BeforeFrame then runs ahead of each frame and Finish at
 * the end. Input reaches the recorders through OnInputFrame and OnClick, while in a replay
 * BeforeFrame feeds the recorded input back.
 */
#include "app/ReplaySession.h"

#include "app/ReplayRecorder.h"
#include "app/Script.h"
#include "app/StateHash.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Application.h"
#include "engine/platform/BoundedFile.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/SqlitePrefsStore.h"
#include "engine/ui/EventSystem.h"
#include "services/ads/AdsConfig.h"
#include "services/ads/AdsSdk.h"
#include "services/ads/ScriptedAdsSdk.h"
#include "services/ads/SimulatedAdsSdk.h"

#include <filesystem>
#include <ostream>
#include <random>
#include <sstream>
#include <variant>

#include <stdlib.h>

namespace fc {
namespace {

std::string Shown(const std::string& path) { return ShownText(path, 200); }

// The flags that shaped the recorded run, for a person reading the file.
std::string DescribeFlags(const LaunchOptions& o) {
    std::ostringstream text;
    if (o.headless) text << "--headless ";
    if (!o.scriptPath.empty()) text << "--script " << o.scriptPath << ' ';
    if (!o.scene.empty()) text << "--scene " << o.scene << ' ';
    text << "--fixed-dt " << o.fixedDt;
    if (o.clockOffsetSeconds != 0) text << " --clock-offset " << o.clockOffsetSeconds;
    return text.str();
}

}  // namespace

ReplaySession::ReplaySession() = default;

// The input and event systems were given plain pointers to this object, so they are cleared here
// even when Finish was not called.
ReplaySession::~ReplaySession() {
    InputSystem::SetFrameTap(nullptr);
    InputSystem::SetReplaying(false);
    EventSystem::SetSimulatedClickObserver(nullptr, nullptr);
}

bool ReplaySession::Prepare(LaunchOptions& options, std::ostream& err) {
    // A replay returns here with neither recorder nor copy, so a record path given beside it has
    // no effect. The other methods tell the modes apart by which of these pointers is set.
    if (!options.replayPath.empty()) return PrepareReplay(options, err);
    if (!options.recordPath.empty() && !PrepareRecording(options, err)) return false;
    // Every other run keeps F9's copy: an unseeded one plays seed 0's sequence, which a replay starts again.
    if (!recorder) DescribeRun(options);
    copy = ReplayRecorder::InMemory(copyLimitBytes);
    frameLengths.assign(lengthRing, 0.0f);
    return true;
}

// The start time and the saved keys are left for BeforeStartScene, which takes them just before
// the run begins.
void ReplaySession::DescribeRun(const LaunchOptions& options) {
    recordedHeader.buildVersion = Application::version();
    recordedHeader.seed = options.seed.value_or(0);
    recordedHeader.scene = options.scene;
    recordedHeader.memoryMb = options.memoryMb.value_or(0);
    recordedHeader.headless = options.headless;
    recordedHeader.waitsForServices = options.headless && !options.scriptPath.empty();
    recordedHeader.commandLine = DescribeFlags(options);
}

bool ReplaySession::PrepareRecording(LaunchOptions& options, std::ostream& err) {
    recorder = std::make_unique<ReplayRecorder>(options.recordPath);
    std::string why;
    if (!recorder->Open(why)) {
        err << "frontline: cannot record to " << Shown(options.recordPath) << " (" << why << ")\n";
        return false;
    }
    // A replay needs the seed the run played with: an unseeded run gets one.
    if (!options.seed) options.seed = std::random_device{}();
    DescribeRun(options);
    source = options.recordPath;
    return true;
}

bool ReplaySession::PrepareReplay(LaunchOptions& options, std::ostream& err) {
    std::string why;
    std::optional<ReplayFile> loaded = ReplayFile::Load(options.replayPath, why);
    if (!loaded) {
        err << "frontline: cannot replay " << Shown(options.replayPath) << ": " << why << "\n";
        return false;
    }
    file = std::make_unique<ReplayFile>(std::move(*loaded));
    const ReplayHeader& h = file->header();
    // The recorded values replace those of the command line. A memory size of 0 means that none
    // was given, so the option is cleared.
    options.seed = h.seed;
    options.scene = h.scene;
    if (h.memoryMb > 0) options.memoryMb = h.memoryMb;
    else options.memoryMb.reset();
    source = options.replayPath;
    return ChooseFreshFolder(options, err);
}

// Never the player's saves: an explicit folder must hold none, else a new
// temporary one is made.
bool ReplaySession::ChooseFreshFolder(LaunchOptions& options, std::ostream& err) {
    std::error_code ec;
    if (!options.dataDir.empty()) {
        if (std::filesystem::exists(std::filesystem::path(options.dataDir) / SqlitePrefsStore::fileName, ec)) {
            err << "frontline: --replay plays in a fresh data folder, and " << Shown(options.dataDir)
                << " already holds saves\n";
            return false;
        }
        return true;
    }
    // mkdtemp replaces the six X characters in place, so pattern holds the name of the new folder
    // afterwards.
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "frontline-replay-XXXXXX").string();
    if (ec || !::mkdtemp(pattern.data())) {
        err << "frontline: cannot make a fresh data folder for the replay\n";
        return false;
    }
    options.dataDir = pattern;
    err << "frontline: replaying in the fresh data folder " << Shown(pattern) << "\n";
    return true;
}

// Puts the recorded keys into the open store. The recording took them just before its start scene,
// so this has to run before that scene is built.
void ReplaySession::StoreOpened() {
    if (!file) return;
    const ReplayHeader& h = file->header();
    {
        PlayerPrefs::Transaction keys;
        for (const auto& [key, value] : h.store) {
            if (const auto* i = std::get_if<std::int32_t>(&value)) PlayerPrefs::SetInt(key, *i);
            else if (const auto* f = std::get_if<float>(&value)) PlayerPrefs::SetFloat(key, *f);
            else PlayerPrefs::SetString(key, std::get<std::string>(value));
        }
    }
    // The wall clock starts where the recording's did (daily rules, stamps).
    Clock::SetOffset(std::chrono::milliseconds(0));
    // The offset is zeroed first so that UtcNow gives the machine's own time. If the recording
    // began at 1,000,000 ms and it is now 5,000,000 ms, the offset becomes -4,000,000 ms and the
    // clock reads 1,000,000 again.
    Clock::SetOffset(std::chrono::milliseconds(h.startUnixMs - Clock::UtcNow().ToUnixMilliseconds()));
}

void ReplaySession::InstallRecordedAdsService() {
    if (!file) return;
    if (file->header().headless) AdsSdk::Install(std::make_shared<ScriptedAdsSdk>());
    else AdsSdk::Install(std::make_shared<SimulatedAdsSdk>(SimulatedAdsSdk::SettingsFrom(AdsConfig::LoadDefault())));
}

void ReplaySession::Attach() {
    // Both are null in a replay, so the input it plays is not recorded again.
    if (recorder || copy) {
        InputSystem::SetFrameTap(this);
        EventSystem::SetSimulatedClickObserver(&ReplaySession::OnClick, this);
    }
    if (file) InputSystem::SetReplaying(true);
}

void ReplaySession::OnInputFrame(float deltaTime, std::span<const InputEvent> events, std::string_view textPool) {
    if (recorder) recorder->OnInputFrame(deltaTime, events, textPool);
    if (copy) copy->OnInputFrame(deltaTime, events, textPool);
}

void ReplaySession::OnClick(void* self, Vector2 point) {
    auto* session = static_cast<ReplaySession*>(self);
    // Clicks a replay makes itself are not new input.
    if (session->recorder) session->recorder->NoteClick(point);
    if (session->copy) session->copy->NoteClick(point);
}

// Returns the path of the saved file, or an empty string when nothing was saved. The copy must
// hold its header by then, since without one the file could not be read back.
std::string ReplaySession::SaveCopy() {
    if (!copy || !headerWritten) return {};
    if (copy->stopped()) {
        Log::Warning("Replay: F9 kept no copy: this run's input outgrew " + std::to_string(copyLimitBytes >> 20) +
                     " MiB, and a replay must start at the run's start");
        return {};
    }
    // Back from the latest frame to the one 60 s of frames before it.
    const std::uint64_t frames = copy->frameCount();
    std::uint64_t watchFrom = frames;
    double seconds = 0.0;
    // Frames are numbered from 0, so stepping back first lands on the latest one. With 1000 frames
    // of 0.25 s, 60 s to cover and a ring long enough, the loop takes 240 steps and watchFrom
    // becomes 760. It stops sooner at the run's start or after lengthRing steps, because older
    // lengths have been overwritten.
    while (watchFrom > 0 && frames - watchFrom < lengthRing && seconds < watchSeconds) {
        --watchFrom;
        seconds += frameLengths[watchFrom % lengthRing];
    }
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(Application::persistentDataPath()) / "Replays";
    std::error_code ec;
    // A folder that cannot be made shows up below, when opening the file in it fails and the
    // reason is logged.
    fs::create_directories(folder, ec);
    const std::string stem = "Replay_" + Clock::Now().ToString("yyyyMMdd_HHmmss");
    fs::path path = folder / (stem + ".fcr");
    // Two presses within a second keep both copies.
    for (int n = 2; fs::exists(path, ec) && n < 100; ++n) path = folder / (stem + "_" + std::to_string(n) + ".fcr");
    std::string why;
    if (!copy->SaveCopy(path.string(), watchFrom, why)) {
        Log::Error("Replay: cannot write " + Shown(path.string()) + " (" + why + ")");
        return {};
    }
    Log::Info("Replay: saved " + Shown(path.string()) + ": the run from its start, " + std::to_string(frames) +
              " frames, to watch from frame " + std::to_string(watchFrom) + " (the last " +
              std::to_string(static_cast<int>(seconds + 0.5)) + " s); final state hash " + FinalStateHashText());
    return path.string();
}

bool ReplaySession::WaitsForServices(bool scriptedHeadless) const {
    return file ? file->header().waitsForServices : scriptedHeadless;
}

void ReplaySession::BeforeStartScene() {
    // BeforeFrame calls this each time, so headerWritten makes sure that the header goes out once,
    // ahead of the first frame record.
    if ((!recorder && !copy) || headerWritten) return;
    // A script's opening lines (set-pref) are in; what the start scene writes
    // while it builds is not, so a replay builds it from the same store.
    headerWritten = true;
    recordedHeader.startUnixMs = Clock::UtcNow().ToUnixMilliseconds();
    recordedHeader.store = PlayerPrefs::Snapshot();
    if (recorder) recorder->WriteHeader(recordedHeader);
    if (copy) copy->WriteHeader(recordedHeader);
}

// False ends a replay; a run that is not a replay gets true each time. In a replay dt is replaced
// by the recorded length, so the game steps as it did then.
bool ReplaySession::BeforeFrame(float& dt) {
    if (recorder || copy) {
        BeforeStartScene();
        // F9 in the frame that just ended: the copy ends with that frame.
        if (copy && Input::GetKeyDown(KeyCode::F9)) SaveCopy();
        if (recorder) recorder->BeginFrame(dt);
        if (copy) {
            // The count is the number of the frame about to begin, and BeginFrame raises it, so
            // the length has to be stored first.
            frameLengths[copy->frameCount() % lengthRing] = dt;
            copy->BeginFrame(dt);
        }
        return true;
    }
    if (!file) return true;
    PaceCatchUp();
    const bool more = file->NextFrame(frame);
    // Clicks after the last frame still ran in the recorded run.
    if (EventSystem* events = EventSystem::current())
        for (const Vector2& click : frame.clicks) events->SimulateClick(click);
    // Tested after the clicks, because NextFrame can return false and still have filled some in.
    if (!more) return false;
    for (const InputEvent& e : frame.events) {
        const std::string_view text = e.kind == InputEvent::Kind::Text
                                          ? std::string_view(frame.text).substr(e.textBegin, e.textLength)
                                          : std::string_view();
        InputSystem::PushRecorded(e, text);
    }
    dt = frame.deltaTime;
    ++played;
    return true;
}

// A replay marked to watch from a later frame runs the frames before it as
// fast as it can (no frame pacing), then at the pace the game asks for.
void ReplaySession::PaceCatchUp() {
    constexpr int unpaced = 100000;
    const auto watch = static_cast<long long>(file->watchFrom());
    // With watch at 100, frames 0 to 99 run unpaced, the call at 100 restores the wanted rate, and
    // later calls return here so that the game's own changes stand.
    if (watch == 0 || played > watch) return;
    const int now = Application::targetFrameRate();
    // The first call keeps the rate in force before catching up. Later ones pick up a rate the
    // game asked for meanwhile, which the next line would otherwise overwrite for good.
    if (now != unpaced) wantedFrameRate = now;  // what the game set since
    Application::SetTargetFrameRate(played < watch ? unpaced : wantedFrameRate);
}

// Detaches the hooks first, so no more input reaches the recorders, and drops the memory copy
// unsaved.
void ReplaySession::Finish(std::ostream& out) {
    InputSystem::SetFrameTap(nullptr);
    EventSystem::SetSimulatedClickObserver(nullptr, nullptr);
    copy.reset();
    if (recorder) {
        // A run that ended before its first frame still gets a header, with the start time and the
        // saved keys at their defaults, so that the file can be parsed.
        if (!headerWritten) recorder->WriteHeader(recordedHeader);
        const bool ok = recorder->Finish();
        out << "record: " << recorder->frameCount() << " frames " << (ok ? "written to " : "(incomplete) in ")
            << Shown(source) << "; final state hash " << FinalStateHashText() << "\n";
    }
    if (file) {
        InputSystem::SetReplaying(false);
        out << "replay: " << played << " of " << file->frameCount() << " frames played from " << Shown(source)
            << "; final state hash " << FinalStateHashText() << "\n";
    }
}

}  // namespace fc
