/*
 * Measures frames and prints a summary of their times, heap allocations and engine phases.
 * FrameBegin and FrameEnd bracket a frame and pass the differences to Record, which adds each
 * frame to the overall totals and then either to the warm-up of a scene change or to the steady
 * figures. SceneLoaded merely leaves a note, which the next Record takes up, so the frame that
 * loaded a scene counts as the first of its warm-up. Print reads the collected figures and changes
 * none of them.
 */
#include "app/FrameStats.h"

#include "engine/core/AllocationStats.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iomanip>
#include <ostream>

namespace fc {
namespace {

// Bucket k of the frame-time histogram ends at firstEdge x ratio^k ms.
constexpr double firstEdgeMs = 0.001;
// Each edge lies 2 % above the last, so a percentile read from an edge is at most about 2 % too
// high between the first and last buckets.
constexpr double bucketRatio = 1.02;

template <std::size_t N>
void CopyName(std::array<char, N>& to, std::string_view from) {
    // A longer name is cut to N - 1 characters to leave room for the terminator, which NameOf
    // needs to find the end.
    const std::size_t n = std::min(from.size(), N - 1);
    std::memcpy(to.data(), from.data(), n);
    to[n] = '\0';
}

template <std::size_t N>
std::string_view NameOf(const std::array<char, N>& name) {
    return std::string_view(name.data());
}

double Ms(double seconds) { return seconds * 1000.0; }

}  // namespace

FrameStats::FrameStats() = default;

void FrameStats::Attach(Engine& e) {
    engine = &e;
    // The engine gets a pointer into this object and the listener below captures this, so the
    // object must neither move nor go away while they are in use.
    engine->SetFrameProfile(&profile);
    loadListener = SceneManager::sceneLoaded.AddListener([this](Scene& scene, LoadSceneMode) { SceneLoaded(scene.name()); });
}

void FrameStats::StartupStep(const char* name) {
    // A hostStart that was never set still holds the clock's epoch, and times counted from it
    // would mean nothing. Steps beyond the table's size are dropped.
    if (startupStepCount == maxStartupSteps || hostStart == Clock::time_point()) return;
    startupSteps[std::size_t(startupStepCount++)] = {
        name, std::chrono::duration<double, std::milli>(Clock::now() - hostStart).count()};
}

void FrameStats::FrameBegin() {
    // These are starting readings that FrameEnd subtracts, so the two calls must come in pairs
    // around each frame.
    frameStart = Clock::now();
    mainAtStart = AllocationStats::mainThreadAllocations();
    otherAtStart = AllocationStats::otherThreadAllocations();
}

void FrameStats::FrameEnd() {
    FrameSample sample;
    // The clock is read before the rest, to keep this bookkeeping out of the measured time.
    sample.milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - frameStart).count();
    sample.mainThreadAllocations = AllocationStats::mainThreadAllocations() - mainAtStart;
    sample.otherThreadAllocations = AllocationStats::otherThreadAllocations() - otherAtStart;
    sample.profile = engine ? &profile : nullptr;
    // Must come before Record, which raises frames and would make this test fail for the first
    // frame.
    if (frames == 0 && hostStart != Clock::time_point())
        firstFrameEndMs = std::chrono::duration<double, std::milli>(Clock::now() - hostStart).count();
    Record(sample);
}

void FrameStats::SceneLoaded(std::string_view sceneName) {
    // The name is copied because the view may not outlive the call. A second load before the next
    // Record overwrites the first, so only the last is reported.
    loadPending = true;
    CopyName(pendingScene, sceneName);
}

int FrameStats::BucketOf(double ms) {
    // Written as a negation so that NaN lands in bucket 0 along with the shortest times.
    if (!(ms > firstEdgeMs)) return 0;
    // Finds the first bucket whose upper edge reaches ms. Before the clamp, 16 ms gives 488.8 and
    // so k = 489, with an edge near 16.05 ms. Times past the last edge go into the last bucket.
    const int k = static_cast<int>(std::ceil(std::log(ms / firstEdgeMs) / std::log(bucketRatio)));
    return std::clamp(k, 0, histogramBuckets - 1);
}

double FrameStats::BucketUpperEdge(int bucket) { return firstEdgeMs * std::pow(bucketRatio, bucket); }

void FrameStats::Record(const FrameSample& frame) {
    if (loadPending) {
        loadPending = false;
        // Cleared first: if the table is full, the warm-up of the unrecorded change must not be
        // credited to the change before it.
        activeChange = -1;
        if (changeCount < maxSceneChanges) {
            activeChange = changeCount++;
            SceneChange& change = changes[std::size_t(activeChange)];
            change = SceneChange();
            // currentScene still names the old scene here; it is replaced further down. Before the
            // first load it may be empty, which is printed as "(start)".
            change.from = currentScene;
            change.to = pendingScene;
            // frames is raised further down, so this frame's own number is one more.
            change.firstFrame = frames + 1;
        } else {
            ++sceneChangesDropped;
        }
        currentScene = pendingScene;
        framesSinceLoad = 0;
    }
    ++frames;
    all.frames += 1;
    all.totalMs += frame.milliseconds;
    all.maxMs = std::max(all.maxMs, frame.milliseconds);
    otherAllocations += frame.otherThreadAllocations;

    // Warm-up frames leave the function inside this block. They are already part of the overall
    // totals but never reach the steady figures.
    if (framesSinceLoad < warmUpFrames) {
        ++framesSinceLoad;
        if (activeChange < 0) return;  // before the first load, or not kept
        SceneChange& change = changes[std::size_t(activeChange)];
        // Frame numbers start at 1, so 0 means that none has been noted yet and the first frame is
        // taken even if it measured 0 ms.
        if (frame.milliseconds > change.longestMs || change.longestFrame == 0) {
            change.longestMs = frame.milliseconds;
            change.longestFrame = frames;
            change.hasProfile = frame.profile != nullptr;
            for (int p = 0; p < FrameProfile::phaseCount && frame.profile; ++p)
                change.longestPhases[std::size_t(p)] = frame.profile->seconds(static_cast<FramePhase>(p));
        }
        return;
    }
    steady.frames += 1;
    steady.totalMs += frame.milliseconds;
    steady.maxMs = std::max(steady.maxMs, frame.milliseconds);
    ++steadyHistogram[std::size_t(BucketOf(frame.milliseconds))];
    steadyMainAllocations += frame.mainThreadAllocations;
    if (frame.mainThreadAllocations > 0) {
        ++steadyAllocatingFrames;
        steadyMostInOneFrame = std::max(steadyMostInOneFrame, frame.mainThreadAllocations);
    }
    if (frame.profile) {
        steadyHasProfile = true;
        for (int p = 0; p < FrameProfile::phaseCount; ++p) {
            const double s = frame.profile->seconds(static_cast<FramePhase>(p));
            steadyPhaseTotal[std::size_t(p)] += s;
            steadyPhaseMax[std::size_t(p)] = std::max(steadyPhaseMax[std::size_t(p)], s);
        }
    }
}

double FrameStats::steadyMeanMilliseconds() const {
    return steady.frames > 0 ? steady.totalMs / static_cast<double>(steady.frames) : 0.0;
}

double FrameStats::steadyPercentileMilliseconds(double fraction) const {
    if (steady.frames == 0) return 0.0;
    // The rank of the frame looked for: with 200 steady frames, 0.95 asks for the 190th shortest,
    // and the loop adds up buckets until it has passed that many.
    const double wanted = std::ceil(std::clamp(fraction, 0.0, 1.0) * static_cast<double>(steady.frames));
    double seen = 0;
    for (int b = 0; b < histogramBuckets; ++b) {
        seen += steadyHistogram[std::size_t(b)];
        // A fraction of 0 makes wanted 0, which an empty first bucket would satisfy, hence the
        // test that something was seen. An edge can lie above the longest frame in its bucket, so
        // the result is held to the real maximum.
        if (seen >= wanted && seen > 0) return std::min(BucketUpperEdge(b), steady.maxMs);
    }
    return steady.maxMs;
}

double FrameStats::steadyMainThreadAllocationsPerFrame() const {
    return steady.frames > 0 ? static_cast<double>(steadyMainAllocations) / static_cast<double>(steady.frames) : 0.0;
}

void FrameStats::Print(std::ostream& out) const {
    // fixed and the precision stay set on a stream, so the caller's settings are saved here and
    // put back after printing.
    const std::ios_base::fmtflags flags = out.flags();
    const std::streamsize precision = out.precision();
    out << std::fixed << std::setprecision(3);
    PrintFigures(out);
    out.flags(flags);
    out.precision(precision);
}

void FrameStats::PrintFigures(std::ostream& out) const {
    if (!renderer.empty()) out << "renderer: " << renderer << "\n";
    // A value below 0 marks a time that was not measured.
    if (firstFrameEndMs >= 0) {
        out << "start-up: " << firstFrameEndMs << " ms from the host's start to the end of the first frame";
        if (startSceneMs >= 0) out << " (the start scene built in " << startSceneMs << " ms before it)";
        out << "\n";
        for (int i = 0; i < startupStepCount; ++i)
            out << "  " << startupSteps[std::size_t(i)].first << " at " << startupSteps[std::size_t(i)].second << " ms\n";
    }
    out << "frames: " << frames << " (" << steady.frames << " steady: " << warmUpFrames
        << " frames of warm-up after each scene load are left out)\n";
    if (all.frames > 0) {
        out << "frame time, every frame: mean " << all.totalMs / static_cast<double>(all.frames) << " ms, max "
            << all.maxMs << " ms\n";
    }
    if (steady.frames > 0) {
        out << "frame time, steady: mean " << steadyMeanMilliseconds() << " ms, p95 "
            << steadyPercentileMilliseconds(0.95) << " ms, p99 " << steadyPercentileMilliseconds(0.99) << " ms, max "
            << steady.maxMs << " ms\n";
        out << "heap allocations per steady frame, main thread: " << steadyMainThreadAllocationsPerFrame() << " ("
            << steadyAllocatingFrames << " of " << steady.frames << " steady frames allocated, at most "
            << steadyMostInOneFrame << " in one)\n";
    } else {
        out << "steady frames: none (run longer than " << warmUpFrames << " frames after the last scene load)\n";
    }
    // The first number adds up differences taken within frames. The second is the raw counter,
    // which also covers allocations made between frames and before the first one.
    out << "heap allocations on other threads (workers, audio): " << otherAllocations << " during frames, "
        << AllocationStats::otherThreadAllocations() << " since counting began\n";
    PrintSceneChanges(out);
    PrintProfile(out);
}

void FrameStats::PrintSceneChanges(std::ostream& out) const {
    for (int i = 0; i < changeCount; ++i) {
        const SceneChange& c = changes[std::size_t(i)];
        const std::string_view from = NameOf(c.from);
        out << "scene change " << (from.empty() ? std::string_view("(start)") : from) << " -> " << NameOf(c.to)
            << ": longest frame " << c.longestMs << " ms (frame " << c.longestFrame << ")";
        if (c.hasProfile) {
            // The three phases that took most of that frame.
            std::array<int, FrameProfile::phaseCount> order{};
            for (int p = 0; p < FrameProfile::phaseCount; ++p) order[std::size_t(p)] = p;
            // Sorts phase numbers instead of the times, so that each time can still be matched to
            // its name.
            std::sort(order.begin(), order.end(), [&c](int a, int b) {
                return c.longestPhases[std::size_t(a)] > c.longestPhases[std::size_t(b)];
            });
            out << ":";
            for (int k = 0; k < 3; ++k) {
                const double s = c.longestPhases[std::size_t(order[std::size_t(k)])];
                // The times are in descending order, so after the first zero there is nothing left
                // to show.
                if (s <= 0.0) break;
                out << (k ? ", " : " ") << FrameProfile::Name(static_cast<FramePhase>(order[std::size_t(k)])) << " "
                    << Ms(s) << " ms";
            }
        }
        out << "\n";
    }
    if (sceneChangesDropped > 0) out << "scene changes not reported: " << sceneChangesDropped << "\n";
}

void FrameStats::PrintProfile(std::ostream& out) const {
    if (!steadyHasProfile || steady.frames == 0) return;
    out << "profile of steady frames, ms:\n";
    // setw applies to the next item alone and is repeated for each column, while left and right
    // stay in force until changed.
    out << "  " << std::left << std::setw(28) << "phase" << std::right << std::setw(10) << "mean" << std::setw(10)
        << "max" << "\n";
    for (int p = 0; p < FrameProfile::phaseCount; ++p) {
        // Leaves out phases that took no time in any steady frame. The mean of the others is over
        // all steady frames, including those in which the phase did not run.
        if (steadyPhaseMax[std::size_t(p)] <= 0.0) continue;
        out << "  " << std::left << std::setw(28) << FrameProfile::Name(static_cast<FramePhase>(p)) << std::right
            << std::setw(10) << Ms(steadyPhaseTotal[std::size_t(p)] / static_cast<double>(steady.frames))
            << std::setw(10) << Ms(steadyPhaseMax[std::size_t(p)]) << "\n";
    }
}

}  // namespace fc
