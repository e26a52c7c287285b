#pragma once

#include "engine/core/Ref.h"

#include <vector>

namespace fc {

class Camera;

// The cuts of a cutscene: during a shot its camera is the live one (enabled,
// tagged "MainCamera", its AudioListener, when it carries one, the one that
// hears) and the track's other cameras are off; between shots the track
// leaves them as they were before the director played. Field-of-view keys,
// interpolated linearly and held past the first and last, act on whichever
// shot camera is live. The director puts each camera's enabled flag, tag and
// listener back when it stops, and raises `cameraCut` at every cut.
class CameraTrack {
public:
    struct Shot {
        double start = 0.0;
        double end = 0.0;  // exclusive
        Ref<Camera> camera;
    };
    struct FieldOfViewKey {
        double time = 0.0;
        float degrees = 60.0f;
    };

    CameraTrack() = default;

    // Seconds on the timeline; kept sorted; a missing camera or a bad span is logged and ignored.
    CameraTrack& AddShot(double start, double end, Camera* camera);
    CameraTrack& AddFieldOfViewKey(double time, float degrees);
    const std::vector<Shot>& shots() const { return shotList; }
    const std::vector<FieldOfViewKey>& fieldOfViewKeys() const { return fovKeys; }
    // The shot live at `time` (a shot reaching the timeline's end stays live there), or -1.
    int ShotAt(double time, double timelineEnd) const;
    bool FieldOfViewAt(double time, float& degrees) const;
    // Every distinct camera of the shots, in the order first seen.
    std::vector<Camera*> Cameras() const;
    double end() const;

private:
    std::vector<Shot> shotList;
    std::vector<FieldOfViewKey> fovKeys;
};

}  // namespace fc
