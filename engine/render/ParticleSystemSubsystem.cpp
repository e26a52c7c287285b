/*
 * Keeps the list of enabled particle systems and steps each one once per frame, on scaled or
 * unscaled time as that system asks; the raw pointers are not owned, so a system must be removed
 * before it is destroyed.
 */
#include "engine/render/ParticleSystemSubsystem.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"

#include <algorithm>

namespace fc {

ParticleSystemSubsystem* ParticleSystemSubsystem::Get() {
    Engine* engine = Engine::Current();
    return engine ? engine->GetOrAddSubsystem<ParticleSystemSubsystem>() : nullptr;
}

void ParticleSystemSubsystem::Add(ParticleSystem* system) {
    // A system listed twice would be stepped twice a frame and run at double speed.
    if (std::find(enabledSystems.begin(), enabledSystems.end(), system) == enabledSystems.end()) {
        enabledSystems.push_back(system);
    }
}

void ParticleSystemSubsystem::Remove(ParticleSystem* system) { std::erase(enabledSystems, system); }

void ParticleSystemSubsystem::OnAfterUpdate(float) {
    // Index loop: stepping calls no game code, but stays safe if that changes.
    for (std::size_t i = 0; i < enabledSystems.size(); ++i) {
        ParticleSystem* ps = enabledSystems[i];
        ps->Step(ps->main.useUnscaledTime ? Time::unscaledDeltaTime : Time::deltaTime);
    }
}

}  // namespace fc
