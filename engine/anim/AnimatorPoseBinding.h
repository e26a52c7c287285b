#pragma once

#include "engine/anim/AnimationPose.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <string_view>
#include <vector>

namespace fc {

class AnimatorController;
struct AnimatorState;
class Transform;

// An animator's link from the tracks of its controller to the bones of its
// model: one channel per (bone, property) that any state drives, holding the
// rest value the bone had when bound. Each frame the channels start from rest,
// the layers blend their states' samples in, and the result is written back,
// so a bone no state drives right now returns to rest. Built once per bind;
// a frame allocates nothing.
class AnimatorPoseBinding {
public:
    // Finds every tracked bone below `root` (by name at any depth, inactive
    // included, or by a "Parent/Child" path). Missing bones are logged once.
    void Bind(const AnimatorController& controller, Transform& root);
    // A rotation channel for a bone the IK moves, so it is reset to its
    // animated pose each frame before the IK turns it again.
    void AddRestChannel(Transform& bone);
    // Puts every bound bone back to its rest value (before binding anew).
    void RestoreRest() const;
    void Clear();
    bool empty() const { return channels.empty(); }

    // ---- one frame ----
    void BeginFrame();
    // Blends one layer: `from` at fromTime (weight 1 - fade) and `to` at toTime
    // (weight fade; to may be -1), by layerWeight over the layers below.
    // Times are the normalised sample times, 0..1.
    void BlendLayer(int layer, int from, float fromTime, int to, float toTime, float fade, float layerWeight);
    void Write() const;

    // Finds a bone below root: a path, else a name at any depth. Null if none.
    static Transform* FindBone(Transform& root, std::string_view name);

private:
    struct Channel {
        Ref<Transform> bone;
        PoseProperty property = PoseProperty::LocalRotation;
        Vector3 restVector;
        Quaternion restRotation;
        Vector3 vector;  // the value being built this frame
        Quaternion rotation;
        // Scratch of BlendLayer: the two states' samples, and whether each has one.
        Vector3 sampleVector[2];
        Quaternion sampleRotation[2];
        bool sampled[2] = {false, false};
        bool pending = false;  // touched by the layer being blended
    };
    struct StateTracks {
        const AnimatorState* state = nullptr;
        int firstTrack = 0;  // into trackChannels
    };

    int ChannelFor(Transform& bone, PoseProperty property);
    void Sample(const StateTracks& tracks, float time, int slot);
    void Mix(const StateTracks& tracks, float fade, float layerWeight);

    std::vector<Channel> channels;
    std::vector<int> trackChannels;                // channel of each track, -1 when its bone is missing
    std::vector<std::vector<StateTracks>> layers;  // per layer, per state
};

}  // namespace fc
