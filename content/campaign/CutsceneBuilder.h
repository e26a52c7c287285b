#pragma once

#include "engine/anim/ActivationTrack.h"
#include "engine/core/MethodArg.h"
#include "engine/math/Vector3.h"

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace fc {

class Animator;
class Camera;
class GameObject;
class MenuWidgets;
class PlayableDirector;
class Scene;
class TimelineAsset;
class Transform;

// One cutscene written as a table: every row a thing that happens between two
// times of its timeline (seconds). Poses of shots and sounds are local to the
// cutscene's root, so a cutscene parented to the truck plays wherever the
// truck stands; moves of scene objects are in world space.
struct CutsceneTable {
    // A camera of its own for each shot, gliding from one pose to the other
    // while the shot lasts, its field of view going from `fov` to `endFov`.
    struct Shot {
        double start = 0.0;
        double end = 0.0;
        Vector3 from, fromEuler;
        Vector3 to, toEuler;
        float fov = 50.0f;
        float endFov = 0.0f;  // 0: `fov` throughout
    };
    // A scene object switched on during [start, end); `after` is what it is
    // left as when the cutscene stops (by default as it was before).
    struct Show {
        GameObject* object = nullptr;
        double start = 0.0;
        double end = 0.0;
        ActivationPostPlayback after = ActivationPostPlayback::Revert;
    };
    // An animator state started at `start` (from the matching offset after a jump).
    struct Animate {
        Animator* animator = nullptr;
        double start = 0.0;
        std::string state;
        float fade = 0.2f;
    };
    // A scene object carried from one world pose to another during [start, end]
    // (`local`: poses local to its parent, for props of the cutscene itself);
    // outside that span the cutscene leaves it alone.
    struct Move {
        Transform* target = nullptr;
        double start = 0.0;
        double end = 0.0;
        Vector3 from, fromEuler;
        Vector3 to, toEuler;
        bool local = false;
    };
    // A clip of the audio library (music cue, engine, "radio_chatter") on a
    // source of its own at a local position (`spatial` 0: heard flat).
    struct Sound {
        double start = 0.0;
        std::string clip;
        float volume = 1.0f;
        bool loop = false;
        double end = -1.0;  // below 0: the clip's length, a loop to the end
        Vector3 at;
        float spatial = 0.0f;
    };
    // A subtitle shown during [start, end).
    struct Line {
        double start = 0.0;
        double end = 0.0;
        std::string text;
    };
    // A method called by name on the receiver when playback passes `time`.
    struct Cue {
        double time = 0.0;
        std::string method;
        MethodArg argument;
    };

    std::string name;
    double duration = 0.0;  // 0: the last row decides
    std::vector<Shot> shots;
    std::vector<Show> shows;
    std::vector<Animate> animations;
    std::vector<Move> moves;
    std::vector<Sound> sounds;
    std::vector<Line> lines;
    std::vector<Cue> cues;
};

// What Build made. The root starts switched off; switching it on plays the
// timeline from its start (the director plays on enable), switching it off
// stops it and gives back what it switched.
struct Cutscene {
    GameObject* root = nullptr;
    PlayableDirector* director = nullptr;
    std::shared_ptr<TimelineAsset> timeline;
    std::vector<Camera*> cameras;         // one per shot, in order
    std::vector<GameObject*> subtitles;   // one per line, in order
};

// Turns cutscene tables into timelines with their cameras, sources and
// subtitles. Rows with a missing object are logged and left out.
class CutsceneBuilder {
public:
    CutsceneBuilder(Scene& scene, MenuWidgets& ui) : scene(scene), ui(ui) {}

    // The subtitles go under `subtitleParent` (a full-screen UI object; null:
    // lines are left out); the cues go to `receiver` (null: left out).
    Cutscene Build(const CutsceneTable& table, GameObject* parent, GameObject* receiver,
                   GameObject* subtitleParent) const;

private:
    Scene& scene;
    MenuWidgets& ui;
};

}  // namespace fc
