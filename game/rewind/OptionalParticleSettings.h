#pragma once

#include "game/rewind/RewindAbstract.h"

#include <utility>

namespace fc {

// A particle setting that a tracked object may or may not use: off until a
// setting is given.
struct OptionalParticleSettings {
    bool enabled = false;
    RewindAbstract::ParticlesSetting value;

    OptionalParticleSettings() = default;
    OptionalParticleSettings(RewindAbstract::ParticlesSetting setting) : enabled(true), value(std::move(setting)) {}

    bool Enabled() const { return enabled; }
    const RewindAbstract::ParticlesSetting& Value() const { return value; }
};

}  // namespace fc
