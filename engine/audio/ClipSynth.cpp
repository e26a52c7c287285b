#include "engine/audio/ClipSynth.h"

#include "engine/audio/SynthKit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace fc {

using namespace synth;

namespace {

constexpr float effectPeak = 0.95f;

AudioClipPtr Finish(std::string name, std::vector<float> samples, float peak = effectPeak) {
    Normalize(samples, peak);
    return AudioClip::Create(std::move(name), std::move(samples));
}

// A decaying sine whose frequency glides exponentially from `from` to `to`:
// the thump of a shot, a kick, the body of a thud.
void AddSweep(std::vector<float>& out, int start, float from, float to, float glideTau, float ampTau,
              float gain) {
    double phase = 0.0;
    const int n = static_cast<int>(out.size());
    const int end = std::min(n, start + Frames(ampTau * 7.0f));
    for (int i = start; i < end; ++i) {
        const float t = Seconds(i - start);
        const float f = to + (from - to) * Decay(t, glideTau);
        phase += f / sampleRate;
        out[i] += gain * Rise(t, 0.0005f) * Decay(t, ampTau) * std::sin(twoPi * static_cast<float>(phase));
    }
}

// Inharmonic partials struck at once: metal, glass, bells, pegs.
struct Partial {
    float hz;
    float gain;
    float tau;
};

void AddPartials(std::vector<float>& out, int start, const Partial* partials, int count, float gain = 1.0f) {
    const int n = static_cast<int>(out.size());
    for (int p = 0; p < count; ++p) {
        const Partial& part = partials[p];
        const int end = std::min(n, start + Frames(part.tau * 7.0f));
        for (int i = start; i < end; ++i) {
            const float t = Seconds(i - start);
            out[i] += gain * part.gain * Rise(t, 0.0003f) * Decay(t, part.tau) * std::sin(twoPi * part.hz * t);
        }
    }
}

// A burst of band-passed noise: clicks, grit, crumbs.
void AddNoiseBurst(std::vector<float>& out, Noise& noise, int start, float centreHz, float q, float tau,
                   float gain) {
    BandPass band;
    band.Set(centreHz, q);
    const int n = static_cast<int>(out.size());
    const int end = std::min(n, start + Frames(tau * 7.0f));
    for (int i = start; i < end; ++i) {
        const float t = Seconds(i - start);
        out[i] += gain * Rise(t, 0.0003f) * Decay(t, tau) * band.Process(noise.Next());
    }
}

// Loop noise: the filter runs twice around the buffer so that its state at
// the first sample is the one it had at the last; the seam is then just two
// neighbouring samples of filtered noise.
std::vector<float> CircularNoise(Noise& noise, int frames, float lowHz, float highHz) {
    std::vector<float> raw(frames);
    for (float& s : raw) s = noise.Next();
    std::vector<float> out(frames);
    LowPass low1, low2;
    HighPass high;
    low1.SetCutoff(lowHz);
    low2.SetCutoff(lowHz);
    high.SetCutoff(highHz);
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < frames; ++i) out[i] = high.Process(low2.Process(low1.Process(raw[i])));
    }
    return out;
}

struct GunParams {
    const char* name;
    float length;
    float crackTau;
    float bodyTau;
    float bodyCutoffStart;
    float bodyCutoffEnd;
    float thumpFrom;
    float thumpTo;
    float thumpTau;
    float thumpGain;
    float tailTau;
    float tailGain;
};

constexpr GunParams gunParams[] = {
    {"gunshot_rifle", 0.9f, 0.004f, 0.035f, 7000.0f, 900.0f, 150.0f, 55.0f, 0.06f, 0.9f, 0.22f, 0.35f},
    {"gunshot_pistol", 0.6f, 0.003f, 0.022f, 9000.0f, 1400.0f, 220.0f, 90.0f, 0.035f, 0.55f, 0.14f, 0.25f},
    {"gunshot_heavy", 1.3f, 0.006f, 0.06f, 5000.0f, 500.0f, 110.0f, 38.0f, 0.11f, 1.2f, 0.35f, 0.45f},
};

}  // namespace

AudioClipPtr ClipSynth::Gunshot(GunKind kind, std::uint32_t seed) {
    const GunParams& p = gunParams[static_cast<int>(kind)];
    Noise noise(seed);
    std::vector<float> out(Frames(p.length));
    HighPass crackFilter;
    crackFilter.SetCutoff(2500.0f);
    LowPass body1, body2, tail1, tail2;
    tail1.SetCutoff(600.0f);
    tail2.SetCutoff(600.0f);
    // The echo from a far wall or tree line: a delayed, darker copy of the tail.
    const int echoDelay = Frames(noise.Range(0.07f, 0.11f));
    for (int i = 0; i < static_cast<int>(out.size()); ++i) {
        const float t = Seconds(i);
        const float n = noise.Next();
        const float crack = crackFilter.Process(n) * Decay(t, p.crackTau) * 1.4f;
        const float cutoff = p.bodyCutoffEnd + (p.bodyCutoffStart - p.bodyCutoffEnd) * Decay(t, p.bodyTau);
        body1.SetCutoff(cutoff);
        body2.SetCutoff(cutoff);
        const float body = body2.Process(body1.Process(n)) * Decay(t, p.bodyTau) * 1.8f;
        const float tail = tail2.Process(tail1.Process(n)) * p.tailGain * Rise(t, 0.01f) * Decay(t, p.tailTau);
        out[i] += Rise(t, 0.0002f) * (crack + body) + tail;
    }
    for (int i = static_cast<int>(out.size()) - 1; i >= echoDelay; --i) out[i] += 0.3f * out[i - echoDelay];
    AddSweep(out, 0, p.thumpFrom, p.thumpTo, p.thumpTau * 0.5f, p.thumpTau, p.thumpGain);
    // Let the tail die to exact silence instead of stopping mid-noise.
    const int fade = Frames(0.05f);
    for (int k = 0; k < fade; ++k) out[out.size() - 1 - k] *= static_cast<float>(k) / fade;
    return Finish(p.name, std::move(out));
}

AudioClipPtr ClipSynth::GunEmpty(std::uint32_t seed) {
    Noise noise(seed);
    std::vector<float> out(Frames(0.15f));
    AddNoiseBurst(out, noise, 0, 3800.0f, 3.0f, 0.002f, 1.0f);
    const Partial ring[] = {{2900.0f, 0.4f, 0.012f}, {5100.0f, 0.2f, 0.008f}};
    AddPartials(out, 0, ring, 2);
    AddNoiseBurst(out, noise, Frames(0.018f), 2500.0f, 4.0f, 0.003f, 0.5f);
    return Finish("gun_empty", std::move(out), 0.8f);
}

AudioClipPtr ClipSynth::Reload(ReloadStep step, std::uint32_t seed) {
    struct Click {
        float at, hz, q, tau, gain;
    };
    struct Recipe {
        const char* name;
        float length;
        std::array<Click, 3> clicks;
        float ringHz;
    };
    // Each step is two or three mechanical contacts: a latch, a slide, a seat.
    static constexpr Recipe recipes[] = {
        {"reload_mag_open", 0.25f, {{{0.0f, 1800.0f, 2.0f, 0.004f, 1.0f}, {0.035f, 2600.0f, 3.0f, 0.006f, 0.6f},
                                      {0.0f, 0.0f, 1.0f, 0.0f, 0.0f}}}, 1400.0f},
        {"reload_clip_out", 0.35f, {{{0.0f, 1200.0f, 1.5f, 0.01f, 0.7f}, {0.06f, 900.0f, 1.5f, 0.03f, 0.5f},
                                      {0.0f, 0.0f, 1.0f, 0.0f, 0.0f}}}, 700.0f},
        {"reload_clip_in", 0.3f, {{{0.0f, 1000.0f, 1.5f, 0.015f, 0.5f}, {0.05f, 2200.0f, 2.5f, 0.004f, 1.0f},
                                    {0.065f, 3400.0f, 3.0f, 0.003f, 0.6f}}}, 1900.0f},
        {"reload_mag_close", 0.3f, {{{0.0f, 2000.0f, 2.0f, 0.003f, 0.8f}, {0.02f, 1500.0f, 2.0f, 0.005f, 1.0f},
                                      {0.09f, 2800.0f, 3.0f, 0.004f, 0.5f}}}, 1100.0f},
    };
    const Recipe& r = recipes[static_cast<int>(step)];
    Noise noise(seed);
    std::vector<float> out(Frames(r.length));
    for (const Click& c : r.clicks) {
        if (c.gain <= 0.0f) continue;
        const int at = Frames(c.at + noise.Range(0.0f, 0.004f));
        AddNoiseBurst(out, noise, at, c.hz, c.q, c.tau, c.gain * 3.0f);
        const Partial ring[] = {{r.ringHz * noise.Range(0.97f, 1.03f), 0.25f * c.gain, 0.02f}};
        AddPartials(out, at, ring, 1);
    }
    return Finish(r.name, std::move(out), 0.8f);
}

AudioClipPtr ClipSynth::Explosion(std::uint32_t seed) {
    Noise noise(seed);
    std::vector<float> out(Frames(4.0f));
    LowPass blast1, blast2, rumble1, rumble2;
    rumble1.SetCutoff(90.0f);
    rumble2.SetCutoff(90.0f);
    HighPass crackFilter;
    crackFilter.SetCutoff(1500.0f);
    float brown = 0.0f;
    for (int i = 0; i < static_cast<int>(out.size()); ++i) {
        const float t = Seconds(i);
        const float n = noise.Next();
        const float crack = crackFilter.Process(n) * Decay(t, 0.012f) * 1.2f;
        // The fireball's roar darkens as it spreads: the cutoff falls with time.
        const float cutoff = 140.0f + 2600.0f * Decay(t, 0.35f);
        blast1.SetCutoff(cutoff);
        blast2.SetCutoff(cutoff);
        const float roar = blast2.Process(blast1.Process(n)) * Rise(t, 0.006f) * Decay(t, 0.7f) * 3.0f;
        brown = 0.995f * brown + 0.05f * n;
        const float rumble = rumble2.Process(rumble1.Process(brown)) * Rise(t, 0.05f) * Decay(t, 1.3f) * 6.0f;
        out[i] = Rise(t, 0.0003f) * crack + roar + rumble;
    }
    AddSweep(out, 0, 70.0f, 28.0f, 0.3f, 0.7f, 0.9f);
    // Falling debris: sparse crumbs, thinning out over the first two seconds.
    for (int k = 0; k < 40; ++k) {
        const float at = 0.15f + 2.0f * noise.Range(0.0f, 1.0f) * noise.Range(0.0f, 1.0f);
        const float gain = 0.15f * Decay(at, 0.8f);
        AddNoiseBurst(out, noise, Frames(at), noise.Range(600.0f, 3000.0f), 2.0f, noise.Range(0.003f, 0.012f), gain);
    }
    const int fade = Frames(0.3f);
    for (int k = 0; k < fade; ++k) out[out.size() - 1 - k] *= static_cast<float>(k) / fade;
    return Finish("explosion", std::move(out));
}

AudioClipPtr ClipSynth::Impact(ImpactSurface surface, std::uint32_t seed) {
    Noise noise(seed);
    const float detune = noise.Range(0.96f, 1.04f);
    std::vector<float> out;
    const char* name = "impact_default";
    switch (surface) {
        case ImpactSurface::Metal: {
            name = "impact_metal";
            out.resize(Frames(0.7f));
            AddNoiseBurst(out, noise, 0, 5000.0f, 1.0f, 0.0015f, 1.5f);
            const Partial ping[] = {{1180.0f * detune, 0.6f, 0.30f}, {2310.0f * detune, 0.45f, 0.22f},
                                    {3540.0f * detune, 0.3f, 0.15f}, {4870.0f * detune, 0.2f, 0.1f},
                                    {6300.0f * detune, 0.12f, 0.06f}};
            AddPartials(out, 0, ping, 5);
            break;
        }
        case ImpactSurface::Wood: {
            name = "impact_wood";
            out.resize(Frames(0.3f));
            AddNoiseBurst(out, noise, 0, 320.0f * detune, 5.0f, 0.04f, 3.0f);
            AddNoiseBurst(out, noise, 0, 760.0f * detune, 4.0f, 0.025f, 2.0f);
            AddNoiseBurst(out, noise, 0, 2500.0f, 1.5f, 0.004f, 1.0f);
            AddSweep(out, 0, 200.0f, 150.0f, 0.02f, 0.04f, 0.5f);
            break;
        }
        case ImpactSurface::Concrete: {
            name = "impact_concrete";
            out.resize(Frames(0.4f));
            AddNoiseBurst(out, noise, 0, 4500.0f, 0.8f, 0.006f, 2.0f);
            AddNoiseBurst(out, noise, 0, 1800.0f, 1.2f, 0.03f, 1.0f);
            for (int k = 0; k < 8; ++k) {  // chips of stone landing
                AddNoiseBurst(out, noise, Frames(noise.Range(0.02f, 0.25f)), noise.Range(2000.0f, 6000.0f), 3.0f,
                              0.002f, 0.4f);
            }
            break;
        }
        case ImpactSurface::Body: {
            name = "impact_body";
            out.resize(Frames(0.25f));
            AddNoiseBurst(out, noise, 0, 450.0f, 0.8f, 0.03f, 2.0f);
            AddSweep(out, 0, 110.0f, 70.0f, 0.02f, 0.05f, 0.8f);
            break;
        }
        case ImpactSurface::Glass: {
            name = "impact_glass";
            out.resize(Frames(0.8f));
            AddNoiseBurst(out, noise, 0, 6000.0f, 0.7f, 0.01f, 2.0f);
            const Partial crack[] = {{3200.0f * detune, 0.3f, 0.05f}, {4700.0f * detune, 0.25f, 0.04f},
                                     {7900.0f * detune, 0.15f, 0.03f}};
            AddPartials(out, 0, crack, 3);
            for (int k = 0; k < 14; ++k) {  // shards tinkling down
                const int at = Frames(noise.Range(0.03f, 0.5f));
                const Partial shard[] = {{noise.Range(3000.0f, 9000.0f), noise.Range(0.05f, 0.15f), 0.02f}};
                AddPartials(out, at, shard, 1);
            }
            break;
        }
        case ImpactSurface::Water: {
            name = "impact_water";
            out.resize(Frames(0.7f));
            BandPass splash;
            for (int i = 0; i < static_cast<int>(out.size()); ++i) {
                const float t = Seconds(i);
                splash.Set(700.0f + 2200.0f * Rise(t, 0.15f), 1.2f);
                out[i] += 2.0f * Rise(t, 0.004f) * Decay(t, 0.12f) * splash.Process(noise.Next());
            }
            for (int k = 0; k < 6; ++k) {  // bubbles: short rising chirps
                const int at = Frames(noise.Range(0.05f, 0.4f));
                const float f0 = noise.Range(500.0f, 1100.0f);
                AddSweep(out, at, f0, f0 * 1.8f, 0.02f, 0.02f, 0.15f);
            }
            break;
        }
        case ImpactSurface::Sand:
        case ImpactSurface::Default: {
            const bool sand = surface == ImpactSurface::Sand;
            name = sand ? "impact_sand" : "impact_default";
            out.resize(Frames(0.35f));
            LowPass soft;
            soft.SetCutoff(sand ? 1100.0f : 1800.0f);
            for (int i = 0; i < static_cast<int>(out.size()); ++i) {
                const float t = Seconds(i);
                out[i] += 2.0f * Rise(t, 0.001f) * Decay(t, sand ? 0.05f : 0.035f) * soft.Process(noise.Next());
            }
            AddSweep(out, 0, 140.0f, 80.0f, 0.02f, 0.03f, 0.4f);
            for (int k = 0; k < 10; ++k) {  // grains and pebbles thrown up
                AddNoiseBurst(out, noise, Frames(noise.Range(0.01f, 0.2f)), noise.Range(1500.0f, 4000.0f), 2.0f,
                              0.0015f, sand ? 0.25f : 0.4f);
            }
            break;
        }
    }
    return Finish(name, std::move(out));
}

AudioClipPtr ClipSynth::Footstep(FootstepSurface surface, std::uint32_t seed) {
    Noise noise(seed);
    const bool hard = surface == FootstepSurface::Concrete;
    std::vector<float> out(Frames(0.3f));
    // Heel, then toe a few centiseconds later.
    const float toeAt = noise.Range(0.035f, 0.055f);
    for (const float at : {0.0f, toeAt}) {
        const float gain = at == 0.0f ? 1.0f : 0.6f;
        AddNoiseBurst(out, noise, Frames(at), hard ? 1400.0f : 500.0f, 0.9f, hard ? 0.012f : 0.03f, 2.0f * gain);
        AddSweep(out, Frames(at), 120.0f, 80.0f, 0.01f, 0.02f, 0.3f * gain);
        if (!hard) AddNoiseBurst(out, noise, Frames(at + 0.01f), 3000.0f, 1.0f, 0.02f, 0.3f * gain);  // gravel
    }
    return Finish(hard ? "footstep_concrete" : "footstep_dirt", std::move(out), 0.7f);
}

AudioClipPtr ClipSynth::EngineLoop(EngineKind kind, std::uint32_t seed) {
    const bool tank = kind == EngineKind::Tank;
    Noise noise(seed);
    // Two seconds; every periodic part makes a whole number of cycles in it.
    const int frames = Frames(2.0f);
    const float loopSeconds = Seconds(frames);
    const float firing = tank ? 28.0f : 41.0f;  // Hz, whole cycles per loop (56, 82)
    std::vector<float> out = CircularNoise(noise, frames, tank ? 180.0f : 300.0f, 30.0f);
    for (float& s : out) s *= tank ? 1.6f : 1.0f;
    // Exhaust and intake: mid-band noise pumped by every firing stroke, the
    // chug that makes a hum an engine.
    const std::vector<float> breath = CircularNoise(noise, frames, tank ? 1200.0f : 1800.0f, tank ? 250.0f : 400.0f);
    const int harmonics = tank ? 14 : 10;
    std::vector<float> phases(harmonics + 1);
    for (float& ph : phases) ph = noise.Range(0.0f, twoPi);
    // A slow lope so the engine does not sound like a pure organ note.
    const float lopeHz = std::round((tank ? 3.5f : 2.0f) * loopSeconds) / loopSeconds;
    for (int i = 0; i < frames; ++i) {
        const float t = Seconds(i);
        float tone = 0.0f;
        for (int k = 1; k <= harmonics; ++k) {
            // Odd harmonics louder: the hollow, buzzy colour of a big diesel.
            const float weight = (k % 2 == 1 ? 1.0f : 0.55f) / static_cast<float>(k);
            tone += weight * std::sin(twoPi * firing * k * t + phases[k]);
        }
        const float lope = 1.0f + 0.25f * std::sin(twoPi * lopeHz * t);
        const float stroke = std::pow(0.5f + 0.5f * std::sin(twoPi * firing * t), 4.0f);
        const float chug = (tank ? 5.0f : 4.0f) * stroke * breath[i];
        out[i] = std::tanh(0.5f * tone * lope + out[i] + chug);
    }
    if (tank) {
        // Track links slapping the sprockets: clicks on a fixed grid, wrapped.
        const int links = 26;
        for (int k = 0; k < links; ++k) {
            const int at = frames * k / links;
            BandPass band;
            band.Set(noise.Range(900.0f, 1600.0f), 2.5f);
            for (int j = 0; j < Frames(0.03f); ++j) {
                AddWrapped(out, at + j, 0.35f * Decay(Seconds(j), 0.006f) * band.Process(noise.Next()));
            }
        }
    }
    return Finish(tank ? "engine_tank" : "engine_truck", std::move(out), 0.85f);
}

AudioClipPtr ClipSynth::RotorLoop(std::uint32_t seed) {
    Noise noise(seed);
    const int frames = Frames(2.0f);
    std::vector<float> out = CircularNoise(noise, frames, 1500.0f, 200.0f);
    for (float& s : out) s *= 0.4f;  // the turbine's hiss
    // Blade slaps: 12 per second, each a dark noise burst with a low thump.
    const int slaps = 24;
    for (int k = 0; k < slaps; ++k) {
        const int at = frames * k / slaps;
        LowPass dark1, dark2;
        dark1.SetCutoff(500.0f);
        dark2.SetCutoff(500.0f);
        const float gain = k % 2 == 0 ? 1.0f : 0.8f;  // two blades are never exactly alike
        for (int j = 0; j < Frames(0.07f); ++j) {
            const float t = Seconds(j);
            const float burst = dark2.Process(dark1.Process(noise.Next())) * 5.0f;
            const float thump = std::sin(twoPi * 65.0f * t) * 0.7f;
            AddWrapped(out, at + j, gain * Rise(t, 0.004f) * Decay(t, 0.018f) * (burst + thump));
        }
    }
    // Tail rotor buzz and turbine whine: whole cycles per loop.
    for (int i = 0; i < frames; ++i) {
        const float t = Seconds(i);
        out[i] += 0.08f * std::sin(twoPi * 60.0f * t) + 0.04f * std::sin(twoPi * 120.0f * t) +
                  0.02f * std::sin(twoPi * 1650.0f * t);
    }
    return Finish("helicopter_rotor", std::move(out), 0.85f);
}

AudioClipPtr ClipSynth::BombTick(std::uint32_t seed) {
    Noise noise(seed);
    std::vector<float> out(Frames(1.0f));
    AddNoiseBurst(out, noise, 0, 3200.0f, 4.0f, 0.002f, 3.0f);
    const Partial tick[] = {{1900.0f, 0.5f, 0.008f}};
    AddPartials(out, 0, tick, 1);
    const int half = Frames(0.5f);
    AddNoiseBurst(out, noise, half, 2200.0f, 4.0f, 0.002f, 2.5f);
    const Partial tock[] = {{1250.0f, 0.5f, 0.01f}};
    AddPartials(out, half, tock, 1);
    return Finish("bomb_tick", std::move(out), 0.8f);
}

AudioClipPtr ClipSynth::BombBeepFast(std::uint32_t) {
    // A pure electronic tone: nothing random about it, the seed only keeps the
    // signature of the other generators.
    std::vector<float> out(Frames(0.25f));
    const int beep = Frames(0.08f);
    const int edge = Frames(0.004f);
    for (int i = 0; i < beep; ++i) {
        const float t = Seconds(i);
        const float gate = std::min({1.0f, static_cast<float>(i) / edge, static_cast<float>(beep - i) / edge});
        out[i] = gate * (std::sin(twoPi * 2400.0f * t) + 0.3f * std::sin(twoPi * 7200.0f * t));
    }
    return Finish("bomb_beep_fast", std::move(out), 0.7f);
}

AudioClipPtr ClipSynth::CrowdLoop(std::uint32_t seed) {
    Noise noise(seed);
    const int frames = Frames(4.0f);
    // Many voices at once blur into band-limited noise: the murmur.
    std::vector<float> out = CircularNoise(noise, frames, 1800.0f, 260.0f);
    for (float& s : out) s *= 3.0f;
    // The crowd swells and settles: whole cycles per loop, so the seam is smooth.
    for (int i = 0; i < frames; ++i) {
        const float t = Seconds(i);
        out[i] *= 0.65f + 0.22f * std::sin(twoPi * 0.25f * t) + 0.13f * std::sin(twoPi * 0.75f * t + 1.0f);
    }
    // Shouts and cheers on top: short vowels of a few voices, wrapped round the seam.
    for (int k = 0; k < 36; ++k) {
        const int at = noise.Range(0, frames);
        const float f0 = noise.Range(170.0f, 330.0f);
        const int length = Frames(noise.Range(0.18f, 0.45f));
        const float gain = noise.Range(0.15f, 0.45f);
        BandPass low, high;
        low.Set(noise.Range(550.0f, 900.0f), 2.5f);
        high.Set(noise.Range(1300.0f, 2200.0f), 3.5f);
        double phase = 0.0;
        for (int j = 0; j < length; ++j) {
            const float u = static_cast<float>(j) / static_cast<float>(length);
            phase += f0 * (1.0f + 0.12f * u) / sampleRate;  // a cheer rises
            const float saw = 2.0f * static_cast<float>(phase - std::floor(phase)) - 1.0f;
            const float vowel = low.Process(saw) + 0.5f * high.Process(saw);
            AddWrapped(out, at + j, gain * std::sin(3.14159265f * u) * vowel);
        }
    }
    return Finish("crowd_loop", std::move(out), 0.7f);
}

AudioClipPtr ClipSynth::WheelTick(std::uint32_t seed) {
    Noise noise(seed);
    std::vector<float> out(Frames(0.15f));
    AddNoiseBurst(out, noise, 0, 4000.0f, 2.0f, 0.0015f, 1.5f);
    const Partial ting[] = {{2640.0f, 0.6f, 0.035f}, {5310.0f, 0.25f, 0.02f}};
    AddPartials(out, 0, ting, 2);
    return Finish("wheel_tick", std::move(out), 0.7f);
}

AudioClipPtr ClipSynth::UiClick(std::uint32_t seed) {
    Noise noise(seed);
    std::vector<float> out(Frames(0.06f));
    AddNoiseBurst(out, noise, 0, 1600.0f, 2.0f, 0.002f, 2.0f);
    const Partial body[] = {{950.0f, 0.5f, 0.006f}};
    AddPartials(out, 0, body, 1);
    return Finish("ui_click", std::move(out), 0.6f);
}

AudioClipPtr ClipSynth::RewardJingle(std::uint32_t seed) {
    Noise noise(seed);
    std::vector<float> out(Frames(1.6f));
    // C6 E6 G6 C7, then the chord rings together with a sparkle on top.
    const float notes[] = {84.0f, 88.0f, 91.0f, 96.0f};
    for (int k = 0; k < 4; ++k) {
        const float f = MidiToHz(notes[k]);
        // A coin's partials sit at non-integer ratios; that is what makes it a coin, not a flute.
        const Partial coin[] = {{f, 0.5f, 0.35f}, {f * 2.76f, 0.2f, 0.12f}, {f * 5.4f, 0.08f, 0.05f}};
        AddPartials(out, Frames(0.09f * k), coin, 3);
    }
    for (int k = 0; k < 4; ++k) {
        const Partial ring[] = {{MidiToHz(notes[k]), 0.25f, 0.45f}};
        AddPartials(out, Frames(0.4f), ring, 1);
    }
    for (int k = 0; k < 10; ++k) {
        const Partial sparkle[] = {{noise.Range(4000.0f, 8000.0f), 0.05f, 0.04f}};
        AddPartials(out, Frames(noise.Range(0.35f, 1.0f)), sparkle, 1);
    }
    return Finish("reward_cash", std::move(out), 0.8f);
}

// ---- the campaign's road ----

AudioClipPtr ClipSynth::WiperSwish(std::uint32_t seed) {
    Noise noise(seed);
    const float length = 0.45f;
    std::vector<float> out(Frames(length));
    BandPass wash;
    LowPass body;
    body.SetCutoff(1800.0f);
    for (int i = 0; i < static_cast<int>(out.size()); ++i) {
        const float t = Seconds(i);
        // The blade snaps off its stop and drags to a halt: the swish falls as it slows.
        if (i % 32 == 0) wash.Set(2600.0f - 1800.0f * t / length, 1.4f);
        const float envelope = Rise(t, 0.015f) * Decay(t, 0.09f);
        const float rubber = 0.12f * std::sin(twoPi * (360.0f - 120.0f * t) * t) * Decay(t, 0.05f);
        out[i] = envelope * (wash.Process(noise.Next()) * 1.6f + body.Process(noise.Next()) * 0.3f) + rubber;
    }
    return Finish("wipers", std::move(out), 0.6f);
}

AudioClipPtr ClipSynth::RainLoop(std::uint32_t seed) {
    Noise noise(seed);
    const int frames = Frames(4.0f);
    std::vector<float> out = CircularNoise(noise, frames, 5000.0f, 400.0f);
    for (float& s : out) s *= 0.5f;
    // Drops on the roof: short bright ticks, a few hundred a second at random.
    for (int k = 0; k < 900; ++k) {
        const int at = noise.Range(0, frames);
        const float hz = noise.Range(2500.0f, 6500.0f);
        const float gain = noise.Range(0.05f, 0.25f);
        for (int j = 0; j < Frames(0.012f); ++j) {
            const float t = Seconds(j);
            AddWrapped(out, at + j, gain * Decay(t, 0.003f) * std::sin(twoPi * hz * t));
        }
    }
    return Finish("rain", std::move(out), 0.7f);
}

AudioClipPtr ClipSynth::Siren(std::uint32_t seed) {
    Noise noise(seed);
    // One wail, up and down, in 4 s; every part completes whole cycles in it
    // (1560 of the fundamental, 3 of the waver), so the loop has no seam.
    const float period = 4.0f;
    const int frames = Frames(period);
    std::vector<float> out(frames);
    double phase = 0.0;
    for (int i = 0; i < frames; ++i) {
        const float t = Seconds(i);
        const float swing = 0.5f - 0.5f * std::cos(twoPi * t / period);
        const float hz = 180.0f + 420.0f * swing + 12.0f * std::sin(twoPi * 0.75f * t);
        phase += hz / sampleRate;
        const float p = static_cast<float>(phase - std::floor(phase));
        // A rotor's chopped tone, rich in odd partials, louder as it climbs.
        const float tone = std::sin(twoPi * p) + 0.4f * std::sin(3.0f * twoPi * p) + 0.2f * std::sin(5.0f * twoPi * p);
        out[i] = tone * (0.6f + 0.4f * swing);
    }
    (void)noise;
    return Finish("siren", std::move(out), 0.7f);
}

AudioClipPtr ClipSynth::JetsFlyover(std::uint32_t seed) {
    Noise noise(seed);
    const float length = 5.0f;
    std::vector<float> out(Frames(length));
    LowPass roar1, roar2;
    BandPass whine;
    for (int i = 0; i < static_cast<int>(out.size()); ++i) {
        const float t = Seconds(i);
        // Closest at 1 s: loudest there, and the pitch falls as they go.
        const float d = t - 1.0f;
        const float near = 1.0f / (1.0f + d * d * 0.8f);
        const float doppler = 1.0f - 0.35f * std::tanh(d * 1.2f);
        if (i % 32 == 0) {
            roar1.SetCutoff(300.0f + 1400.0f * near * doppler);
            roar2.SetCutoff(300.0f + 1400.0f * near * doppler);
            whine.Set(2600.0f * doppler, 6.0f);
        }
        const float n = noise.Next();
        out[i] = near * (roar2.Process(roar1.Process(n)) * 3.0f + whine.Process(n) * 0.6f) * Rise(t, 0.15f) *
                 std::clamp((length - t) / 1.5f, 0.0f, 1.0f);
    }
    return Finish("jets", std::move(out), 0.85f);
}

AudioClipPtr ClipSynth::RadioChatter(std::uint32_t seed) {
    Noise noise(seed);
    const float length = 3.0f;
    std::vector<float> out(Frames(length));
    // The set's band: little below 400 Hz or above 3 kHz gets through.
    BandPass band, formant;
    band.Set(1400.0f, 1.2f);
    LowPass hissFilter;
    hissFilter.SetCutoff(5000.0f);
    double phase = 0.0;
    float f0 = noise.Range(110.0f, 140.0f);
    float syllableEnd = 0.25f;
    float vowel = 700.0f;
    formant.Set(vowel, 5.0f);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = Seconds(static_cast<int>(i));
        // A new syllable every 0.12 to 0.3 s, a pause now and then.
        if (t >= syllableEnd) {
            syllableEnd = t + noise.Range(0.12f, 0.3f);
            vowel = noise.Range(450.0f, 1300.0f);
            f0 = std::clamp(f0 + noise.Range(-12.0f, 12.0f), 95.0f, 160.0f);
            formant.Set(vowel, 5.0f);
        }
        // One transmission of two phrases, keyed off well before the clip ends.
        const float keyOff = 2.0f;
        const bool talking = t > 0.15f && t < keyOff && (t < 0.95f || t > 1.1f);
        phase += f0 / sampleRate;
        const float buzz = 2.0f * static_cast<float>(phase - std::floor(phase)) - 1.0f;
        const float syllable = std::sin(3.14159265f * std::clamp((syllableEnd - t) / 0.2f, 0.0f, 1.0f));
        const float voice = talking ? syllable * formant.Process(buzz + 0.3f * noise.Next()) : 0.0f;
        const float hiss = 0.08f * hissFilter.Process(noise.Next());
        // Squelch clicks at the key-up and key-down.
        const float squelch = (t < 0.12f || (t > keyOff && t < keyOff + 0.12f)) ? 0.5f * noise.Next() : 0.0f;
        const float through = band.Process(voice * 2.5f + hiss + squelch);
        // Keyed up at the start, the carrier gone after the key-off.
        const float envelope = Rise(t, 0.01f) * std::clamp((keyOff + 0.2f - t) / 0.08f, 0.0f, 1.0f);
        out[i] = envelope * std::clamp(through * 3.0f, -0.9f, 0.9f);  // a small speaker driven hard
    }
    return Finish("radio_chatter", std::move(out), 0.75f);
}

AudioClipPtr ClipSynth::GateSwing(std::uint32_t seed) {
    Noise noise(seed);
    std::vector<float> out(Frames(1.2f));
    // The latch lets go with a clank of struck steel...
    const Partial clank[] = {{420.0f, 0.6f, 0.18f}, {1130.0f, 0.35f, 0.09f}, {2470.0f, 0.2f, 0.05f}};
    AddPartials(out, 0, clank, 3);
    AddNoiseBurst(out, noise, 0, 1800.0f, 1.5f, 0.01f, 0.8f);
    // ...and the hinge creaks as the wing swings, dying away: a rough low tone whose pitch wanders.
    double phase = 0.0;
    for (int i = Frames(0.05f); i < static_cast<int>(out.size()); ++i) {
        const float t = Seconds(i) - 0.05f;
        const float hz = 140.0f + 60.0f * std::sin(twoPi * 1.3f * t) + 25.0f * noise.Next();
        phase += hz / sampleRate;
        const float saw = static_cast<float>(phase - std::floor(phase)) * 2.0f - 1.0f;
        out[i] += 0.25f * saw * Rise(t, 0.05f) * Decay(t, 0.2f);
    }
    return Finish("gate", std::move(out), 0.8f);
}

AudioClipPtr ClipSynth::TollTill(std::uint32_t seed) {
    Noise noise(seed);
    std::vector<float> out(Frames(1.5f));
    // The drawer's bell.
    const Partial bell[] = {{1568.0f, 0.6f, 0.5f}, {3920.0f, 0.25f, 0.2f}, {5270.0f, 0.1f, 0.1f}};
    AddPartials(out, 0, bell, 3);
    // The drawer sliding out, then coins dropping onto a counter.
    AddNoiseBurst(out, noise, Frames(0.05f), 700.0f, 0.8f, 0.08f, 0.4f);
    for (int k = 0; k < 7; ++k) {
        const float f = noise.Range(2600.0f, 4200.0f);
        const Partial coin[] = {{f, 0.3f, 0.06f}, {f * 2.3f, 0.12f, 0.03f}};
        AddPartials(out, Frames(0.35f + 0.09f * k + noise.Range(0.0f, 0.04f)), coin, 2);
    }
    return Finish("toll", std::move(out), 0.75f);
}

AudioClipPtr ClipSynth::AirBrake(std::uint32_t seed) {
    Noise noise(seed);
    std::vector<float> out(Frames(1.1f));
    HighPass air;
    air.SetCutoff(2500.0f);
    LowPass soft;
    for (int i = 0; i < static_cast<int>(out.size()); ++i) {
        const float t = Seconds(i);
        // The hiss darkens as the pressure falls.
        if (i % 32 == 0) soft.SetCutoff(9000.0f * Decay(t, 0.5f) + 1500.0f);
        out[i] = soft.Process(air.Process(noise.Next())) * Rise(t, 0.004f) * Decay(t, 0.35f);
    }
    // The valve's pop at the start.
    AddSweep(out, 0, 260.0f, 90.0f, 0.01f, 0.03f, 0.5f);
    return Finish("air_brake", std::move(out), 0.8f);
}

namespace {

// A beep from `hz` gliding to `toHz`, with soft edges.
void AddBeep(std::vector<float>& out, int start, float seconds, float hz, float toHz, float gain) {
    const int n = std::min(static_cast<int>(out.size()), start + Frames(seconds));
    const int edge = Frames(0.005f);
    double phase = 0.0;
    for (int i = start; i < n; ++i) {
        const int j = i - start;
        const float u = static_cast<float>(j) / static_cast<float>(Frames(seconds));
        phase += (hz + (toHz - hz) * u) / sampleRate;
        const float gate = std::min({1.0f, static_cast<float>(j) / edge, static_cast<float>(n - i) / edge});
        const float p = twoPi * static_cast<float>(phase - std::floor(phase));
        out[i] += gain * gate * (std::sin(p) + 0.2f * std::sin(3.0f * p));
    }
}

}  // namespace

AudioClipPtr ClipSynth::KeypadClear(std::uint32_t) {
    std::vector<float> out(Frames(0.3f));
    AddBeep(out, 0, 0.07f, 1320.0f, 1250.0f, 1.0f);
    AddBeep(out, Frames(0.09f), 0.08f, 880.0f, 800.0f, 1.0f);
    return Finish("keypad_clear", std::move(out), 0.6f);
}

AudioClipPtr ClipSynth::KeypadSubmit(std::uint32_t) {
    std::vector<float> out(Frames(0.32f));
    AddBeep(out, 0, 0.08f, 990.0f, 1000.0f, 1.0f);
    AddBeep(out, Frames(0.1f), 0.1f, 1480.0f, 1500.0f, 1.0f);
    return Finish("keypad_submit", std::move(out), 0.6f);
}

AudioClipPtr ClipSynth::CameraShutter(std::uint32_t seed) {
    Noise noise(seed);
    std::vector<float> out(Frames(0.22f));
    // The blades open: a bright tick; the mirror drops back: a duller clack.
    AddNoiseBurst(out, noise, 0, 5200.0f, 3.0f, 0.003f, 3.0f);
    const Partial blade[] = {{3100.0f, 0.4f, 0.006f}};
    AddPartials(out, 0, blade, 1);
    const int clack = Frames(0.07f);
    AddNoiseBurst(out, noise, clack, 1800.0f, 2.0f, 0.006f, 3.5f);
    const Partial body[] = {{620.0f, 0.5f, 0.012f}, {1430.0f, 0.25f, 0.008f}};
    AddPartials(out, clack, body, 2);
    return Finish("camera_shutter", std::move(out), 0.75f);
}

AudioClipPtr ClipSynth::Grunt(std::uint32_t seed) {
    Noise noise(seed);
    const float length = 0.45f;
    std::vector<float> out(Frames(length));
    const float f0 = noise.Range(100.0f, 125.0f);
    // A rasping glottal buzz through a closed-mouth vowel's formants.
    BandPass first, second, third;
    first.Set(520.0f, 3.0f);
    second.Set(1050.0f, 4.0f);
    third.Set(2500.0f, 5.0f);
    LowPass breath;
    breath.SetCutoff(1500.0f);
    double phase = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = Seconds(static_cast<int>(i));
        const float pitch = f0 * (1.2f - 0.3f * t / length) * (1.0f + 0.02f * noise.Next());
        phase += pitch / sampleRate;
        const float saw = 2.0f * static_cast<float>(phase - std::floor(phase)) - 1.0f;
        const float source = saw + 0.25f * noise.Next();
        const float voiced = first.Process(source) + 0.6f * second.Process(source) + 0.2f * third.Process(source);
        // Pressed out at once, held while straining, let go.
        const float envelope = Rise(t, 0.035f) * (t < 0.17f ? 1.0f : Decay(t - 0.17f, 0.055f));
        out[i] = envelope * (voiced + 0.15f * breath.Process(noise.Next()));
    }
    return Finish("grunt", std::move(out), 0.8f);
}

}  // namespace fc
