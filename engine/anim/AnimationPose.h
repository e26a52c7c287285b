#pragma once

#include "engine/anim/KeyInterpolation.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace fc {

// Which local value of a bone a pose track drives.
enum class PoseProperty { LocalPosition, LocalRotation, LocalScale };

struct PoseKey {
    float time = 0.0f;    // normalised time of the state, 0..1
    Vector3 value;        // position or scale; Euler degrees for rotation
    Quaternion rotation;  // value as a rotation (rotation tracks)
};

// One bone's local position, rotation or scale as a function of the state's
// normalised time. Keys are kept sorted by time; before the first key the
// first value holds, after the last the last.
class PoseTrack {
public:
    PoseTrack(std::string_view bone, PoseProperty property, KeyInterpolation interpolation);

    // A key at normalised time 0..1 (outside: logged and clamped). Rotation
    // values are Euler angles in degrees. Returns the track for chaining.
    PoseTrack& Key(float time, const Vector3& value);

    const std::string& bone() const { return boneName; }
    PoseProperty property() const { return drives; }
    KeyInterpolation interpolation() const { return easing; }
    const std::vector<PoseKey>& keys() const { return keyList; }

    // Position or scale at normalised time t (0..1).
    Vector3 SampleVector(float t) const;
    // Rotation at normalised time t (0..1), spherically interpolated.
    Quaternion SampleRotation(float t) const;

private:
    // The keys around t and the eased fraction between them.
    void Bracket(float t, int& from, int& to, float& fraction) const;

    std::string boneName;
    PoseProperty drives;
    KeyInterpolation easing;
    std::vector<PoseKey> keyList;
};

// The procedural pose of an animator state: tracks that move named child
// transforms of the animated object. Our models are built from primitives, so
// a pose is a handful of bones turned and shifted over the state's time.
class AnimationPose {
public:
    // The track is owned by the pose; the reference stays valid as more are added.
    PoseTrack& Track(std::string_view bone, PoseProperty property,
                     KeyInterpolation interpolation = KeyInterpolation::Linear);
    const std::deque<PoseTrack>& tracks() const { return trackList; }
    bool empty() const { return trackList.empty(); }

private:
    std::deque<PoseTrack> trackList;
};

}  // namespace fc
