#pragma once

#include <array>
#include <chrono>
#include <cstdint>

namespace fc {

// Where a frame's time goes, for diagnostics (--stats, benchmarks). The
// engine fills it when one is attached (Engine::SetFrameProfile); nothing in
// the game reads it.
enum class FramePhase : std::uint8_t {
    Input,         // subsystems' OnFrameBegin (window events, input, UI events) and the main-thread queue
    FixedUpdate,   // pending Starts and FixedUpdate of the fixed steps
    PhysicsStep,   // subsystems' OnPhysicsStep and the physics world's other hooks
    Update,        // pending Starts and Update
    Routines,      // routines resumed after Update, delayed calls
    Animation,     // subsystems' hooks, each under the phase it names
    Navigation,
    Particles,
    Audio,
    OtherSubsystems,
    LateUpdate,
    Ui,
    Render,
    Present,       // the window's buffer swap and frame pacing
    EndOfFrame,    // end-of-frame routines, destroys
    SceneLoad,     // a scene load due at the end of the frame
    Count
};

// Exclusive seconds per phase for one frame. Phases nest (Enter inside
// Enter): the inner one's time is not counted in the outer one.
class FrameProfile {
public:
    static constexpr int phaseCount = static_cast<int>(FramePhase::Count);
    static const char* Name(FramePhase phase);

    // Zeroes the figures; the engine calls it at the start of each frame.
    void Reset();
    void Enter(FramePhase phase);
    void Leave();
    double seconds(FramePhase phase) const { return totals[static_cast<std::size_t>(phase)]; }

private:
    using Clock = std::chrono::steady_clock;
    static constexpr int maxDepth = 8;

    std::array<double, phaseCount> totals{};
    std::array<FramePhase, maxDepth> stack{};
    int depth = 0;
    int overflow = 0;
    Clock::time_point since;
};

// Enter on construction, Leave on destruction; does nothing without a profile.
class ProfileScope {
public:
    ProfileScope(FrameProfile* profile, FramePhase phase) : profile(profile) {
        if (profile) profile->Enter(phase);
    }
    ~ProfileScope() {
        if (profile) profile->Leave();
    }
    ProfileScope(const ProfileScope&) = delete;
    ProfileScope& operator=(const ProfileScope&) = delete;

private:
    FrameProfile* profile;
};

}  // namespace fc
