#pragma once

#include "engine/core/FrameProfile.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace fc {

class Engine;

// The figures --stats prints at exit. Every scene load (the start scene's
// too) restarts a warm-up of `warmUpFrames` frames: building a scene and the
// first uses of its caches allocate and take time by design. Frames after a
// warm-up are "steady": their time (mean, p95, p99, max), their main-thread
// heap allocations and their per-phase profile are what the run is judged
// by. Each scene change reports its longest frame (the load's own frame and
// its warm-up) and where that frame's time went. Other threads' allocations
// (service workers, audio synthesis) are counted apart.
//
// The host brackets each Engine::Frame with FrameBegin / FrameEnd; Record is
// the measuring-free part, for tests. Nothing here allocates per frame.
class FrameStats {
public:
    static constexpr int warmUpFrames = 120;
    static constexpr int maxSceneChanges = 16;  // the first ones are kept

    struct FrameSample {
        double milliseconds = 0;
        std::uint64_t mainThreadAllocations = 0;
        std::uint64_t otherThreadAllocations = 0;
        const FrameProfile* profile = nullptr;  // may be null
    };

    FrameStats();

    // Profiles the engine's frames and watches its scene loads; call before
    // the start scene loads.
    void Attach(Engine& engine);
    // A line about the renderer in use, printed with the figures.
    void SetRendererDescription(std::string description) { renderer = std::move(description); }

    // Start-up: the host's start, and the time the start scene took to build
    // before the first frame; printed with the time to the first frame's end.
    void HostStarted() { hostStart = Clock::now(); }
    void StartSceneBuilt(double milliseconds) { startSceneMs = milliseconds; }
    // A step of the start-up done (the name must outlive the stats: a literal).
    void StartupStep(const char* name);

    void FrameBegin();
    void FrameEnd();

    // A scene finished loading; the next recorded frame starts its change
    // (a load at the end of a frame belongs to that frame: call before Record).
    void SceneLoaded(std::string_view sceneName);
    void Record(const FrameSample& frame);

    void Print(std::ostream& out) const;

    // ---- figures (tests read them) ----
    long long frameCount() const { return frames; }
    long long steadyFrameCount() const { return steady.frames; }
    double steadyMeanMilliseconds() const;
    // The smallest recorded bucket edge at or above the p-th fraction of steady frames (2 % resolution).
    double steadyPercentileMilliseconds(double fraction) const;
    double steadyMaxMilliseconds() const { return steady.maxMs; }
    double steadyMainThreadAllocationsPerFrame() const;
    // Steady frames that allocated at all: events (a service's answer) rather than every frame.
    long long steadyAllocatingFrameCount() const { return steadyAllocatingFrames; }
    int sceneChangeCount() const { return changeCount; }
    double sceneChangeLongestMilliseconds(int index) const { return changes[std::size_t(index)].longestMs; }

private:
    using Clock = std::chrono::steady_clock;
    static constexpr int histogramBuckets = 1024;
    static constexpr int nameLength = 40;

    struct Span {
        long long frames = 0;
        double totalMs = 0;
        double maxMs = 0;
    };
    struct SceneChange {
        std::array<char, nameLength> from{};
        std::array<char, nameLength> to{};
        long long firstFrame = 0;  // 1-based frame number
        long long longestFrame = 0;
        double longestMs = 0;
        std::array<double, FrameProfile::phaseCount> longestPhases{};
        bool hasProfile = false;
    };

    static int BucketOf(double milliseconds);
    static double BucketUpperEdge(int bucket);
    void PrintFigures(std::ostream& out) const;
    void PrintSceneChanges(std::ostream& out) const;
    void PrintProfile(std::ostream& out) const;

    Engine* engine = nullptr;
    FrameProfile profile;
    int loadListener = 0;
    std::string renderer;

    Clock::time_point hostStart;
    static constexpr int maxStartupSteps = 8;
    std::array<std::pair<const char*, double>, maxStartupSteps> startupSteps{};
    int startupStepCount = 0;
    double startSceneMs = -1;
    double firstFrameEndMs = -1;  // after the host's start
    Clock::time_point frameStart;
    std::uint64_t mainAtStart = 0;
    std::uint64_t otherAtStart = 0;

    long long frames = 0;
    Span all;
    Span steady;
    std::array<std::uint32_t, histogramBuckets> steadyHistogram{};
    std::uint64_t steadyMainAllocations = 0;
    long long steadyAllocatingFrames = 0;
    std::uint64_t steadyMostInOneFrame = 0;
    std::uint64_t otherAllocations = 0;
    std::array<double, FrameProfile::phaseCount> steadyPhaseTotal{};
    std::array<double, FrameProfile::phaseCount> steadyPhaseMax{};
    bool steadyHasProfile = false;

    int framesSinceLoad = 0;  // counts up to warmUpFrames
    bool loadPending = false;
    std::array<char, nameLength> currentScene{};
    std::array<char, nameLength> pendingScene{};
    std::array<SceneChange, maxSceneChanges> changes{};
    int changeCount = 0;
    int activeChange = -1;  // the change whose warm-up runs, if kept
    int sceneChangesDropped = 0;
};

}  // namespace fc
