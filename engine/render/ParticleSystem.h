#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/platform/RandomGenerator.h"
#include "engine/render/Particle.h"
#include "engine/render/ParticleCurve.h"
#include "engine/render/ParticleGradient.h"
#include "engine/render/ParticleRange.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <vector>

namespace fc {

class Material;

enum class ParticleSystemSimulationSpace {
    Local,  // particles move with the system's transform
    World,  // particles stay where they were emitted
};
enum class ParticleSystemShapeType { Sphere, Hemisphere, Cone, Box };
enum class ParticleSystemStopBehavior { StopEmitting, StopEmittingAndClear };

// A CPU particle effect (muzzle flash, smoke, blast, sparks), simulated the
// same headless as on screen. Each particle moves on a closed-form path
// (start position + velocity x age + gravity x age^2 / 2) and its emission
// times are exact, so the state at a given time does not depend on how the
// time was cut into frames: Simulate(t) and stepping to t agree. The pool is
// sized once by main.maxParticles; no frame allocates.
//
// Emission: rateOverTime particles per second (the k-th at (k + 0.5) / rate
// seconds into the run), plus bursts at fixed times of each cycle.
// Randomness comes from its own generator, seeded at each new run by
// randomSeed, or from the global generator when useAutoRandomSeed is set.
class ParticleSystem : public Behaviour {
public:
    bool receivesContactCallbacks() const override { return false; }
    struct MainModule {
        float duration = 5.0f;  // seconds per cycle
        bool loop = true;
        float startDelay = 0.0f;
        ParticleRange<float> startLifetime = 5.0f;
        ParticleRange<float> startSpeed = 5.0f;
        ParticleRange<float> startSize = 1.0f;
        ParticleRange<float> startRotation = 0.0f;  // degrees
        ParticleRange<Color> startColor = Color::white;
        float gravityModifier = 0.0f;  // x the world's gravity (9.81 down)
        ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
        float simulationSpeed = 1.0f;
        int maxParticles = 1000;
        bool playOnAwake = true;  // plays each time the component becomes enabled
        bool useUnscaledTime = false;
    };

    struct Burst {
        float time = 0.0f;  // seconds into the cycle
        int count = 30;
        int cycles = 1;     // how many times it fires per cycle
        float repeatInterval = 0.01f;
    };

    struct EmissionModule {
        bool enabled = true;
        float rateOverTime = 10.0f;  // particles per second
        std::vector<Burst> bursts;   // set up front; not read per particle
    };

    struct ShapeModule {
        bool enabled = true;  // disabled: every particle starts at the centre, going along +Z
        ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
        float radius = 1.0f;
        float angle = 25.0f;  // cone half-angle, degrees
        Vector3 boxSize = Vector3::one;
        bool emitFromShell = false;  // sphere and hemisphere: on the surface, not inside
    };

    struct SizeOverLifetimeModule {
        bool enabled = false;
        ParticleCurve size;  // multiplies the start size
    };

    struct ColorOverLifetimeModule {
        bool enabled = false;
        ParticleGradient color;  // multiplies the start colour
    };

    struct RotationOverLifetimeModule {
        bool enabled = false;
        ParticleRange<float> angularVelocity = 45.0f;  // degrees per second
    };

    // What the renderer needs besides the particles.
    struct RenderModule {
        // Null: a soft round dot tinted by each particle's colour.
        std::shared_ptr<Material> material;
        bool additive = false;  // glows and flashes add light; smoke and dust blend
    };

    MainModule main;
    EmissionModule emission;
    ShapeModule shape;
    SizeOverLifetimeModule sizeOverLifetime;
    ColorOverLifetimeModule colorOverLifetime;
    RotationOverLifetimeModule rotationOverLifetime;
    RenderModule render;
    std::uint32_t randomSeed = 0;
    bool useAutoRandomSeed = true;

    // ---- playback (withChildren: the same on every ParticleSystem below this object) ----
    // Starts a new run when stopped, resumes when paused, nothing when playing.
    void Play(bool withChildren = true);
    // Ends emission; live particles finish their lives unless cleared.
    void Stop(bool withChildren = true,
              ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    // Freezes everything: no emission, no motion, until Play.
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    // Clear, then a new run from time 0.
    void Restart(bool withChildren = true);
    // Emits `count` particles now, whether or not the system plays.
    void Emit(int count);
    // Advances by `t` seconds at once; with restart, from a fresh run at time 0
    // (same seed rule as Play). Leaves the system paused, as a preview does.
    void Simulate(float t, bool withChildren = true, bool restart = true);

    bool isPlaying() const { return state == State::Playing; }
    bool isPaused() const { return state == State::Paused; }
    bool isStopped() const { return state == State::Stopped; }
    // Playing and inside the emission window (past startDelay; before the end of a one-off cycle).
    bool isEmitting() const;
    // Emitting, or some particle still alive.
    bool IsAlive() const { return isEmitting() || liveCount > 0; }
    int particleCount() const { return liveCount; }
    // Seconds into the current cycle (startDelay not counted).
    float time() const;

    // The live particles, oldest first, in world space. Valid until the next step.
    std::span<const Particle> particles() const { return {views.data(), static_cast<std::size_t>(liveCount)}; }

    // One frame of `deltaTime` seconds (scaled by main.simulationSpeed). The
    // ParticleSystemSubsystem calls it with the game's frame time; tests may too.
    void Step(float deltaTime);

    void OnEnable() override;
    void OnDisable() override;

private:
    enum class State { Stopped, Playing, Paused };

    // What stays fixed from a particle's birth; its pose is worked out from age.
    struct Launch {
        Vector3 origin;    // simulation space
        Vector3 velocity;  // simulation space
        double birth = 0.0;  // on `clock`
        float lifetime = 1.0f;
        float startSize = 1.0f;
        Color startColor = Color::white;
        float startRotation = 0.0f;
        float angularVelocity = 0.0f;
    };

    template <typename F> void ForSelfAndChildren(bool withChildren, F&& fn);
    void StartRun();
    void EnsureCapacity();
    void Advance(double seconds);
    void EmitBetween(double from, double to);  // emission-time window of this run
    void EmitAt(double birthClock, int count);
    void Spawn(double birthClock);
    void RemoveDead(double now);
    void RemoveAll();
    void UpdateViews();
    Vector3 Gravity() const;  // in simulation space

    std::vector<Launch> seeds;     // capacity main.maxParticles; [0, liveCount) live
    std::vector<Particle> views;
    int liveCount = 0;
    // The first death among the live ones; -infinity when unknown. Lets the
    // per-step (and the full-pool, per-emission) sweep for the dead skip the
    // scan when nobody can have died yet.
    double earliestDeath = -std::numeric_limits<double>::infinity();
    RandomGenerator rng;
    double clock = 0.0;     // simulation seconds since the component started
    double runStart = 0.0;  // clock at the current run's start
    double rateProgress = 0.0;  // particles owed by rateOverTime so far this run
    long long rateEmitted = 0;  // of those, emitted
    State state = State::Stopped;
    State stateBeforePause = State::Stopped;
    bool emitting = false;
    bool registered = false;
    int droppedReported = 0;
};

}  // namespace fc
