/*
 * Turns the pose tracks of an animator controller into blended bone transforms. Bind resolves each
 * track once to a channel index, so a frame works with indices instead of name searches. A frame
 * runs BeginFrame, then BlendLayer from the lowest layer up, then Write; each BlendLayer samples
 * its states into scratch slots in the channels and mixes them over what is already there. The
 * binding keeps pointers to the controller's states and counts on their track order, so the
 * controller has to stay alive and unchanged until the next Bind or Clear.
 */
#include "engine/anim/AnimatorPoseBinding.h"

#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"

#include <algorithm>
#include <string>

namespace fc {

namespace {

// Tests all direct children before going deeper, then searches one child's whole subtree after
// another. The nearest match therefore does not always win: with A/x/Hand and B/Hand below the
// root, A first, "Hand" gives A/x/Hand. The starting transform itself is not tested.
Transform* FindByNameDeep(Transform& parent, std::string_view name) {
    for (int i = 0; i < parent.childCount(); ++i) {
        Transform* child = parent.GetChild(i);
        if (child->gameObject()->name() == name) return child;
    }
    for (int i = 0; i < parent.childCount(); ++i) {
        if (Transform* found = FindByNameDeep(*parent.GetChild(i), name)) return found;
    }
    return nullptr;
}

}  // namespace

// A name with a slash goes to Transform::Find as a path, which is the way to pick one of several
// bones that share a name.
Transform* AnimatorPoseBinding::FindBone(Transform& root, std::string_view name) {
    if (name.empty()) return nullptr;
    if (name.find('/') != std::string_view::npos) return root.Find(name);
    return FindByNameDeep(root, name);
}

// The three lists index into each other, so they are emptied together. The bones keep whatever
// pose they have; RestoreRest has to run before this, while the rest values still exist.
void AnimatorPoseBinding::Clear() {
    channels.clear();
    trackChannels.clear();
    layers.clear();
}

// Rest values are read from the bones as they stand now. When binding again, call RestoreRest
// first, or a half-played pose becomes the new rest.
void AnimatorPoseBinding::Bind(const AnimatorController& controller, Transform& root) {
    Clear();
    std::vector<std::string> missing;
    layers.resize(static_cast<std::size_t>(controller.layerCount()));
    for (int l = 0; l < controller.layerCount(); ++l) {
        for (const AnimatorState& state : controller.layer(l).states) {
            // The list's size before the state's tracks are added is where they begin: a state
            // with 3 tracks followed by one with 2 gets firstTrack 0 and 3.
            layers[static_cast<std::size_t>(l)].push_back({&state, static_cast<int>(trackChannels.size())});
            for (const PoseTrack& track : state.pose.tracks()) {
                Transform* bone = FindBone(root, track.bone());
                if (!bone) {
                    if (std::find(missing.begin(), missing.end(), track.bone()) == missing.end()) {
                        missing.push_back(track.bone());
                    }
                    // The placeholder keeps one entry per track, so firstTrack + t still finds the
                    // right channel for the tracks after it.
                    trackChannels.push_back(-1);
                    continue;
                }
                trackChannels.push_back(ChannelFor(*bone, track.property()));
            }
        }
    }
    for (const std::string& bone : missing) {
        Log::Warning("Animator on '" + root.gameObject()->name() + "': controller '" + controller.name() +
                     "' animates bone '" + bone + "', which the model does not have; its tracks are skipped");
    }
}

// No entry is added to trackChannels, so a layer changes this channel only if a rotation track
// already shares it. Call it after Bind, which clears all channels.
void AnimatorPoseBinding::AddRestChannel(Transform& bone) { ChannelFor(bone, PoseProperty::LocalRotation); }

// Returns the existing channel for the pair, so states driving the same bone and property blend
// into one value and its rest is recorded only once. Callers keep the index, not a reference,
// because emplace_back may move the channels.
int AnimatorPoseBinding::ChannelFor(Transform& bone, PoseProperty property) {
    for (std::size_t i = 0; i < channels.size(); ++i) {
        if (channels[i].bone.get() == &bone && channels[i].property == property) return static_cast<int>(i);
    }
    Channel& c = channels.emplace_back();
    c.bone = &bone;
    c.property = property;
    // One vector serves both position and scale; a rotation channel fills it too but uses only
    // restRotation.
    c.restVector = property == PoseProperty::LocalScale ? bone.localScale() : bone.localPosition();
    c.restRotation = bone.localRotation();
    return static_cast<int>(channels.size()) - 1;
}

// Without this reset, a layer with a weight below 1 would blend over the previous frame's result
// instead of the rest pose.
void AnimatorPoseBinding::BeginFrame() {
    for (Channel& c : channels) {
        c.vector = c.restVector;
        c.rotation = c.restRotation;
    }
}

// Slot 0 is the state being left and slot 1 the one being entered. Values go to scratch only, so
// Mix can still read what the lower layers made.
void AnimatorPoseBinding::Sample(const StateTracks& tracks, float time, int slot) {
    const auto& list = tracks.state->pose.tracks();
    for (std::size_t t = 0; t < list.size(); ++t) {
        const int ci = trackChannels[static_cast<std::size_t>(tracks.firstTrack) + t];
        if (ci < 0) continue;
        Channel& c = channels[static_cast<std::size_t>(ci)];
        if (list[t].property() == PoseProperty::LocalRotation) {
            c.sampleRotation[slot] = list[t].SampleRotation(time);
        } else {
            c.sampleVector[slot] = list[t].SampleVector(time);
        }
        c.sampled[slot] = true;
        c.pending = true;
    }
}

// Writes the blend into every channel the tracks touch and clears their scratch.
void AnimatorPoseBinding::Mix(const StateTracks& tracks, float fade, float layerWeight) {
    const std::size_t count = tracks.state->pose.tracks().size();
    for (std::size_t t = 0; t < count; ++t) {
        const int ci = trackChannels[static_cast<std::size_t>(tracks.firstTrack) + t];
        if (ci < 0) continue;
        Channel& c = channels[static_cast<std::size_t>(ci)];
        if (!c.pending) continue;  // already mixed through the other state
        // A state without a track for this bone holds what the layers below made.
        const Vector3 a = c.sampled[0] ? c.sampleVector[0] : c.vector;
        const Vector3 b = c.sampled[1] ? c.sampleVector[1] : c.vector;
        const Quaternion qa = c.sampled[0] ? c.sampleRotation[0] : c.rotation;
        const Quaternion qb = c.sampled[1] ? c.sampleRotation[1] : c.rotation;
        // The states are blended with each other first, then over the layers below. With x at 0
        // below, samples 2 and 4, fade 0.25 and layerWeight 0.5, the inner step gives 2.5 and the
        // result is 1.25.
        if (c.property == PoseProperty::LocalRotation) {
            c.rotation = Quaternion::Slerp(c.rotation, Quaternion::Slerp(qa, qb, fade), layerWeight);
        } else {
            c.vector = Vector3::Lerp(c.vector, Vector3::Lerp(a, b, fade), layerWeight);
        }
        // Clearing the marks makes the second Mix call skip channels both states drive, which
        // would otherwise get layerWeight twice, and leaves the scratch ready for the next layer.
        c.sampled[0] = c.sampled[1] = false;
        c.pending = false;
    }
}

// An index outside the layer's states counts as no state. With only `to` present, it fades in over
// the layers below, since slot 0 then falls back to the channel's current value.
void AnimatorPoseBinding::BlendLayer(int layer, int from, float fromTime, int to, float toTime, float fade,
                                     float layerWeight) {
    if (layer < 0 || layer >= static_cast<int>(layers.size())) return;
    const auto& states = layers[static_cast<std::size_t>(layer)];
    const int stateCount = static_cast<int>(states.size());
    const bool hasFrom = from >= 0 && from < stateCount;
    const bool hasTo = to >= 0 && to < stateCount;
    if (hasFrom) Sample(states[static_cast<std::size_t>(from)], fromTime, 0);
    if (hasTo) Sample(states[static_cast<std::size_t>(to)], toTime, 1);
    // Without a destination the source keeps its full share, whatever fade was passed.
    const float toWeight = hasTo ? fade : 0.0f;
    // Both states must be sampled before the first Mix, which consumes the shared channels. The
    // second call picks up those that only the destination drives.
    if (hasFrom) Mix(states[static_cast<std::size_t>(from)], toWeight, layerWeight);
    if (hasTo) Mix(states[static_cast<std::size_t>(to)], toWeight, layerWeight);
}

// Bones whose reference has become null are skipped. Only the channel's own property is set, so
// the others keep their values.
void AnimatorPoseBinding::RestoreRest() const {
    for (const Channel& c : channels) {
        Transform* bone = c.bone.get();
        if (!bone) continue;
        if (c.property == PoseProperty::LocalRotation) bone->SetLocalRotation(c.restRotation);
        if (c.property == PoseProperty::LocalPosition) bone->SetLocalPosition(c.restVector);
        if (c.property == PoseProperty::LocalScale) bone->SetLocalScale(c.restVector);
    }
}

// Overwrites the bone's driven properties, so any IK turn has to be applied after it.
void AnimatorPoseBinding::Write() const {
    for (const Channel& c : channels) {
        Transform* bone = c.bone.get();
        if (!bone) continue;
        switch (c.property) {
            case PoseProperty::LocalPosition:
                bone->SetLocalPosition(c.vector);
                break;
            case PoseProperty::LocalRotation:
                bone->SetLocalRotation(c.rotation);
                break;
            case PoseProperty::LocalScale:
                bone->SetLocalScale(c.vector);
                break;
        }
    }
}

}  // namespace fc
