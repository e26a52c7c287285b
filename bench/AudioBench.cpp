// The audio thread's work and the per-frame bookkeeping of sound:
// - Mixer::Mix of 1024 frames with N voices (mono and stereo, varied pitch,
//   so every voice resamples); the device asks for one such block every 23 ms.
// - One engine frame with N 3D sources moving around a listener (AudioSystem).
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace fc {
namespace {

void MixVoices(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(0));
    Mixer mixer;
    const AudioClipPtr mono = AudioLibrary::Get("engine_tank");
    const AudioClipPtr stereo = AudioLibrary::Get("music_battle");
    for (int i = 0; i < voices; ++i) {
        MixerVoiceParams p;
        p.gainLeft = 0.3f;
        p.gainRight = 0.2f;
        p.pitch = 0.8f + 0.01f * i;
        p.loop = true;
        mixer.Start(i % 8 == 0 ? stereo : mono, p);
    }
    std::vector<float> block(2048);
    for (auto _ : state) {
        mixer.Mix(block.data(), 1024);
        benchmark::DoNotOptimize(block.data());
    }
    state.SetItemsProcessed(state.iterations() * 1024);
    state.counters["block_us_budget"] = 1024.0 / 44100.0 * 1e6;
}
BENCHMARK(MixVoices)->Arg(1)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);

void AudioFrame(benchmark::State& state) {
    const int sources = static_cast<int>(state.range(0));
    Engine engine;
    GameObject::Create("Ears")->AddComponent<AudioListener>();
    const AudioClipPtr clip = AudioLibrary::Get("engine_truck");
    std::vector<AudioSource*> all;
    for (int i = 0; i < sources; ++i) {
        auto* s = GameObject::Create("Source")->AddComponent<AudioSource>();
        s->clip = clip;
        s->loop = true;
        s->spatialBlend = 1.0f;
        s->Play();
        all.push_back(s);
    }
    int frame = 0;
    for (auto _ : state) {
        for (int i = 0; i < sources; ++i) {
            all[i]->transform()->SetPosition({static_cast<float>((i * 7 + frame) % 40 - 20), 0.0f, 5.0f});
        }
        engine.Frame(1.0f / 60.0f);
        ++frame;
    }
}
BENCHMARK(AudioFrame)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fc
