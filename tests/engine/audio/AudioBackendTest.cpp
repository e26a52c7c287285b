#include "AudioTestSupport.h"

#include "engine/audio/Mixer.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/SdlAudioBackend.h"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace fc::test {
namespace {

// SDL picks its audio driver from this variable when audio starts.
class ScopedAudioDriver {
public:
    explicit ScopedAudioDriver(const char* driver) {
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) previous = old;
        setenv("SDL_AUDIODRIVER", driver, 1);
    }
    ~ScopedAudioDriver() {
        if (previous.empty()) {
            unsetenv("SDL_AUDIODRIVER");
        } else {
            setenv("SDL_AUDIODRIVER", previous.c_str(), 1);
        }
    }

private:
    std::string previous;
};

TEST(AudioBackend, HeadlessByDefault) {
    Engine engine;
    AudioSystem* audio = AudioSystem::Get();
    ASSERT_NE(audio, nullptr);
    EXPECT_FALSE(audio->backend().hasDevice());
    EXPECT_STREQ(audio->backend().name(), "null");
}

TEST(AudioBackend, NoUsableDeviceFallsBackToNullWithOneLogLine) {
    ScopedAudioDriver driver("no-such-driver");
    LogCapture logs;
    AudioSystem::useDevice = true;
    {
        Engine engine;
        AudioSystem* audio = AudioSystem::Get();
        audio->FinishOpeningDevice();
        EXPECT_FALSE(audio->openingDevice());
        EXPECT_STREQ(audio->backend().name(), "null");
        EXPECT_EQ(logs.Count(LogLevel::Warning, "playing silently"), 1u);
        // The bookkeeping works the same without a device.
        AudioSource* s = GameObject::Create("S")->AddComponent<AudioSource>();
        s->clip = ConstantClip(0.5f, 0.1f);
        s->Play();
        for (int i = 0; i < 12; ++i) engine.Frame(0.01f);
        EXPECT_FALSE(s->isPlaying());
    }
    AudioSystem::useDevice = false;
}

TEST(AudioBackend, WindowRunnerGetsTheDeviceWhenOneOpens) {
    ScopedAudioDriver driver("dummy");
    LogCapture logs;
    AudioSystem::useDevice = true;
    {
        Engine engine;
        AudioSystem* audio = AudioSystem::Get();
        // The device opens on a worker; the game goes on meanwhile.
        AudioSource* s = GameObject::Create("S")->AddComponent<AudioSource>();
        s->clip = ConstantClip(0.5f, 0.1f);
        s->loop = true;
        s->Play();
        engine.Frame(0.01f);
        audio->FinishOpeningDevice();
        EXPECT_STREQ(audio->backend().name(), "sdl");
        EXPECT_TRUE(s->isPlaying()) << "a voice started before the device opened plays on";
        engine.Frame(0.01f);
    }  // the engine closes the device with a voice still playing
    AudioSystem::useDevice = false;
    EXPECT_EQ(logs.Count(LogLevel::Warning), 0u);
}

TEST(AudioBackend, SdlDevicePullsFromTheMixer) {
    // SDL's dummy driver runs the real callback thread without a sound card.
    ScopedAudioDriver driver("dummy");
    LogCapture logs;
    Mixer mixer;
    std::unique_ptr<SdlAudioBackend> backend = SdlAudioBackend::Open(mixer);
    ASSERT_NE(backend, nullptr) << (logs.Lines().empty() ? "" : logs.Lines().back().text);
    EXPECT_TRUE(backend->hasDevice());
    EXPECT_EQ(logs.Count(LogLevel::Info, "device open"), 1u);
    const MixerVoiceId id = mixer.Start(FramesClip(0.5f, 441), {});
    // Waits for the device thread, not a measure of speed: any pull at all passes.
    for (int i = 0; i < 400 && mixer.IsActive(id); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(mixer.IsActive(id));
    EXPECT_GT(mixer.framesMixed(), 441u);
    backend.reset();  // closing joins the callback thread
    const std::uint64_t afterClose = mixer.framesMixed();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(mixer.framesMixed(), afterClose);
}

}  // namespace
}  // namespace fc::test
