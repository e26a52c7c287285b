/*
 * Passes a component's play, pause and stop calls to the audio system, which runs the voices.
 * OnEnable fetches the system pointer that the other members test before use. LoadClip takes a
 * finished clip at once, or records its name and has the system wait for it; ClipArrived ends that
 * wait, and playWhenLoaded carries the wish to play across it.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"

namespace fc {

void AudioSource::OnEnable() {
    system = AudioSystem::Get();
    paused = false;
    // LoadClip on a disabled source only records the name and starts the build, so the waiting
    // begins here.
    if (isLoadingClip() && system) {
        playWhenLoaded = playOnAwake;
        system->WaitForClip(*this);
    }
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    if (system) {
        system->StopVoices(*this, true);
        // The pending name is kept, so enabling the source again resumes the wait.
        system->StopWaitingForClip(*this);
    }
    paused = false;
    playWhenLoaded = false;
}

void AudioSource::LoadClip(std::string_view libraryName) {
    if (AudioClipPtr ready = AudioLibrary::TryGet(libraryName)) {
        pendingClip.clear();
        // A clip that is already built is only assigned here; starting it is left to OnEnable or
        // Play.
        clip = std::move(ready);
        return;
    }
    if (!AudioLibrary::Contains(libraryName)) {
        AudioLibrary::Prepare(libraryName);  // logs the unknown name
        return;
    }
    pendingClip = std::string(libraryName);
    AudioLibrary::Prepare(libraryName);
    if (isActiveAndEnabled() && system) {
        playWhenLoaded = playOnAwake;
        system->WaitForClip(*this);
    }
}

void AudioSource::ClipArrived(AudioClipPtr arrived) {
    pendingClip.clear();
    if (!clip) clip = std::move(arrived);
    // The wish is used up before Play runs, so one arrival starts the clip at most once. A null
    // arrival also ends the loading state.
    const bool play = playWhenLoaded;
    playWhenLoaded = false;
    if (play && clip && isActiveAndEnabled()) Play();
}

void AudioSource::Play() {
    if (!isActiveAndEnabled() || !system) {
        Log::Warning("AudioSource on '" + name() + "': cannot play a disabled audio source");
        return;
    }
    if (!clip) {
        if (isLoadingClip()) playWhenLoaded = true;
        return;
    }
    paused = false;
    system->StartVoice(*this, clip, 1.0f, false);
}

void AudioSource::Stop() {
    if (system) system->StopVoices(*this, true);
    paused = false;
    // A Stop during loading withdraws the start but not the load, so the clip still arrives and
    // stays silent.
    playWhenLoaded = false;
}

void AudioSource::Pause() {
    // The flag is stored first because Refresh is handed the source itself. Play, Stop, disabling
    // and enabling all lower it again.
    paused = true;
    if (system) system->Refresh(*this);
}

void AudioSource::UnPause() {
    paused = false;
    if (system) system->Refresh(*this);
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShotClip, float volumeScale) {
    if (!oneShotClip) {
        Log::Warning("AudioSource on '" + name() + "': PlayOneShot without a clip");
        return;
    }
    if (!isActiveAndEnabled() || !system) {
        Log::Warning("AudioSource on '" + name() + "': cannot play a disabled audio source");
        return;
    }
    // Unlike Play, this leaves the paused flag as it is.
    system->StartVoice(*this, oneShotClip, volumeScale, true);
}

bool AudioSource::isPlaying() const { return system && system->IsPlaying(*this); }

float AudioSource::time() const {
    const AudioSystem::Voice* main = system ? system->MainVoice(*this) : nullptr;
    return main ? static_cast<float>(main->time) : 0.0f;
}

void AudioSource::SetTime(float seconds) {
    if (system) system->SetTime(*this, seconds);
}

void AudioSource::PlayClipAtPoint(const AudioClipPtr& clip, const Vector3& position, float volume) {
    if (!clip) {
        Log::Warning("AudioSource::PlayClipAtPoint without a clip");
        return;
    }
    AudioSystem* audio = AudioSystem::Get();
    GameObject* go = audio ? GameObject::Create("One shot audio") : nullptr;
    if (!go) {
        Log::Warning("AudioSource::PlayClipAtPoint: no running engine to play '" + clip->name() + "' in");
        return;
    }
    go->transform()->SetPosition(position);
    auto* source = go->AddComponent<AudioSource>();
    source->clip = clip;
    source->volume = volume;
    source->spatialBlend = 1.0f;
    source->playOnAwake = true;  // inside an activation batch, it plays when it wakes
    // The clip is assigned only after AddComponent, so an OnEnable that ran inside that call had
    // nothing to play. An already active source therefore needs this explicit start.
    if (source->isActiveAndEnabled()) source->Play();
    audio->temporaries.emplace_back(source);
}

}  // namespace fc
