/*
 * Feeds made-up frame times to FrameStats and checks its steady figures, its scene change records
 * and its printed report. SceneLoaded opens a change and restarts a warm-up of warmUpFrames
 * frames; each recorded frame then counts either towards that change or, once the warm-up is over,
 * towards the steady figures. No real time is measured for the frames, so the expected numbers can
 * be worked out by hand.
 */
#include "app/FrameStats.h"

#include <gtest/gtest.h>

#include <sstream>

namespace fc {
namespace {

FrameStats::FrameSample Frame(double ms, std::uint64_t mainAllocations = 0, std::uint64_t otherAllocations = 0) {
    FrameStats::FrameSample sample;
    sample.milliseconds = ms;
    sample.mainThreadAllocations = mainAllocations;
    sample.otherThreadAllocations = otherAllocations;
    return sample;
}

void Repeat(FrameStats& stats, int count, const FrameStats::FrameSample& sample) {
    for (int i = 0; i < count; ++i) stats.Record(sample);
}

TEST(FrameStatsTest, SteadyFiguresLeaveEachLoadsWarmUpOut) {
    FrameStats stats;
    stats.SceneLoaded("Menu");
    Repeat(stats, FrameStats::warmUpFrames, Frame(50.0, 30));  // building, first uses: left out
    // Of the 100 steady frames, sorted, the first 90 take 1 ms, the next 9 take 10 ms and the last
    // takes 100 ms. So the 95th and 99th both fall in the 10 ms group, and only the 100th is the
    // slow one.
    Repeat(stats, 90, Frame(1.0, 0, 4));
    Repeat(stats, 9, Frame(10.0));
    stats.Record(Frame(100.0, 2));

    EXPECT_EQ(stats.frameCount(), FrameStats::warmUpFrames + 100);
    EXPECT_EQ(stats.steadyFrameCount(), 100);
    EXPECT_NEAR(stats.steadyMeanMilliseconds(), (90.0 + 90.0 + 100.0) / 100.0, 1e-9);
    // Percentiles below 1.0 may be about 2 % off (0.021 on 1 ms, 0.21 on 10 ms), while the largest
    // frame must be exact.
    EXPECT_NEAR(stats.steadyPercentileMilliseconds(0.5), 1.0, 0.021);
    EXPECT_NEAR(stats.steadyPercentileMilliseconds(0.95), 10.0, 0.21);
    EXPECT_NEAR(stats.steadyPercentileMilliseconds(0.99), 10.0, 0.21);
    EXPECT_DOUBLE_EQ(stats.steadyPercentileMilliseconds(1.0), 100.0);
    EXPECT_DOUBLE_EQ(stats.steadyMaxMilliseconds(), 100.0);
    // Two allocations in one frame of 100 give 0.02. The 4 per frame from other threads must not
    // show up here.
    EXPECT_NEAR(stats.steadyMainThreadAllocationsPerFrame(), 0.02, 1e-12) << "main thread only, warm-up left out";
    EXPECT_EQ(stats.steadyAllocatingFrameCount(), 1);
}

TEST(FrameStatsTest, EachSceneChangeReportsItsLongestFrameAndRestartsTheWarmUp) {
    FrameStats stats;
    stats.SceneLoaded("MainMenu");
    stats.Record(Frame(40.0));
    // With the 40 ms frame the scene has had warmUpFrames + 11 frames, which leaves 11 steady
    // ones.
    Repeat(stats, FrameStats::warmUpFrames + 10, Frame(2.0));
    EXPECT_EQ(stats.steadyFrameCount(), 11);

    // The load happens at the end of the frame that pays for it.
    stats.SceneLoaded("Campaign");
    stats.Record(Frame(300.0));
    stats.Record(Frame(60.0));
    // Two slow frames, warmUpFrames - 3 quick ones and the 80 ms frame make exactly warmUpFrames,
    // so the 80 ms frame is the last of the warm-up and the 3 ms frame the first steady one.
    Repeat(stats, FrameStats::warmUpFrames - 3, Frame(2.0));
    stats.Record(Frame(80.0));  // still warming up: the change's, not a steady frame
    EXPECT_EQ(stats.steadyFrameCount(), 11);
    stats.Record(Frame(3.0));
    EXPECT_EQ(stats.steadyFrameCount(), 12);

    ASSERT_EQ(stats.sceneChangeCount(), 2);
    EXPECT_DOUBLE_EQ(stats.sceneChangeLongestMilliseconds(0), 40.0);
    EXPECT_DOUBLE_EQ(stats.sceneChangeLongestMilliseconds(1), 300.0);
    EXPECT_DOUBLE_EQ(stats.steadyMaxMilliseconds(), 3.0);

    std::ostringstream out;
    stats.Print(out);
    EXPECT_NE(out.str().find("scene change (start) -> MainMenu: longest frame 40.000 ms (frame 1)"), std::string::npos)
        << out.str();
    // Frames are numbered from 1 over the whole run: 1 + 130 come before this load, so its first
    // frame is 132. The text therefore holds only while warmUpFrames is 120 and must change with
    // it.
    EXPECT_NE(out.str().find("scene change MainMenu -> Campaign: longest frame 300.000 ms (frame 132)"),
              std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("p95"), std::string::npos);
}

TEST(FrameStatsTest, TheLongestFrameOfAChangeSaysWhereItsTimeWent) {
    FrameStats stats;
    FrameProfile profile;
    profile.Reset();
    // The sample only points to the profile, so the profile has to outlive the Record call.
    profile.Enter(FramePhase::SceneLoad);
    profile.Leave();
    FrameStats::FrameSample sample = Frame(5.0);
    sample.profile = &profile;
    stats.SceneLoaded("Battle");
    stats.Record(sample);
    std::ostringstream out;
    stats.Print(out);
    EXPECT_NE(out.str().find("(start) -> Battle: longest frame 5.000 ms (frame 1): scene load"), std::string::npos)
        << out.str();
    // The single frame is still in the warm-up, which leaves no steady frame to report.
    EXPECT_NE(out.str().find("steady frames: none"), std::string::npos);
}

TEST(FrameStatsTest, OnlyTheFirstSceneChangesAreKept) {
    FrameStats stats;
    // Three loads more than there is room for: they are dropped from the list but still counted,
    // so the report can say how many are missing.
    for (int i = 0; i < FrameStats::maxSceneChanges + 3; ++i) {
        stats.SceneLoaded("Scene" + std::to_string(i));
        stats.Record(Frame(1.0 + i));
    }
    EXPECT_EQ(stats.sceneChangeCount(), FrameStats::maxSceneChanges);
    std::ostringstream out;
    stats.Print(out);
    EXPECT_NE(out.str().find("scene changes not reported: 3"), std::string::npos);
}

}  // namespace
}  // namespace fc
