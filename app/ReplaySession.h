#pragma once
#include "app/CommandLine.h"
#include "app/ReplayFile.h"

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace fc {

class ReplayRecorder;

// The host's side of --record and --replay. Recording taps the input feed and
// the scripted clicks and writes every frame; playing back reads a checked
// file, starts the run from its header in a fresh data folder and feeds its
// frames, the live input shut out. Both print the final state's hash.
//
// Every run that is not itself a replay also keeps its input in memory (the
// F9 copy): F9 in the window (or a script's `key F9`) writes it to
// "<data folder>/Replays/Replay_yyyyMMdd_HHmmss.fcr" as a replay from the
// run's start, marked to watch from 60 s before the press; the window's
// replay of it runs the frames before that as fast as it can.
class ReplaySession : public InputFrameTap {
public:
    // How much of the run F9's copy keeps in memory at most.
    static constexpr std::size_t copyLimitBytes = 32u << 20;
    static constexpr float watchSeconds = 60.0f;

    ReplaySession();
    ~ReplaySession() override;

    // Before anything of the run is set up. A replay refuses a bad file with
    // one line on `err`; false means exit 2. Adjusts the launch options (the
    // seed, the scene, the data folder) to the recorded run's.
    bool Prepare(LaunchOptions& options, std::ostream& err);
    // After the store is open: a replay writes the recorded keys and sets the
    // wall clock to the recorded start.
    void StoreOpened();
    // Before the game's default ads service: a replay brings the recorded
    // run's (the scripted stand-in of a headless run, even in the window).
    void InstallRecordedAdsService();
    // After the engine exists (it resets the input feed when it starts).
    void Attach();
    // Just before the start scene is built (before the first frame): a
    // recording takes the run's starting store and clock here.
    void BeforeStartScene();
    // Before each frame. A replay feeds its next frame and sets `dt`; false
    // after its last. A recording writes the frame's start.
    bool BeforeFrame(float& dt);
    // The run ends: closes the file and prints the final state's hash.
    void Finish(std::ostream& out);

    bool playing() const { return file != nullptr; }
    void OnInputFrame(float deltaTime, std::span<const InputEvent> events, std::string_view textPool) override;
    // F9's copy of the run so far, in the data folder; the file's path, or
    // empty (logged) when there is none to write.
    std::string SaveCopy();
    // Whether frames wait for the services' workers (a scripted headless
    // recording did, so its replay does).
    bool WaitsForServices(bool scriptedHeadless) const;

private:
    bool PrepareRecording(LaunchOptions& options, std::ostream& err);
    void DescribeRun(const LaunchOptions& options);
    void PaceCatchUp();
    bool PrepareReplay(LaunchOptions& options, std::ostream& err);
    bool ChooseFreshFolder(LaunchOptions& options, std::ostream& err);
    static void OnClick(void* self, Vector2 point);

    std::unique_ptr<ReplayRecorder> recorder;
    std::unique_ptr<ReplayRecorder> copy;  // F9's, in memory
    // The latest frames' lengths (a ring), to find where the last 60 s begin.
    static constexpr std::size_t lengthRing = 1u << 16;
    std::vector<float> frameLengths;
    int wantedFrameRate = 0;                // a replay's own pace while it catches up
    ReplayHeader recordedHeader;  // what a recording writes at its first frame
    bool headerWritten = false;
    std::unique_ptr<ReplayFile> file;
    ReplayFrame frame;
    long long played = 0;
    std::string source;
};

}  // namespace fc
