#include "CoreTestSupport.h"

#include "engine/core/FrameProfile.h"

#include <chrono>

namespace fc::test {
namespace {

using Clock = std::chrono::steady_clock;

// Busy for at least `seconds` of the steady clock.
void Spin(double seconds) {
    const auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    while (Clock::now() < until) {
    }
}

// A subsystem whose after-update hook takes a known time under a chosen phase.
class SlowSubsystem : public EngineSubsystem {
public:
    SlowSubsystem(FramePhase phase, double seconds) : phase(phase), seconds(seconds) {}
    FramePhase profilePhase() const override { return phase; }
    void OnAfterUpdate(float) override { Spin(seconds); }

private:
    FramePhase phase;
    double seconds;
};

TEST(FrameProfile, NestedPhasesCountOnlyTheirOwnTimeAndSplitTheWholeSpan) {
    FrameProfile profile;
    profile.Reset();
    const auto start = Clock::now();
    profile.Enter(FramePhase::Render);
    Spin(0.002);
    profile.Enter(FramePhase::Present);
    Spin(0.003);
    profile.Leave();
    profile.Leave();
    const double span = std::chrono::duration<double>(Clock::now() - start).count();
    const double render = profile.seconds(FramePhase::Render);
    const double present = profile.seconds(FramePhase::Present);
    EXPECT_GE(render, 0.002);
    EXPECT_GE(present, 0.003);
    EXPECT_LE(render + present, span);
    // The inner phase's time is not in the outer one.
    EXPECT_LT(render, span - 0.003);
}

TEST(FrameProfile, TooDeepNestingStaysInTheInnermostPhaseThatFitted) {
    FrameProfile profile;
    profile.Reset();
    for (int i = 0; i < 12; ++i) profile.Enter(i < 7 ? FramePhase::Update : FramePhase::Audio);
    Spin(0.001);
    for (int i = 0; i < 12; ++i) profile.Leave();
    EXPECT_GE(profile.seconds(FramePhase::Audio), 0.001);  // the 8th level
    profile.Leave();  // one too many: ignored
    profile.Reset();
    EXPECT_EQ(profile.seconds(FramePhase::Audio), 0.0);
}

class FrameProfileEngineTest : public CoreTest {};

TEST_F(FrameProfileEngineTest, EachPhaseOfAFrameIsTimedWhereItRan) {
    engine.AddSubsystem<SlowSubsystem>(FramePhase::Navigation, 0.002);
    Recorder* r = MakeRecorder("Busy");
    r->logFrames = false;
    r->onUpdate = [](Recorder&) { Spin(0.001); };
    FrameProfile profile;
    engine.SetFrameProfile(&profile);
    Frames(2);
    EXPECT_GE(profile.seconds(FramePhase::Navigation), 0.002);
    EXPECT_LT(profile.seconds(FramePhase::Navigation), 0.2) << "one frame's worth, not two";
    EXPECT_GE(profile.seconds(FramePhase::Update), 0.001);
    EXPECT_EQ(profile.seconds(FramePhase::Audio), 0.0);

    engine.SetFrameProfile(nullptr);
    profile.Reset();
    Frames(1);
    EXPECT_EQ(profile.seconds(FramePhase::Navigation), 0.0) << "detached: not filled";
}

TEST_F(FrameProfileEngineTest, ASceneLoadIsTimedApartFromTheRestOfTheEndOfFrame) {
    SceneManager::RegisterScene("Slow", [](Scene&) { Spin(0.03); });
    FrameProfile profile;
    engine.SetFrameProfile(&profile);
    SceneManager::LoadScene("Slow");
    Frames(1);
    EXPECT_GE(profile.seconds(FramePhase::SceneLoad), 0.03);
    // The rest of the end of the frame is tiny next to the load it no longer holds.
    EXPECT_LT(profile.seconds(FramePhase::EndOfFrame), profile.seconds(FramePhase::SceneLoad));
}

}  // namespace
}  // namespace fc::test
