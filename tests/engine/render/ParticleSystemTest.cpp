/*
 * Drives particle systems through emission, ageing, shapes, pausing and stopping, and compares the
 * live particles with values worked out by hand. The fixture's Make returns a quiet, fixed-seed
 * system; a test then sets its modules, calls Play and moves time on with Step, reading
 * particles() afterwards. Stepping by hand keeps the timing exact, and the tests of the subsystem
 * and of activation use Engine frames instead. Curves and gradients are also tested alone, without
 * an engine. Time::timeScale is global state, so the fixture resets it around each test.
 */
#include "engine/core/ActivationBatch.h"
#include "engine/core/AllocationStats.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/LogCapture.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemSubsystem.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace fc::test {
namespace {

// At a hundredth of a second, step counts read directly as time: 50 steps are 0.5 s.
constexpr float frame = 0.01f;

// Compares by index, so both systems must also hold their particles in the same order. A tolerance
// of 0 demands exact equality. Rotation gets ten times the slack because its values are in degrees
// and run much larger than the others. The size assertion leaves this helper alone, not the
// calling test.
void ExpectSameParticles(std::span<const Particle> a, std::span<const Particle> b, float tolerance) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_NEAR(a[i].position.x, b[i].position.x, tolerance) << i;
        EXPECT_NEAR(a[i].position.y, b[i].position.y, tolerance) << i;
        EXPECT_NEAR(a[i].position.z, b[i].position.z, tolerance) << i;
        EXPECT_NEAR(a[i].size, b[i].size, tolerance) << i;
        EXPECT_NEAR(a[i].color.g, b[i].color.g, tolerance) << i;
        EXPECT_NEAR(a[i].rotation, b[i].rotation, tolerance * 10) << i;
    }
}

class ParticleSystemTest : public ::testing::Test {
protected:
    ParticleSystemTest() { Time::timeScale = 1.0f; }
    // Reset here as well as in the constructor, because a test that sets the scale to 0 would
    // otherwise freeze time for whatever runs next in the process.
    ~ParticleSystemTest() override { Time::timeScale = 1.0f; }

    // A system that waits for Play, with a fixed seed and no emission of its own.
    ParticleSystem* Make(const std::string& name = "Fx", GameObject* parent = nullptr) {
        ActivationBatch batch;  // as a scene builder does: the fields are set before it wakes
        GameObject* go = GameObject::Create(name, parent);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->main.playOnAwake = false;
        ps->useAutoRandomSeed = false;
        ps->randomSeed = 1234;
        // With the rate at zero, the particles a test counts come from what that test adds itself.
        ps->emission.rateOverTime = 0.0f;
        return ps;
    }

    // Appends to the list, so repeated calls add further bursts. The time is in seconds from the
    // start of the cycle.
    void Burst(ParticleSystem& ps, int count, float at = 0.0f) { ps.emission.bursts.push_back({at, count}); }

    static void Steps(ParticleSystem& ps, int count, float dt = frame) {
        for (int i = 0; i < count; ++i) ps.Step(dt);
    }

    // Declared before the engine so that it is built first and destroyed last, and is there for
    // the engine's whole life.
    LogCapture logs;
    Engine engine;
};

TEST_F(ParticleSystemTest, BurstAtStartGivesThatManyThenAllDieAfterTheirLifetime) {
    ParticleSystem* ps = Make();
    ps->main.loop = false;
    ps->main.duration = 1.0f;
    ps->main.startLifetime = 0.5f;
    Burst(*ps, 25);
    ps->Play();
    EXPECT_EQ(ps->particleCount(), 0);  // emission happens as time passes
    ps->Step(frame);
    EXPECT_EQ(ps->particleCount(), 25);
    EXPECT_EQ(ps->particles().size(), 25u);
    // This makes 49 steps in all. Checking at 0.49 s and then at 0.51 s keeps the test away from
    // 0.5 s itself, where summed float steps may land on either side of the lifetime.
    Steps(*ps, 48);  // 0.49 s old
    EXPECT_EQ(ps->particleCount(), 25);
    Steps(*ps, 2);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isPlaying());  // the one-off cycle lasts its duration
    EXPECT_FALSE(ps->isEmitting() && ps->particleCount() > 0);
    // Brings the total to 102 steps, or 1.02 s. A system without looping counts as playing until
    // its duration has passed, even when its last particle died long before.
    Steps(*ps, 51);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->isStopped());
    EXPECT_FALSE(ps->IsAlive());
}

struct RateCase {
    const char* name;
    float rate;
    // Whole particles born after exactly one second. A rate of 2.4 gives 2, with the remaining 0.4
    // still waiting to become a particle.
    int afterOneSecond;
};

class ParticleRate : public ParticleSystemTest, public ::testing::WithParamInterface<RateCase> {};

// Runs the same second as 100, 60, 20 and 4 steps. Fractions must carry over between steps: 250 a
// second at 0.25 s is 62.5 a step, and losing the halves would end at 248. The systems from
// earlier passes stay in the scene but no frame runs, so they do not matter.
TEST_P(ParticleRate, RateOverTimeEmitsThatManyPerSecondWhateverTheFrames) {
    for (const float dt : {0.01f, 1.0f / 60.0f, 0.05f, 0.25f}) {
        ParticleSystem* ps = Make();
        ps->emission.rateOverTime = GetParam().rate;
        // Far longer than the second simulated, so no death lowers the count.
        ps->main.startLifetime = 10.0f;
        ps->Play();
        // Rounded, because 1 / dt in floats may come out just under a whole number and truncating
        // would lose a step.
        Steps(*ps, static_cast<int>(std::lround(1.0f / dt)), dt);
        EXPECT_EQ(ps->particleCount(), GetParam().afterOneSecond) << "rate " << GetParam().rate << " dt " << dt;
    }
}

// Rate 1 is the touchy case: its single particle is due just as the second ends, so rounding in
// the summed steps must not hold it back.
INSTANTIATE_TEST_SUITE_P(Render, ParticleRate,
                         ::testing::Values(RateCase{"Ten", 10, 10}, RateCase{"One", 1, 1}, RateCase{"ThirtyThree", 33, 33},
                                           RateCase{"TwoHundredFifty", 250, 250}, RateCase{"Fractional", 2.4f, 2},
                                           RateCase{"None", 0, 0}),
                         fc::test::CaseName());

TEST_F(ParticleSystemTest, SizeAndColourOverLifetimeAtMidLife) {
    ParticleSystem* ps = Make();
    ps->main.startLifetime = 2.0f;
    ps->main.startSize = 3.0f;
    ps->main.startColor = Color(0.5f, 1.0f, 1.0f, 1.0f);
    ps->sizeOverLifetime.enabled = true;
    ps->sizeOverLifetime.size = ParticleCurve::Linear(1.0f, 0.0f);
    ps->colorOverLifetime.enabled = true;
    ps->colorOverLifetime.color = ParticleGradient::Linear(Color::white, Color(1.0f, 0.0f, 0.0f, 0.0f));
    Burst(*ps, 1);
    ps->Play();
    // The particle is born at time 0 and ages through the whole step, so it is 1 s into a 2 s
    // life. Curves run over that fraction, 0.5, and multiply the start values: size 3 * 0.5 = 1.5,
    // green 1 * 0.5 = 0.5, while red stays at 0.5 * 1.
    ps->Step(1.0f);
    ASSERT_EQ(ps->particleCount(), 1);
    const Particle& p = ps->particles()[0];
    EXPECT_NEAR(p.size, 1.5f, 1e-5f);
    EXPECT_NEAR(p.color.r, 0.5f, 1e-5f);
    EXPECT_NEAR(p.color.g, 0.5f, 1e-5f);
    EXPECT_NEAR(p.color.b, 0.5f, 1e-5f);
    EXPECT_NEAR(p.color.a, 0.5f, 1e-5f);
    // Now 1.5 s of 2 s, a fraction of 0.75, which leaves 0.25 of the size (3 * 0.25 = 0.75) and of
    // the alpha.
    ps->Step(0.5f);
    EXPECT_NEAR(ps->particles()[0].size, 0.75f, 1e-5f);
    EXPECT_NEAR(ps->particles()[0].color.a, 0.25f, 1e-5f);
}

TEST_F(ParticleSystemTest, DisabledOverLifetimeModulesKeepTheStartValues) {
    ParticleSystem* ps = Make();
    ps->main.startSize = 3.0f;
    ps->main.startColor = Color(0.2f, 0.4f, 0.6f, 0.8f);
    ps->sizeOverLifetime.size = ParticleCurve::Linear(1.0f, 0.0f);  // set but off
    Burst(*ps, 1);
    ps->Play();
    // The particle has to outlive this step for index 0 to exist, so the test leans on the default
    // startLifetime being longer than 2 s.
    ps->Step(2.0f);
    EXPECT_FLOAT_EQ(ps->particles()[0].size, 3.0f);
    EXPECT_TRUE(ps->particles()[0].color == Color(0.2f, 0.4f, 0.6f, 0.8f));
}

struct CurveCase {
    float t, expected;
};

TEST(ParticleCurve, KeysJoinByStraightLinesAndHoldOutside) {
    const ParticleCurve curve({{1.0f, 0.0f}, {0.0f, 1.0f}, {0.25f, 2.0f}});  // any order
    // In order the keys are 0 to 1, 0.25 to 2 and 1 to 0. So 0.125 is halfway up the first line,
    // at 1.5, and 0.625 halfway down the second, at 1. Times before the first key or after the
    // last take that key's value.
    for (const CurveCase c : {CurveCase{-1.0f, 1.0f}, CurveCase{0.0f, 1.0f}, CurveCase{0.125f, 1.5f},
                              CurveCase{0.25f, 2.0f}, CurveCase{0.625f, 1.0f}, CurveCase{1.0f, 0.0f},
                              CurveCase{3.0f, 0.0f}}) {
        EXPECT_FLOAT_EQ(curve.Evaluate(c.t), c.expected) << c.t;
    }
    // A curve without keys gives 1, which leaves a multiplied value as it was.
    EXPECT_FLOAT_EQ(ParticleCurve().Evaluate(0.3f), 1.0f);
    EXPECT_FLOAT_EQ(ParticleCurve::Constant(0.4f).Evaluate(0.9f), 0.4f);
    // NaN fails every comparison, so the key search needs a defined outcome for it: here 1, the
    // value of the first key.
    EXPECT_FLOAT_EQ(curve.Evaluate(std::nanf("")), 1.0f);
}

TEST(ParticleCurve, TooManyKeysAreCutWithAWarning) {
    LogCapture logs;
    // Five keys are over the limit for curves and for gradients alike. The extra ones are dropped
    // with one warning per object, and since the log count is cumulative it goes from 1 to 2.
    const ParticleCurve curve({{0, 0}, {0.2f, 1}, {0.4f, 2}, {0.6f, 3}, {0.8f, 4}});
    EXPECT_EQ(curve.keyCount(), ParticleCurve::maxKeys);
    EXPECT_EQ(logs.Count(LogLevel::Warning, "keys"), 1u);
    const ParticleGradient gradient({{0, Color::red}, {0.2f, Color::red}, {0.4f, Color::red}, {0.6f, Color::red},
                                     {0.8f, Color::blue}});
    EXPECT_EQ(gradient.keyCount(), ParticleGradient::maxKeys);
    EXPECT_EQ(logs.Count(LogLevel::Warning, "keys"), 2u);
}

TEST(ParticleGradient, BlendsColourAndAlphaBetweenKeys) {
    const ParticleGradient g({{0.0f, Color(1, 0, 0, 1)}, {0.5f, Color(0, 1, 0, 0.5f)}, {1.0f, Color(0, 0, 1, 0)}});
    // Time 0.25 is midway between the first two keys, so red and green meet at 0.5 and alpha falls
    // from 1 towards 0.5, giving 0.75.
    EXPECT_TRUE(g.Evaluate(0.25f) == Color(0.5f, 0.5f, 0, 0.75f));
    EXPECT_TRUE(g.Evaluate(0.75f) == Color(0, 0.5f, 0.5f, 0.25f));
    EXPECT_TRUE(g.Evaluate(2.0f) == Color(0, 0, 1, 0));
    EXPECT_TRUE(ParticleGradient().Evaluate(0.5f) == Color::white);
}

// A busy effect: rate and bursts, random ranges, gravity, a cone, curves, spin.
void ConfigureBusy(ParticleSystem& ps) {
    ps.main.startLifetime = ParticleRange<float>(0.3f, 0.9f);
    ps.main.startSpeed = ParticleRange<float>(2.0f, 6.0f);
    ps.main.startSize = ParticleRange<float>(0.5f, 1.5f);
    ps.main.startRotation = ParticleRange<float>(0.0f, 360.0f);
    ps.main.startColor = ParticleRange<Color>(Color::white, Color(1, 0.2f, 0, 1));
    ps.main.gravityModifier = 1.0f;
    // Short enough that a run of 1.2 s passes into a second cycle, so the restart of the bursts is
    // covered too.
    ps.main.duration = 0.7f;
    ps.main.simulationSpace = ParticleSystemSimulationSpace::World;
    ps.emission.rateOverTime = 40.0f;
    // Replaces the whole list, so bursts added before this call are lost.
    ps.emission.bursts = {{0.0f, 12}, {0.33f, 7, 3, 0.05f}};
    ps.shape.shapeType = ParticleSystemShapeType::Cone;
    ps.shape.angle = 30.0f;
    ps.shape.radius = 0.5f;
    ps.sizeOverLifetime.enabled = true;
    ps.sizeOverLifetime.size = ParticleCurve::Linear(1.0f, 0.2f);
    ps.colorOverLifetime.enabled = true;
    ps.colorOverLifetime.color = ParticleGradient::Linear(Color::white, Color(1, 1, 1, 0));
    ps.rotationOverLifetime.enabled = true;
    ps.rotationOverLifetime.angularVelocity = ParticleRange<float>(-90.0f, 90.0f);
    // Away from the origin and turned, so that a mistake in taking particles into world space
    // shows up in the positions.
    ps.transform()->SetPosition({3, 1, -2});
    ps.transform()->SetEulerAngles({-90, 0, 0});  // the cone points up
}

TEST_F(ParticleSystemTest, SimulateEqualsSteppingToTheSameTime) {
    ParticleSystem* stepped = Make("A");
    ParticleSystem* jumped = Make("B");
    ConfigureBusy(*stepped);
    ConfigureBusy(*jumped);
    stepped->Play();
    Steps(*stepped, 75, 0.016f);  // 1.2 s: through a cycle boundary and a few deaths
    // Simulate needs no Play first. It runs from the beginning to the given time and leaves the
    // system paused there, which is why Play is called before the two go on together.
    jumped->Simulate(1.2f);
    ASSERT_GT(stepped->particleCount(), 10);
    // The small tolerance covers the rounding of 75 summed steps against one jump.
    ExpectSameParticles(stepped->particles(), jumped->particles(), 1e-3f);
    EXPECT_TRUE(jumped->isPaused());
    // Play continues from there, in step with the other.
    jumped->Play();
    stepped->Step(0.3f);
    jumped->Step(0.3f);
    ExpectSameParticles(stepped->particles(), jumped->particles(), 1e-3f);
}

TEST_F(ParticleSystemTest, SameSeedSameEffectOtherSeedAnother) {
    ParticleSystem* a = Make("A");
    ParticleSystem* b = Make("B");
    ConfigureBusy(*a);
    ConfigureBusy(*b);
    a->Simulate(0.5f);
    b->Simulate(0.5f);
    // Zero tolerance: with equal seeds and settings the two runs must agree to the last bit.
    ExpectSameParticles(a->particles(), b->particles(), 0.0f);
    // A changed seed takes effect because Simulate starts the run over. With useAutoRandomSeed on,
    // the seed would not be the test's to choose.
    b->randomSeed = 99;
    b->Simulate(0.5f);
    ASSERT_GT(b->particleCount(), 0);
    EXPECT_NE(a->particles()[0].position.x, b->particles()[0].position.x);
    // Restart replays the run exactly.
    std::vector<Particle> before(a->particles().begin(), a->particles().end());
    // The earlier particles were copied first, since particles() is a view of storage that this
    // restart refills. Restart also sets the paused system playing, and 50 steps bring it back to
    // 0.5 s.
    a->Restart();
    Steps(*a, 50);
    ExpectSameParticles(before, a->particles(), 1e-3f);
}

TEST_F(ParticleSystemTest, StopEndsEmissionButLetsTheLiveOnesFinish) {
    ParticleSystem* ps = Make();
    ps->emission.rateOverTime = 50.0f;
    ps->main.startLifetime = 0.5f;
    ps->Play();
    Steps(*ps, 100);
    // Births and deaths balance at rate times lifetime: 50 a second for 0.5 s leaves 25 alive.
    EXPECT_EQ(ps->particleCount(), 25);
    ps->Stop();
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->IsAlive());
    int previous = ps->particleCount();
    for (int i = 0; i < 20; ++i) {
        ps->Step(frame);
        ASSERT_LE(ps->particleCount(), previous);  // nothing new
        previous = ps->particleCount();
    }
    EXPECT_GT(ps->particleCount(), 0);
    // With the 20 steps above this makes 0.51 s since the stop, just past the lifetime of the
    // youngest particle.
    Steps(*ps, 31);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());
}

TEST_F(ParticleSystemTest, StopAndClearRemovesThemAtOnce) {
    ParticleSystem* ps = Make();
    Burst(*ps, 10);
    ps->Play();
    ps->Step(frame);
    ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->particles().empty());
}

TEST_F(ParticleSystemTest, MaxParticlesCapsTheCountAndFreedSlotsRefill) {
    ParticleSystem* ps = Make();
    ps->main.maxParticles = 100;
    ps->main.startLifetime = 1.0f;
    Burst(*ps, 500);
    ps->Play();
    ps->Step(frame);
    EXPECT_EQ(ps->particleCount(), 100);
    // The burst is cut at the cap, and reaching it is reported once, as information and not as a
    // warning.
    EXPECT_EQ(logs.Count(LogLevel::Info, "maxParticles"), 1u);

    ParticleSystem* steady = Make("Steady");
    steady->main.maxParticles = 10;
    // Half a step short of 1 s, so that deaths do not fall exactly on a step, where rounding would
    // decide them.
    steady->main.startLifetime = 0.995f;
    steady->emission.rateOverTime = 100.0f;
    steady->Play();
    Steps(*steady, 50);
    EXPECT_EQ(steady->particleCount(), 10);  // the first ten hold the pool...
    // Distance along Z stands in for age here, as particles move forward from their start. This
    // one is about 0.5 s old.
    const float oldest = steady->particles()[0].position.z;
    // At 1.05 s some of the first ten have died. The last entry must be a newcomer only a few
    // steps old, so it has travelled less than the distance noted above; a survivor of the first
    // ten would have gone further.
    Steps(*steady, 55);
    EXPECT_EQ(steady->particleCount(), 10);  // ...and as they die, new ones take their places
    EXPECT_LT(steady->particles().back().position.z, oldest);
}

TEST_F(ParticleSystemTest, PausedParticlesDoNotMoveAgeOrMultiply) {
    ParticleSystem* ps = Make();
    ps->emission.rateOverTime = 20.0f;
    ps->main.gravityModifier = 1.0f;
    ps->Play();
    Steps(*ps, 30);
    ps->Pause();
    EXPECT_TRUE(ps->isPaused());
    EXPECT_FALSE(ps->isPlaying());
    // A copy, not the view itself, or the comparison below would be of the particles with
    // themselves.
    const std::vector<Particle> held(ps->particles().begin(), ps->particles().end());
    Steps(*ps, 100);
    ExpectSameParticles(held, ps->particles(), 0.0f);
    // Play after Pause resumes: the first particle is still there and simply moves on.
    ps->Play();
    ps->Step(frame);
    EXPECT_NE(ps->particles()[0].position.z, held[0].position.z);
}

TEST_F(ParticleSystemTest, ParticlesFollowClosedFormPathsUnderGravity) {
    ParticleSystem* ps = Make();
    ps->shape.enabled = false;  // from the centre, along +Z
    ps->main.startSpeed = 4.0f;
    ps->main.gravityModifier = 2.0f;
    ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
    Burst(*ps, 1);
    ps->Play();
    Steps(*ps, 50);
    const Vector3 p = ps->particles()[0].position;
    EXPECT_NEAR(p.z, 4.0f * 0.5f, 1e-4f);
    // The fall is half of g * modifier * t squared: 0.5 * 9.81 * 2 * 0.25 = 2.4525 m. Adding up
    // velocity step by step would give about 2.50 m, far outside the tolerance, so the path has to
    // come from the formula.
    EXPECT_NEAR(p.y, -0.5f * 9.81f * 2.0f * 0.25f, 1e-4f);
    EXPECT_NEAR(p.x, 0.0f, 1e-5f);
}

TEST_F(ParticleSystemTest, LocalParticlesMoveWithTheSystemWorldOnesStayBehind) {
    ParticleSystem* local = Make("Local");
    ParticleSystem* world = Make("World");
    world->main.simulationSpace = ParticleSystemSimulationSpace::World;
    for (ParticleSystem* ps : {local, world}) {
        ps->shape.enabled = false;
        ps->main.startSpeed = 0.0f;
        Burst(*ps, 1);
        ps->Play();
        ps->Step(frame);
        // Moved after the birth step, so both particles started at x = 0. The view reports world
        // positions in either mode, which is why the local one reads 10.
        ps->transform()->SetPosition({10, 0, 0});
        ps->Step(frame);
    }
    EXPECT_NEAR(local->particles()[0].position.x, 10.0f, 1e-5f);
    EXPECT_NEAR(world->particles()[0].position.x, 0.0f, 1e-5f);
}

TEST_F(ParticleSystemTest, LoopingBurstsFireEveryCycleAndOneOffSystemsEnd) {
    ParticleSystem* looping = Make("Loop");
    looping->main.duration = 1.0f;
    looping->main.startLifetime = 10.0f;
    Burst(*looping, 5, 0.5f);
    looping->Play();
    // In 2.75 s the burst at 0.5 s of each 1 s cycle fires at 0.5, 1.5 and 2.5, giving 15
    // particles. The reported time is the place within the cycle, 0.75.
    Steps(*looping, 275);
    EXPECT_EQ(looping->particleCount(), 15);
    EXPECT_TRUE(looping->isEmitting());
    EXPECT_NEAR(looping->time(), 0.75f, 0.001f);

    ParticleSystem* once = Make("Once");
    once->main.loop = false;
    once->main.duration = 1.0f;
    once->main.startLifetime = 10.0f;
    once->emission.rateOverTime = 10.0f;
    Burst(*once, 5, 0.5f);
    once->Play();
    // Ten from the rate during the single second plus the burst of five. The remaining two seconds
    // add nothing, and the time stays at the duration.
    Steps(*once, 300);
    EXPECT_EQ(once->particleCount(), 15);
    EXPECT_FALSE(once->isEmitting());
    EXPECT_FLOAT_EQ(once->time(), 1.0f);
}

TEST_F(ParticleSystemTest, StartDelayHoldsEmissionBack) {
    ParticleSystem* ps = Make();
    ps->main.startDelay = 0.5f;
    ps->emission.rateOverTime = 10.0f;
    Burst(*ps, 3);
    ps->Play();
    Steps(*ps, 49);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isEmitting());
    // 51 steps put the system 0.01 s past its delay. A burst at time 0 counts from the end of the
    // delay, not from Play.
    Steps(*ps, 2);
    EXPECT_EQ(ps->particleCount(), 3);
    Steps(*ps, 50);  // 0.51 s of emission: the burst and five at 10 a second
    EXPECT_EQ(ps->particleCount(), 8);
}

TEST_F(ParticleSystemTest, EmitWorksWhenStoppedAndThoseParticlesLive) {
    ParticleSystem* ps = Make();
    ps->shape.enabled = false;
    ps->main.startSpeed = 1.0f;
    ps->main.startLifetime = 0.2f;
    // Emit creates particles at once, without a step and without starting the system. Step still
    // moves and ages them while the system is stopped, so they are gone at 0.21 s with a lifetime
    // of 0.2 s.
    ps->Emit(7);
    EXPECT_EQ(ps->particleCount(), 7);
    EXPECT_FALSE(ps->isPlaying());
    Steps(*ps, 10);
    EXPECT_NEAR(ps->particles()[0].position.z, 0.1f, 1e-4f);
    Steps(*ps, 11);
    EXPECT_EQ(ps->particleCount(), 0);
    // Zero and negative counts do nothing.
    ps->Emit(0);
    ps->Emit(-3);
    EXPECT_EQ(ps->particleCount(), 0);
}

struct ShapeCase {
    // Becomes the suffix of the test name, so it must be unique and hold letters, digits or
    // underscores alone, as gtest requires.
    const char* name;
    std::function<void(ParticleSystem::ShapeModule&)> set;
    // Judges one particle from its starting point and its displacement over one second. At speed 1
    // that displacement has length 1 and serves as the direction.
    std::function<bool(const Vector3& start, const Vector3& direction)> holds;
};

class ParticleShape : public ParticleSystemTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(ParticleShape, StartsInsideTheShapeGoingItsWay) {
    ParticleSystem* ps = Make();
    GetParam().set(ps->shape);
    ps->main.startSpeed = 1.0f;
    ps->main.startLifetime = 10.0f;
    Burst(*ps, 200);
    ps->Play();
    // Just enough time for the burst to fire, with the particles still within about a millionth of
    // a metre of their start.
    ps->Step(1e-6f);
    const std::vector<Particle> start(ps->particles().begin(), ps->particles().end());
    // A lifetime of 10 s keeps them all alive through this step, so index i is the same particle
    // before and after.
    ps->Step(1.0f);
    ASSERT_EQ(start.size(), 200u);
    for (std::size_t i = 0; i < start.size(); ++i) {
        const Vector3 direction = ps->particles()[i].position - start[i].position;
        ASSERT_TRUE(GetParam().holds(start[i].position, direction))
            << "particle " << i << " at " << start[i].position.x << "," << start[i].position.y << ","
            << start[i].position.z << " going " << direction.x << "," << direction.y << "," << direction.z;
    }
}

const float cos30 = std::cos(30.0f * Mathf::Deg2Rad);

INSTANTIATE_TEST_SUITE_P(
    Render, ParticleShape,
    ::testing::Values(
        ShapeCase{"SphereVolume",
                  [](auto& s) {
                      s.shapeType = ParticleSystemShapeType::Sphere;
                      s.radius = 2.0f;
                  },
                  [](const Vector3& p, const Vector3& d) {
                      // Directions must point straight out from the centre. Particles within a
                      // millimetre of it are excused, because so short an offset gives no reliable
                      // direction to compare with.
                      return p.magnitude() <= 2.0f + 1e-4f && std::fabs(d.magnitude() - 1.0f) < 1e-3f &&
                             (p.magnitude() < 1e-3f || Vector3::Dot(p.normalized(), d) > 0.999f);
                  }},
        ShapeCase{"SphereShell",
                  [](auto& s) {
                      s.shapeType = ParticleSystemShapeType::Sphere;
                      s.radius = 2.0f;
                      s.emitFromShell = true;
                  },
                  [](const Vector3& p, const Vector3&) { return std::fabs(p.magnitude() - 2.0f) < 1e-3f; }},
        ShapeCase{"HemisphereFacesForward",
                  [](auto& s) {
                      s.shapeType = ParticleSystemShapeType::Hemisphere;
                      s.radius = 1.0f;
                  },
                  [](const Vector3& p, const Vector3& d) { return p.z >= -1e-6f && d.z >= -1e-6f; }},
        ShapeCase{"ConeWithinItsAngle",
                  [](auto& s) {
                      s.shapeType = ParticleSystemShapeType::Cone;
                      s.angle = 30.0f;
                      s.radius = 0.5f;
                  },
                  [](const Vector3& p, const Vector3& d) {
                      // Starts lie on the flat base disc at z = 0. A direction within 30 degrees
                      // of +Z has a z of at least cos 30, about 0.866.
                      return std::fabs(p.z) < 1e-4f && std::hypot(p.x, p.y) <= 0.5f + 1e-4f &&
                             d.normalized().z >= cos30 - 1e-4f;
                  }},
        ShapeCase{"PointConeWithinItsAngle",
                  [](auto& s) {
                      s.shapeType = ParticleSystemShapeType::Cone;
                      s.angle = 30.0f;
                      // With no base disc every particle starts at the tip, so the spread of
                      // directions cannot depend on where on the disc it was born.
                      s.radius = 0.0f;
                  },
                  [](const Vector3& p, const Vector3& d) {
                      return p.magnitude() < 1e-5f && d.normalized().z >= cos30 - 1e-4f;
                  }},
        ShapeCase{"BoxInsideGoingForward",
                  [](auto& s) {
                      s.shapeType = ParticleSystemShapeType::Box;
                      s.boxSize = {2, 4, 6};
                  },
                  [](const Vector3& p, const Vector3& d) {
                      // boxSize holds full edge lengths, so the limits are its halves: 1, 2 and 3.
                      // The slack is on z because the tiny first step has already moved the
                      // particles forward.
                      return std::fabs(p.x) <= 1.0f && std::fabs(p.y) <= 2.0f && std::fabs(p.z) <= 3.0f + 1e-5f &&
                             (d - Vector3::forward).magnitude() < 1e-3f;
                  }},
        ShapeCase{"NoShapeFromTheCentre", [](auto& s) { s.enabled = false; },
                  [](const Vector3& p, const Vector3& d) {
                      return p.magnitude() < 1e-5f && (d - Vector3::forward).magnitude() < 1e-3f;
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParticleSystemTest, ConeSpreadsParticlesAcrossItsBase) {
    ParticleSystem* ps = Make();
    ps->shape.radius = 1.0f;
    Burst(*ps, 400);
    ps->Play();
    ps->Step(1e-6f);
    int outer = 0;
    // Each comparison adds 0 or 1, so this counts the particles in the outer ring.
    for (const Particle& p : ps->particles()) outer += std::hypot(p.position.x, p.position.y) > 0.7071f;
    // Choosing the radius evenly instead of the area would crowd the middle and leave only about
    // 117 outside. The margin of 40 is four standard deviations for 400 particles.
    EXPECT_NEAR(outer, 200, 40);  // uniform over the disc: half of it lies beyond 1/sqrt(2) of the radius
}

TEST_F(ParticleSystemTest, PlayAndStopReachChildSystemsWhenAsked) {
    ParticleSystem* parent = Make("Blast");
    ParticleSystem* child = Make("Smoke", parent->gameObject());
    ParticleSystem* grandchild = Make("Sparks", child->gameObject());
    parent->Play();
    EXPECT_TRUE(child->isPlaying());
    EXPECT_TRUE(grandchild->isPlaying());
    parent->Stop(false);
    EXPECT_FALSE(parent->isPlaying());
    EXPECT_TRUE(child->isPlaying());
    // The parent is already stopped, yet Pause still passes down to the systems below it.
    parent->Pause();
    EXPECT_TRUE(grandchild->isPaused());
    parent->Play(false);
    EXPECT_TRUE(parent->isPlaying());
    EXPECT_TRUE(grandchild->isPaused());
}

TEST_F(ParticleSystemTest, TheSubsystemStepsEnabledSystemsEachFrame) {
    ParticleSystem* scaled = Make("Scaled");
    ParticleSystem* unscaled = Make("Unscaled");
    unscaled->main.useUnscaledTime = true;
    for (ParticleSystem* ps : {scaled, unscaled}) {
        ps->emission.rateOverTime = 10.0f;
        ps->Play();
    }
    ASSERT_NE(engine.GetSubsystem<ParticleSystemSubsystem>(), nullptr);
    EXPECT_EQ(engine.GetSubsystem<ParticleSystemSubsystem>()->systems().size(), 2u);
    // Half a second at 10 a second makes five particles. No test code calls Step here; the
    // subsystem does so for each enabled system.
    for (int i = 0; i < 50; ++i) engine.Frame(frame);
    EXPECT_EQ(scaled->particleCount(), 5);
    EXPECT_EQ(unscaled->particleCount(), 5);
    Time::timeScale = 0.0f;  // a paused game: only the unscaled one goes on
    for (int i = 0; i < 50; ++i) engine.Frame(frame);
    EXPECT_EQ(scaled->particleCount(), 5);
    EXPECT_EQ(unscaled->particleCount(), 10);
}

TEST_F(ParticleSystemTest, DeactivatingClearsAndPlayOnAwakeRestartsOnActivation) {
    ParticleSystem* ps = Make();
    ps->main.playOnAwake = true;
    ps->emission.rateOverTime = 100.0f;
    // Make had playOnAwake off when the object first woke, so switching it off and on is what
    // brings the setting into play.
    ps->gameObject()->SetActive(false);
    ps->gameObject()->SetActive(true);
    EXPECT_TRUE(ps->isPlaying());
    for (int i = 0; i < 20; ++i) engine.Frame(frame);
    EXPECT_EQ(ps->particleCount(), 20);
    ps->gameObject()->SetActive(false);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->particles().empty());
    // An inactive system also leaves the subsystem's list, so frames no longer step it.
    EXPECT_TRUE(engine.GetSubsystem<ParticleSystemSubsystem>()->systems().empty());
    ps->gameObject()->SetActive(true);
    EXPECT_TRUE(ps->isPlaying());
    // One frame at 100 a second gives exactly one particle, which shows that the restart begins at
    // zero and carries nothing over from the earlier run.
    engine.Frame(frame);
    EXPECT_EQ(ps->particleCount(), 1);
}

TEST_F(ParticleSystemTest, BadSettingsAreSurvived) {
    ParticleSystem* ps = Make();
    ps->main.maxParticles = -5;
    ps->main.duration = 0.0f;
    ps->main.startLifetime = -1.0f;
    ps->emission.rateOverTime = std::nanf("");
    Burst(*ps, 3);
    ps->Play();
    Steps(*ps, 10);
    // Time steps that are NaN or negative must leave the system usable, and the same goes for a
    // NaN target in Simulate.
    ps->Step(std::nanf(""));
    ps->Step(-1.0f);
    ps->Simulate(std::nanf(""));
    EXPECT_EQ(ps->particleCount(), 0);
    // The negative limit is written back as 0, and the warning comes once however many steps
    // follow.
    EXPECT_EQ(ps->main.maxParticles, 0);
    EXPECT_EQ(logs.Count(LogLevel::Warning, "maxParticles"), 1u);
}

TEST_F(ParticleSystemTest, SteppingAllocatesNothing) {
    AllocationStats::Enable();
    ParticleSystem* ps = Make();
    ConfigureBusy(*ps);
    // Overrides the world space chosen by ConfigureBusy, so the moving transform below affects the
    // live particles at every step.
    ps->main.simulationSpace = ParticleSystemSimulationSpace::Local;
    ps->main.maxParticles = 50;  // also runs the full-pool path
    ps->Play();
    Steps(*ps, 100);  // fills the pool (and logs that once)
    // Taken after the warm-up, because filling the pool and writing the log message may allocate.
    // From here on neither Step nor the Emit calls may add to the count, even with the pool full.
    const auto before = AllocationStats::allocations();
    for (int i = 0; i < 300; ++i) {
        ps->transform()->SetPosition({0, 0, i * 0.01f});
        ps->Step(frame);
        if (i % 50 == 0) ps->Emit(5);
    }
    EXPECT_EQ(AllocationStats::allocations(), before);
}

}  // namespace
}  // namespace fc::test
