/*
 * Turns one cutscene table into a timeline asset plus the scene objects it drives, all in a single
 * pass of Build. Each kind of row becomes tracks on the shared timeline, and shots and sounds also
 * get child objects under a new root. Rows that lack their target or clip go through Skipped,
 * which logs a warning, and building carries on. The director is attached to the root once the
 * tracks are in place, and the root is then switched off, so playback waits for the caller to
 * switch it on.
 */
#include "content/campaign/CutsceneBuilder.h"

#include "content/menu/MenuArt.h"
#include "content/menu/MenuWidgets.h"
#include "engine/anim/PlayableDirector.h"
#include "engine/anim/TimelineAsset.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace fc {
namespace {

// The field-of-view key that closes a shot sits just inside it.
constexpr double shotEdge = 1e-3;

// Only logs; leaving the row out is up to the caller, by `continue` or by not entering the branch
// that builds it.
void Skipped(const CutsceneTable& table, std::string_view what) {
    Log::Warning("Cutscene '" + table.name + "': " + std::string(what) + " has nothing to act on; left out");
}

}  // namespace

Cutscene CutsceneBuilder::Build(const CutsceneTable& table, GameObject* parent, GameObject* receiver,
                                GameObject* subtitleParent) const {
    Cutscene out;
    out.root = scene.CreateGameObject(table.name, parent);
    out.timeline = TimelineAsset::Create(table.name);
    TimelineAsset& timeline = *out.timeline;

    if (!table.shots.empty()) {
        CameraTrack& cuts = timeline.AddCameraTrack();
        for (std::size_t i = 0; i < table.shots.size(); ++i) {
            const CutsceneTable::Shot& shot = table.shots[i];
            GameObject* eye = scene.CreateGameObject(table.name + "Shot" + std::to_string(i), out.root);
            eye->transform()->SetLocalPosition(shot.from);
            eye->transform()->SetLocalEulerAngles(shot.fromEuler);
            auto* camera = eye->AddComponent<Camera>();
            camera->fieldOfView = shot.fov;
            camera->depth = 5.0f;
            // Camera and listener both start disabled, so building several shots does not leave
            // several of them running at once.
            camera->SetEnabled(false);
            eye->AddComponent<AudioListener>()->SetEnabled(false);
            TransformTrack& glide = timeline.AddTransformTrack(eye->transform());
            glide.interpolation = KeyInterpolation::Smooth;
            glide.AddKey(shot.start, shot.from, shot.fromEuler).AddKey(shot.end, shot.to, shot.toEuler);
            cuts.AddShot(shot.start, shot.end, camera);
            // An `endFov` of 0 or less repeats the opening value: `fov` 50 with `endFov` 0 gives
            // two keys of 50, while `endFov` 35 narrows from 50 to 35.
            const float closing = shot.endFov > 0.0f ? shot.endFov : shot.fov;
            // All shots share this track, so a closing key at exactly `end` would share its time
            // with the opening key of a shot that follows directly. A shot from 2 to 5 closes at
            // 4.999. The max keeps the closing key from falling before `start` when a shot is
            // shorter than the edge.
            cuts.AddFieldOfViewKey(shot.start, shot.fov).AddFieldOfViewKey(std::max(shot.start, shot.end - shotEdge), closing);
            out.cameras.push_back(camera);
        }
    }
    for (const CutsceneTable::Show& show : table.shows) {
        if (!show.object) {
            Skipped(table, "a shown object");
            continue;
        }
        ActivationTrack& track = timeline.AddActivationTrack(show.object);
        track.AddClip(show.start, show.end);
        track.postPlayback = show.after;
    }
    for (const CutsceneTable::Animate& cue : table.animations) {
        if (!cue.animator) {
            Skipped(table, "animation '" + cue.state + "'");
            continue;
        }
        timeline.AddAnimationTrack(cue.animator).AddClip(cue.start, cue.state, cue.fade);
    }
    for (const CutsceneTable::Move& move : table.moves) {
        if (!move.target) {
            Skipped(table, "a move");
            continue;
        }
        TransformTrack& track = timeline.AddTransformTrack(move.target);
        // The row's flag is the inverse of the track's: `local` false, the default, means world
        // poses.
        track.worldSpace = !move.local;
        track.interpolation = KeyInterpolation::Smooth;
        track.AddKey(move.start, move.from, move.fromEuler).AddKey(move.end, move.to, move.toEuler);
    }
    for (std::size_t i = 0; i < table.sounds.size(); ++i) {
        const CutsceneTable::Sound& sound = table.sounds[i];
        // Looked up before the speaker is created, so a missing clip leaves no silent object
        // behind. Names keep the row's index: if row 1 is skipped, rows 0 and 2 still become
        // Sound0 and Sound2.
        AudioClipPtr clip = AudioLibrary::Get(sound.clip);
        if (!clip) {
            Skipped(table, "sound '" + sound.clip + "'");
            continue;
        }
        GameObject* speaker = scene.CreateGameObject(table.name + "Sound" + std::to_string(i) + "_" + sound.clip, out.root);
        speaker->transform()->SetLocalPosition(sound.at);
        auto* source = speaker->AddComponent<AudioSource>();
        // The timeline decides when the clip starts, not the source waking up.
        source->playOnAwake = false;
        source->spatialBlend = sound.spatial;
        source->minDistance = 4.0f;
        source->maxDistance = 120.0f;
        timeline.AddAudioTrack(source).AddClip(sound.start, std::move(clip), sound.volume, sound.loop, sound.end);
    }
    if (subtitleParent) {
        for (std::size_t i = 0; i < table.lines.size(); ++i) {
            const CutsceneTable::Line& line = table.lines[i];
            // Room for two lines: a long line wraps instead of running off the band.
            RectTransform* band = ui.At(table.name + "Subtitle" + std::to_string(i), subtitleParent, {0.5f, 0.0f},
                                        {0, 80}, {1000, 88});
            ui.Paint(band->gameObject(), Color(0.0f, 0.0f, 0.0f, 0.55f), MenuArt::Rounded());
            Text* text = ui.LabelAt("Text", band->gameObject(), {0.5f, 0.5f}, {0, 0}, {960, 80}, line.text, 24,
                                    MenuArt::white);
            text->SetHorizontalOverflow(HorizontalWrapMode::Wrap);
            // Hidden from the outset, so the band does not show before its clip begins.
            band->gameObject()->SetActive(false);
            timeline.AddActivationTrack(band->gameObject()).AddClip(line.start, line.end);
            out.subtitles.push_back(band->gameObject());
        }
    } else if (!table.lines.empty()) {
        Skipped(table, "the subtitles");
    }
    if (receiver) {
        SignalTrack& signals = timeline.AddSignalTrack(receiver);
        for (const CutsceneTable::Cue& cue : table.cues) signals.AddSignal(cue.time, cue.method, cue.argument);
    } else if (!table.cues.empty()) {
        Skipped(table, "the signals");
    }
    // Zero or less leaves the timeline's length unset here.
    if (table.duration > 0.0) timeline.SetDuration(table.duration);

    out.director = out.root->AddComponent<PlayableDirector>();
    out.director->extrapolationMode = DirectorWrapMode::Hold;
    out.director->SetPlayableAsset(out.timeline);
    out.root->SetActive(false);
    return out;
}

}  // namespace fc
