#pragma once

#include "engine/core/EngineSubsystem.h"

namespace fc {

// Hands the queued input to Input at the start of every frame. Runs before
// every other subsystem so UI and game code see the same snapshot. Added by
// the window, the headless runner or the UI (GetOrAddSubsystem), never twice.
class InputSubsystem : public EngineSubsystem {
public:
    static constexpr int executionOrder = -1000;

    int order() const override { return executionOrder; }
    void OnFrameBegin() override;
    // A later engine starts from a clean slate.
    void OnShutdown() override;
};

}  // namespace fc
