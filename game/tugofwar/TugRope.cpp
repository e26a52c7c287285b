/*
 * Draws a hanging rope by laying segments end to end along a curve between the two end points.
 * PointAt gives the curve, a straight line lowered by sag(), which goes from slackSag to tautSag
 * as the teams' forces grow. LateUpdate places the segments anew each frame, after the Updates
 * that may have moved the ends.
 */
#include "game/tugofwar/TugRope.h"

#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "game/tugofwar/TugOfWarController.h"

#include <algorithm>

namespace fc {

float TugRope::sag() const {
    const TugOfWarController* c = contest.get();
    if (!c) return slackSag;
    // Tension is full once the two forces add up to 0.5; 0.1 + 0.1 gives 0.4.
    const float tension = std::clamp((c->playerForce() + c->aiForce()) * 2.0f, 0.0f, 1.0f);
    return Mathf::Lerp(slackSag, tautSag, tension);
}

Vector3 TugRope::PointAt(float s) const {
    const Transform* a = aiEnd.get();
    const Transform* b = playerEnd.get();
    if (!a || !b) return {};
    const float t = std::clamp(s, 0.0f, 1.0f);
    const Vector3 straight = a->position() + (b->position() - a->position()) * t;
    // 4t(1 - t) is 0 at both ends and 1 in the middle, so sag() is the drop at the centre; at t =
    // 0.25 the drop is 0.75 of it.
    return straight + Vector3::down * (sag() * 4.0f * t * (1.0f - t));
}

Vector3 TugRope::Direction() const {
    const Transform* a = aiEnd.get();
    const Transform* b = playerEnd.get();
    if (!a || !b) return Vector3::right;
    const Vector3 d = b->position() - a->position();
    return d.magnitude() > 1e-5f ? d.normalized() : Vector3::right;
}

// Projects the point onto the straight line between the ends and ignores the sag, so the result is
// approximate for a slack rope.
float TugRope::ClosestParameter(const Vector3& point) const {
    const Transform* a = aiEnd.get();
    const Transform* b = playerEnd.get();
    if (!a || !b) return 0.0f;
    const Vector3 chord = b->position() - a->position();
    const float length2 = Vector3::Dot(chord, chord);
    if (length2 < 1e-8f) return 0.0f;
    return std::clamp(Vector3::Dot(point - a->position(), chord) / length2, 0.0f, 1.0f);
}

void TugRope::LateUpdate() {
    const std::size_t n = segments.size();
    if (n == 0 || !aiEnd || !playerEnd) return;
    Vector3 from = PointAt(0.0f);
    for (std::size_t i = 0; i < n; ++i) {
        const Vector3 to = PointAt(static_cast<float>(i + 1) / static_cast<float>(n));
        if (Transform* segment = segments[i].get()) {
            const Vector3 span = to - from;
            const float length = span.magnitude();
            segment->SetPositionAndRotation((from + to) * 0.5f, Quaternion::FromToRotation(Vector3::up, span));
            // Half the length (the cylinder is 2 tall), a little more so the joints close.
            segment->SetLocalScale({thickness, length * 0.5f + thickness * 0.3f, thickness});
        }
        from = to;
    }
}

}  // namespace fc
