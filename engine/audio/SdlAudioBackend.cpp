#include "engine/audio/SdlAudioBackend.h"

#include "engine/audio/Mixer.h"
#include "engine/platform/Log.h"

#include <SDL.h>

#include <string>

#include <dlfcn.h>

namespace fc {

namespace {

void Callback(void* userdata, Uint8* stream, int bytes) {
    auto* mixer = static_cast<Mixer*>(userdata);
    const int frames = bytes / static_cast<int>(sizeof(float) * Mixer::channels);
    mixer->Mix(reinterpret_cast<float*>(stream), frames);
}

void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

// On a machine without a sound card the ALSA library prints a dozen lines of
// its own to stderr while SDL probes it; the game's one warning says enough.
// SDL opens the library by name, so the copy opened here is the same one, and
// its error handler is set before SDL looks. It stays open on purpose.
void SilenceAlsaDiagnostics() {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (!alsa) return;
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&QuietAlsa);
}

}  // namespace

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open(Mixer& mixer) {
    SilenceAlsaDiagnostics();
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // the game's own handlers stay
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("Audio: SDL audio unavailable (") + SDL_GetError() + "); playing silently");
        return nullptr;
    }
    SDL_AudioSpec want{};
    want.freq = mixer.outputRate();
    want.format = AUDIO_F32SYS;
    want.channels = Mixer::channels;
    want.samples = 1024;  // ~23 ms: small enough for shots to feel immediate
    want.callback = &Callback;
    want.userdata = &mixer;
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts to whatever the device wants, so the
    // mixer always runs at its own rate and format.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        Log::Warning(std::string("Audio: no audio device (") + SDL_GetError() + "); playing silently");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    SDL_PauseAudioDevice(device, 0);
    const char* driver = SDL_GetCurrentAudioDriver();
    Log::Info(std::string("Audio: device open (") + (driver ? driver : "?") + ", " + std::to_string(have.freq) +
              " Hz)");
    return std::unique_ptr<SdlAudioBackend>(new SdlAudioBackend(device));
}

SdlAudioBackend::~SdlAudioBackend() {
    // Closing waits for a running callback, so the mixer is safe to go after this.
    SDL_CloseAudioDevice(device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace fc
