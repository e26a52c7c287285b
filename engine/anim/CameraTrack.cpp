/*
 * Holds the camera shots and field-of-view keys of a timeline, each list sorted by time, and
 * answers what applies at a given moment. The two lists are independent: ShotAt picks a shot, and
 * FieldOfViewAt gives an angle without regard to which shot is live.
 */
#include "engine/anim/CameraTrack.h"

#include "engine/platform/Log.h"
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

namespace fc {

CameraTrack& CameraTrack::AddShot(double start, double end, Camera* camera) {
    if (!camera || !std::isfinite(start) || !std::isfinite(end) || start < 0.0 || !(end > start)) {
        Log::Warning("Camera track: shot " + std::to_string(start) + " to " + std::to_string(end) +
                     (camera ? "" : " has no camera") + "; ignored");
        return *this;
    }
    // A shot with the same start goes after the earlier one and so takes precedence in ShotAt,
    // which searches from the back.
    auto at = std::upper_bound(shotList.begin(), shotList.end(), start,
                               [](double t, const Shot& s) { return t < s.start; });
    shotList.insert(at, Shot{start, end, camera});
    return *this;
}

CameraTrack& CameraTrack::AddFieldOfViewKey(double time, float degrees) {
    if (!std::isfinite(time) || time < 0.0 || !std::isfinite(degrees) || degrees <= 0.0f || degrees >= 180.0f) {
        Log::Warning("Camera track: field-of-view key " + std::to_string(degrees) + " at " + std::to_string(time) +
                     " is not a view; ignored");
        return *this;
    }
    // Keys at the same time are both kept and make a jump: between other keys, 60 then 30 at time
    // 5 leads up to 60 and reads 30 from 5 on.
    auto at = std::upper_bound(fovKeys.begin(), fovKeys.end(), time,
                               [](double t, const FieldOfViewKey& k) { return t < k.time; });
    fovKeys.insert(at, FieldOfViewKey{time, degrees});
    return *this;
}

// The latest shot started hides earlier ones even after it ends: with shots over 0..10 and 4..6,
// time 7 gives -1.
int CameraTrack::ShotAt(double time, double timelineEnd) const {
    for (int i = static_cast<int>(shotList.size()) - 1; i >= 0; --i) {
        const Shot& s = shotList[static_cast<std::size_t>(i)];
        if (time < s.start) continue;
        // Ends are exclusive except at the timeline's end: on a 10 second timeline, a shot over
        // 8..10 is still live at 10.
        if (time < s.end || (s.end >= timelineEnd && time >= timelineEnd)) return i;
        return -1;
    }
    return -1;
}

// Without keys it returns false and leaves `degrees` untouched.
bool CameraTrack::FieldOfViewAt(double time, float& degrees) const {
    if (fovKeys.empty()) return false;
    if (time <= fovKeys.front().time) {
        degrees = fovKeys.front().degrees;
        return true;
    }
    if (time >= fovKeys.back().time) {
        degrees = fovKeys.back().degrees;
        return true;
    }
    // The time now lies between the first and last key, so `next` has a key before it, and that
    // key is strictly earlier, which keeps the divisor above 0. Keys of 60 at 2 and 30 at 4 give
    // 45 at 3.
    auto next = std::upper_bound(fovKeys.begin(), fovKeys.end(), time,
                                 [](double t, const FieldOfViewKey& k) { return t < k.time; });
    const FieldOfViewKey& b = *next;
    const FieldOfViewKey& a = *(next - 1);
    const double f = (time - a.time) / (b.time - a.time);
    degrees = a.degrees + static_cast<float>(f) * (b.degrees - a.degrees);
    return true;
}

std::vector<Camera*> CameraTrack::Cameras() const {
    std::vector<Camera*> list;
    for (const Shot& s : shotList) {
        Camera* c = s.camera.get();
        // Cameras whose reference has become null are left out.
        if (c && std::find(list.begin(), list.end(), c) == list.end()) list.push_back(c);
    }
    return list;
}

double CameraTrack::end() const {
    double last = 0.0;
    // Shots are sorted by start, so the last one need not end last and all are compared; for the
    // keys the last entry is enough.
    for (const Shot& s : shotList) last = std::max(last, s.end);
    if (!fovKeys.empty()) last = std::max(last, fovKeys.back().time);
    return last;
}

}  // namespace fc
