/*
 * Simulates particles from their launch data: each one stores its birth time, lifetime, origin,
 * velocity and start look, and its present state is worked out from its age. Step and Simulate
 * both go through Advance, which emits the births due in the time span, moves the clock, removes
 * the dead and then refreshes the views from the survivors. Playback calls mostly change the state
 * and the run's start, while the clock keeps going across runs unless Simulate restarts it. The
 * first liveCount entries of seeds and views belong together, in spawn order.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/render/ParticleSystemSubsystem.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace fc {

namespace {

constexpr float gravity = 9.81f;
// Infinity compares later than any real time, so it can stand for "no event" in the minimum and
// ordering tests below.
constexpr double never = std::numeric_limits<double>::infinity();
// Burst firings gathered for one step; far more than any effect uses.
constexpr int maxBurstEventsPerStep = 64;

struct BurstEvent {
    double time;
    int count;
};

// Visits depth first, each system before those below it, and goes on through objects that have no
// particle system.
template <typename F>
void VisitDescendants(Transform* parent, F& fn) {
    for (int i = 0; i < parent->childCount(); ++i) {
        Transform* child = parent->GetChild(i);
        if (auto* ps = child->gameObject()->GetComponent<ParticleSystem>()) fn(*ps);
        VisitDescendants(child, fn);
    }
}

}  // namespace

template <typename F>
void ParticleSystem::ForSelfAndChildren(bool withChildren, F&& fn) {
    fn(*this);
    if (withChildren && transform()) VisitDescendants(transform(), fn);
}

// ---- lifecycle ----

void ParticleSystem::OnEnable() {
    if (ParticleSystemSubsystem* subsystem = ParticleSystemSubsystem::Get()) {
        subsystem->Add(this);
        // Remembers that Add happened, so OnDisable removes only what was added; the subsystem is
        // looked up again there because it may be null by then.
        registered = true;
    }
    if (main.playOnAwake) {
        state = State::Stopped;
        StartRun();
    }
}

void ParticleSystem::OnDisable() {
    if (registered) {
        if (ParticleSystemSubsystem* subsystem = ParticleSystemSubsystem::Get()) subsystem->Remove(this);
        registered = false;
    }
    // A hidden effect does not linger: it starts clean when shown again.
    RemoveAll();
    emitting = false;
    state = State::Stopped;
}

// ---- playback ----

void ParticleSystem::StartRun() {
    EnsureCapacity();
    rng.InitState(useAutoRandomSeed ? Random::global().NextUInt() : randomSeed);
    // Particles of an earlier run stay alive, as only the run's start and its emission counters
    // are reset. Callers that want an empty system call RemoveAll first.
    runStart = clock;
    rateProgress = 0.0;
    rateEmitted = 0;
    emitting = true;
    state = State::Playing;
}

void ParticleSystem::Play(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& ps) {
        if (ps.state == State::Playing) return;
        // A run paused while playing goes on where it was, with its seed and progress; one paused
        // while stopped begins a new run.
        if (ps.state == State::Paused && ps.stateBeforePause == State::Playing) {
            ps.state = State::Playing;
            return;
        }
        ps.StartRun();
    });
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    ForSelfAndChildren(withChildren, [behavior](ParticleSystem& ps) {
        // Live particles are kept and still age, since Step skips only the paused state.
        ps.emitting = false;
        ps.state = State::Stopped;
        if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) ps.RemoveAll();
    });
}

void ParticleSystem::Pause(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& ps) {
        // A second pause must not store Paused as the state to return to, or the earlier one would
        // be lost.
        if (ps.state == State::Paused) return;
        ps.stateBeforePause = ps.state;
        ps.state = State::Paused;
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& ps) { ps.RemoveAll(); });
}

void ParticleSystem::Restart(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& ps) {
        ps.RemoveAll();
        ps.StartRun();
    });
}

void ParticleSystem::Emit(int count) {
    if (count <= 0) return;
    EnsureCapacity();
    // Births happen at the current clock whatever the playback state, and the views are refreshed
    // at once so the new particles show before the next step.
    EmitAt(clock, count);
    UpdateViews();
}

void ParticleSystem::Simulate(float t, bool withChildren, bool restart) {
    ForSelfAndChildren(withChildren, [t, restart](ParticleSystem& ps) {
        if (restart) {
            // Old particles must go before the clock returns to 0, because their birth times
            // belong to the old clock.
            ps.RemoveAll();
            ps.clock = 0.0;
            ps.StartRun();
        } else if (ps.state == State::Paused) {
            // Advance emits only in the Playing state, so the state before the pause is put back
            // for the duration of the call.
            ps.state = ps.stateBeforePause;
        } else if (ps.state == State::Stopped && ps.liveCount == 0) {
            ps.StartRun();
        }
        ps.Advance(std::isfinite(t) ? std::max(0.0f, t) : 0.0f);
        // Leaves a running system frozen at the requested moment. If Advance ended the run, the
        // state is already Stopped and stays so.
        if (ps.state == State::Playing) {
            ps.stateBeforePause = State::Playing;
            ps.state = State::Paused;
        }
    });
}

bool ParticleSystem::isEmitting() const {
    return state == State::Playing && emitting && clock - runStart >= main.startDelay;
}

float ParticleSystem::time() const {
    const double elapsed = std::max(0.0, clock - runStart - main.startDelay);
    const double duration = std::max(main.duration, 1e-3f);
    // With a duration of 5 and 12 seconds elapsed, a looping system reads 2 and a single run reads
    // 5. The lower limit on duration keeps fmod from dividing by zero.
    return static_cast<float>(main.loop ? std::fmod(elapsed, duration) : std::min(elapsed, duration));
}

void ParticleSystem::Step(float deltaTime) {
    if (state == State::Paused) return;
    if (!std::isfinite(deltaTime) || deltaTime < 0.0f) deltaTime = 0.0f;
    // A negative speed counts as 0, so the clock never runs backwards here.
    Advance(static_cast<double>(deltaTime) * std::max(0.0f, main.simulationSpeed));
}

// ---- simulation ----

void ParticleSystem::EnsureCapacity() {
    if (main.maxParticles < 0) {
        Log::Warning("ParticleSystem on '" + name() + "': maxParticles below 0; using 0");
        main.maxParticles = 0;
    }
    const auto capacity = static_cast<std::size_t>(main.maxParticles);
    if (seeds.size() == capacity) return;
    // Only a change of maxParticles lands here, never a normal frame.
    seeds.resize(capacity);
    views.resize(capacity);
    // Shrinking cuts the end of the array, which holds the particles spawned last.
    liveCount = std::min(liveCount, main.maxParticles);
    earliestDeath = -std::numeric_limits<double>::infinity();  // some may have gone: look again
}

void ParticleSystem::Advance(double seconds) {
    EnsureCapacity();
    const double t0 = clock;
    const double t1 = clock + seconds;
    const double duration = std::max(main.duration, 1e-3f);
    if (state == State::Playing && emitting) {
        const double runStartsEmitting = runStart + std::max(0.0f, main.startDelay);
        // e0 and e1 are seconds since emission began, after the delay. With a delay of 1, a step
        // from 0.75 to 1.25 into the run gives 0 to 0.25.
        double e0 = std::max(0.0, t0 - runStartsEmitting);
        double e1 = t1 - runStartsEmitting;
        if (!main.loop) e1 = std::min(e1, duration);
        if (emission.enabled && e1 > e0) EmitBetween(e0, e1);
        // Tested after EmitBetween, so the step that reaches the end still emits its last part.
        if (!main.loop && t1 - runStartsEmitting >= duration) emitting = false;
    }
    clock = t1;
    // Runs after emission, so a particle that was born and died within one long step is removed
    // before the views are built.
    RemoveDead(clock);
    // A finished run counts as playing until its last particle is gone.
    if (state == State::Playing && !emitting && liveCount == 0) state = State::Stopped;
    UpdateViews();
}

void ParticleSystem::EmitBetween(double e0, double e1) {
    const double emitStart = runStart + std::max(0.0f, main.startDelay);
    const double duration = std::max(main.duration, 1e-3f);

    // Burst firings inside [e0, e1), in time order.
    std::array<BurstEvent, maxBurstEventsPerStep> events;
    int eventCount = 0;
    // With a duration of 2, the span 3.5 to 4.5 touches cycles 1 and 2. A burst at 0.25 then falls
    // at 2.25, which is skipped, and at 4.25, which fires.
    const long long firstCycle = main.loop ? static_cast<long long>(std::floor(e0 / duration)) : 0;
    const long long lastCycle = main.loop ? static_cast<long long>(std::floor(e1 / duration)) : 0;
    for (long long c = firstCycle; c <= lastCycle; ++c) {
        for (const Burst& b : emission.bursts) {
            for (int i = 0; i < std::max(1, b.cycles); ++i) {
                const double inCycle = b.time + i * static_cast<double>(std::max(0.0f, b.repeatInterval));
                // Repeats never run past the end of their cycle; the next cycle starts the burst
                // over.
                if (inCycle < 0.0 || inCycle >= duration) break;
                const double at = c * duration + inCycle;
                // The start is included and the end is not, so a burst right on the border of two
                // steps fires once.
                if (at < e0 || at >= e1) continue;
                if (eventCount == maxBurstEventsPerStep) {
                    Log::Warning("ParticleSystem on '" + name() + "': too many bursts in one step; some skipped");
                    break;
                }
                events[eventCount++] = {at, b.count};
            }
        }
    }
    // Bursts were gathered by cycle and list position, but the merge below needs them by time.
    std::sort(events.begin(), events.begin() + eventCount,
              [](const BurstEvent& a, const BurstEvent& b) { return a.time < b.time; });

    // Rate emission: the k-th particle when the owed count passes k + 0.5.
    const double rate = std::isfinite(emission.rateOverTime) ? std::max(0.0f, emission.rateOverTime) : 0.0;
    const double owedAtStart = rateProgress;
    const double owedAtEnd = owedAtStart + rate * (e1 - e0);
    int nextBurst = 0;
    for (;;) {
        const double k = static_cast<double>(rateEmitted);
        // At rate 10 from a fresh start, a step of 0.1 owes 1 particle: k = 0 is born at e0 +
        // 0.05, and k = 1 waits because 1.5 is not below 1. Carrying both counters over keeps the
        // spacing even across steps.
        const double rateTime = (rate > 0.0 && k + 0.5 < owedAtEnd) ? e0 + (k + 0.5 - owedAtStart) / rate : never;
        const double burstTime = nextBurst < eventCount ? events[nextBurst].time : never;
        if (rateTime == never && burstTime == never) break;
        // On a tie the burst goes first. Births are emitted in time order, which EmitAt needs when
        // it clears out the dead at each birth.
        if (burstTime <= rateTime) {
            EmitAt(emitStart + burstTime, events[nextBurst].count);
            ++nextBurst;
        } else {
            EmitAt(emitStart + rateTime, 1);
            // Counted even if the cap refused the particle, so no backlog bursts out once there is
            // room.
            ++rateEmitted;
        }
    }
    rateProgress = owedAtEnd;
}

void ParticleSystem::EmitAt(double birthClock, int count) {
    const int capacity = static_cast<int>(seeds.size());
    for (int j = 0; j < count; ++j) {
        // Only when full: drop those already dead at this birth, so the cap
        // holds exactly as if every frame were infinitely short.
        if (liveCount == capacity) RemoveDead(birthClock);
        if (liveCount == capacity) {
            // The counter limits the message to the first drop, and the return gives up the rest
            // of this count.
            if (droppedReported++ == 0) {
                Log::Info("ParticleSystem on '" + name() + "': maxParticles (" + std::to_string(capacity) +
                          ") reached; extra particles are not emitted");
            }
            return;
        }
        Spawn(birthClock);
    }
}

void ParticleSystem::Spawn(double birthClock) {
    Launch& s = seeds[static_cast<std::size_t>(liveCount++)];
    // A fixed number of draws in a fixed order, so one particle's settings
    // never shift the random numbers of the next.
    s.birth = birthClock;
    // The minimum keeps the lifetime above zero, as UpdateViews divides by it.
    s.lifetime = std::max(1e-4f, main.startLifetime.At(rng.value()));
    earliestDeath = std::min(earliestDeath, s.birth + s.lifetime);
    const float speed = main.startSpeed.At(rng.value());
    s.startSize = main.startSize.At(rng.value());
    s.startRotation = main.startRotation.At(rng.value());
    s.startColor = main.startColor.At(rng.value());
    // Drawn even when the module is off, so switching it leaves the later draws unchanged. The
    // same holds for u1 to u3 and the shape.
    const float spin = rotationOverLifetime.angularVelocity.At(rng.value());
    s.angularVelocity = rotationOverLifetime.enabled ? spin : 0.0f;
    const float u1 = rng.value(), u2 = rng.value(), u3 = rng.value();

    Vector3 position;
    Vector3 direction = Vector3::forward;
    if (shape.enabled) {
        const float radius = std::max(0.0f, shape.radius);
        switch (shape.shapeType) {
            case ParticleSystemShapeType::Sphere:
            case ParticleSystemShapeType::Hemisphere: {
                // Uniform direction from two draws (z and azimuth).
                const float z = 1.0f - 2.0f * u1;
                // The maximum guards the root against a slightly negative value from rounding. For
                // u1 = 0.5, z is 0 and the ring has radius 1, the equator.
                const float ring = std::sqrt(std::max(0.0f, 1.0f - z * z));
                const float azimuth = 2.0f * Mathf::PI * u2;
                direction = {ring * std::cos(azimuth), ring * std::sin(azimuth), z};
                if (shape.shapeType == ParticleSystemShapeType::Hemisphere) direction.z = std::fabs(direction.z);
                // The cube root spreads points evenly by volume: u3 = 0.125 gives half the radius,
                // and that inner ball holds an eighth of the volume.
                position = direction * (shape.emitFromShell ? radius : radius * std::cbrt(u3));
                break;
            }
            case ParticleSystemShapeType::Cone: {
                const float angle = std::clamp(shape.angle, 0.0f, 90.0f) * Mathf::Deg2Rad;
                const float azimuth = 2.0f * Mathf::PI * u1;
                const Vector3 spoke(std::cos(azimuth), std::sin(azimuth), 0.0f);
                float tilt;
                if (radius > 1e-5f) {
                    // Points further out on the base lean further out, as from a nozzle.
                    const float f = std::sqrt(u2);
                    position = spoke * (f * radius);
                    tilt = angle * f;
                } else {
                    // With a point-like base the direction is spread evenly over the spherical
                    // cap, from tilt 0 at u2 = 0 to the full angle at u2 = 1.
                    tilt = std::acos(1.0f - u2 * (1.0f - std::cos(angle)));
                }
                direction = spoke * std::sin(tilt) + Vector3::forward * std::cos(tilt);
                break;
            }
            case ParticleSystemShapeType::Box:
                // Centred on the origin, reaching half the box size each way; the direction stays
                // forward.
                position = {(u1 - 0.5f) * shape.boxSize.x, (u2 - 0.5f) * shape.boxSize.y,
                            (u3 - 0.5f) * shape.boxSize.z};
                break;
        }
    }
    // World space fixes the launch with the transform at birth, so moving the object later leaves
    // it alone. Local launches are carried by the transform in UpdateViews.
    if (main.simulationSpace == ParticleSystemSimulationSpace::World) {
        const Transform* t = transform();
        s.origin = t->TransformPoint(position);
        s.velocity = t->TransformDirection(direction) * speed;
    } else {
        s.origin = position;
        s.velocity = direction * speed;
    }
}

void ParticleSystem::RemoveAll() {
    liveCount = 0;
    earliestDeath = never;
}

void ParticleSystem::RemoveDead(double now) {
    if (now < earliestDeath) return;
    // Stable: the live ones keep their birth order, whatever the frame lengths.
    int kept = 0;
    double next = never;
    for (int i = 0; i < liveCount; ++i) {
        const Launch& s = seeds[i];
        const double death = s.birth + s.lifetime;  // the same sum as earliestDeath, so both agree
        if (now < death) {
            next = std::min(next, death);
            // kept never passes i, so only slots already looked at are overwritten.
            if (kept != i) seeds[kept] = s;
            ++kept;
        }
    }
    liveCount = kept;
    earliestDeath = next;
}

Vector3 ParticleSystem::Gravity() const {
    const Vector3 world(0.0f, -gravity * main.gravityModifier, 0.0f);
    if (main.simulationSpace == ParticleSystemSimulationSpace::World || main.gravityModifier == 0.0f) return world;
    // Turns world down into the object's frame, because UpdateViews applies the transform after
    // adding gravity.
    return transform()->InverseTransformDirection(world);
}

void ParticleSystem::UpdateViews() {
    if (liveCount == 0) return;
    const Vector3 g = Gravity();
    const bool local = main.simulationSpace == ParticleSystemSimulationSpace::Local;
    const Matrix4x4& toWorld = transform()->localToWorldMatrix();
    for (int i = 0; i < liveCount; ++i) {
        const Launch& s = seeds[i];
        const float age = static_cast<float>(clock - s.birth);
        const float life = std::clamp(age / s.lifetime, 0.0f, 1.0f);
        // Computed from the launch rather than added up per frame, so frame length brings no
        // drift. After 2 seconds at 10 upwards under normal gravity, the height is 20 - 19.62 =
        // 0.38.
        const Vector3 p = s.origin + s.velocity * age + g * (0.5f * age * age);
        Particle& v = views[i];
        v.position = local ? toWorld.MultiplyPoint3x4(p) : p;
        v.size = s.startSize * (sizeOverLifetime.enabled ? sizeOverLifetime.size.Evaluate(life) : 1.0f);
        v.color = colorOverLifetime.enabled ? s.startColor * colorOverLifetime.color.Evaluate(life) : s.startColor;
        v.rotation = s.startRotation + s.angularVelocity * age;
    }
}

}  // namespace fc
