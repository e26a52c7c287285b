/*
 * Splits a frame's time among nested phases with a stack and one shared timestamp. Each accepted
 * Enter or Leave charges the time since that timestamp to the phase then on top, so no interval is
 * counted twice.
 */
#include "engine/core/FrameProfile.h"

namespace fc {

const char* FrameProfile::Name(FramePhase phase) {
    switch (phase) {
        case FramePhase::Input: return "input and events";
        case FramePhase::FixedUpdate: return "fixed update";
        case FramePhase::PhysicsStep: return "physics step";
        case FramePhase::Update: return "update";
        case FramePhase::Routines: return "routines and delayed calls";
        case FramePhase::Animation: return "animation";
        case FramePhase::Navigation: return "navigation";
        case FramePhase::Particles: return "particles";
        case FramePhase::Audio: return "audio";
        case FramePhase::OtherSubsystems: return "other subsystems";
        case FramePhase::LateUpdate: return "late update";
        case FramePhase::Ui: return "ui layout";
        case FramePhase::Render: return "render";
        case FramePhase::Present: return "present";
        case FramePhase::EndOfFrame: return "end of frame";
        case FramePhase::SceneLoad: return "scene load";
        case FramePhase::Count: break;
    }
    return "?";
}

void FrameProfile::Reset() {
    totals.fill(0.0);
    depth = 0;
    overflow = 0;
}

// Enter Update at 0 ms, Animation at 2, then Leave at 5 and at 6: Update gets 2 + 1 = 3 ms,
// Animation 3.
void FrameProfile::Enter(FramePhase phase) {
    if (depth == maxDepth) {
        ++overflow;  // too deep: stays in the innermost phase that fitted
        return;
    }
    const Clock::time_point now = Clock::now();
    if (depth > 0) totals[static_cast<std::size_t>(stack[depth - 1])] += std::chrono::duration<double>(now - since).count();
    stack[depth++] = phase;
    since = now;
}

void FrameProfile::Leave() {
    // Enters that did not fit are the innermost, so their Leaves use up this count before a
    // stacked phase is popped.
    if (overflow > 0) {
        --overflow;
        return;
    }
    // A Leave with no open phase, as after a Reset inside a scope, is ignored.
    if (depth == 0) return;
    const Clock::time_point now = Clock::now();
    totals[static_cast<std::size_t>(stack[depth - 1])] += std::chrono::duration<double>(now - since).count();
    --depth;
    since = now;
}

}  // namespace fc
