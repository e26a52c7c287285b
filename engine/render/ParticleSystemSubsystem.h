#pragma once

#include "engine/core/EngineSubsystem.h"

#include <span>
#include <vector>

namespace fc {

class ParticleSystem;

// Steps every enabled ParticleSystem once per frame, after the updates
// (OnAfterUpdate), with the scaled frame time, or the real one for systems
// with main.useUnscaledTime. The renderer draws from systems().
class ParticleSystemSubsystem final : public EngineSubsystem {
public:
    FramePhase profilePhase() const override { return FramePhase::Particles; }
    // The live engine's subsystem (made on first use), or null without an engine.
    static ParticleSystemSubsystem* Get();

    std::span<ParticleSystem* const> systems() const { return enabledSystems; }

    void Add(ParticleSystem* system);
    void Remove(ParticleSystem* system);

    void OnAfterUpdate(float deltaTime) override;

private:
    std::vector<ParticleSystem*> enabledSystems;
};

}  // namespace fc
