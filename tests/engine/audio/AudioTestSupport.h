#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace fc::test {

// A clip holding one value throughout: mixer output is then value x gain,
// exactly, which makes gains readable straight off the output.
inline AudioClipPtr ConstantClip(float value, float seconds, int channels = 1, int frequency = 44100,
                                 const std::string& name = "constant") {
    const int frames = static_cast<int>(std::lround(seconds * frequency));
    return AudioClip::Create(name, std::vector<float>(static_cast<std::size_t>(frames) * channels, value), channels,
                             frequency);
}

inline AudioClipPtr FramesClip(float value, int frames, const std::string& name = "frames") {
    return AudioClip::Create(name, std::vector<float>(static_cast<std::size_t>(frames), value));
}

// Mixes `frames` frames and returns them interleaved.
template <typename MixerT>
std::vector<float> MixFrames(MixerT& mixer, int frames) {
    std::vector<float> out(static_cast<std::size_t>(frames) * 2);
    mixer.Mix(out.data(), frames);
    return out;
}

inline float Peak(const std::vector<float>& samples) {
    float peak = 0.0f;
    for (float s : samples) peak = std::fmax(peak, std::fabs(s));
    return peak;
}

// A fresh engine per test with the audio statics back at their defaults and
// log lines captured.
class AudioTest : public ::testing::Test {
protected:
    static constexpr float dt = 0.01f;

    AudioTest() {
        AudioListener::volume = 1.0f;
        AudioListener::pause = false;
        AudioSystem::useDevice = false;
    }
    ~AudioTest() override {
        AudioListener::volume = 1.0f;
        AudioListener::pause = false;
    }

    AudioSystem& audio() { return *AudioSystem::Get(); }

    AudioSource* MakeSource(const std::string& name, const AudioClipPtr& clip = nullptr, bool playOnAwake = false) {
        GameObject* go = GameObject::Create(name);
        auto* source = go->AddComponent<AudioSource>();
        source->playOnAwake = playOnAwake;
        source->clip = clip;
        return source;
    }

    AudioListener* MakeListener(const Vector3& position = Vector3::zero) {
        GameObject* go = GameObject::Create("Ears");
        go->transform()->SetPosition(position);
        return go->AddComponent<AudioListener>();
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine.Frame(dt);
    }

    // Frames until the source stops playing (or `limit` frames); returns the count.
    int FramesUntilSilent(const AudioSource& source, int limit = 10000) {
        int n = 0;
        while (source.isPlaying() && n < limit) {
            engine.Frame(dt);
            ++n;
        }
        return n;
    }

    LogCapture logs;
    Engine engine;
};

}  // namespace fc::test
