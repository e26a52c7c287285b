/*
 * Builds in code the animation state machine that soldiers share: poses keyed by hand on a
 * whole-body layer, an aiming layer laid over it, and the transitions between them. The first call
 * to SoldierAnimatorController runs Build, which declares the parameters, adds the base states and
 * wires them, then does the same for the upper body. The state functions write their poses through
 * a few helpers that key one bone, a mirrored pair, or two limbs half a cycle apart. Key times run
 * from 0 to 1 over a state's length, and a looping state repeats its first key at 1 so that the
 * loop closes without a jump.
 */
#include "kits/character/SoldierController.h"

#include "engine/anim/AnimatorController.h"
#include "kits/character/SoldierModel.h"

#include <initializer_list>
#include <utility>
#include <vector>

namespace fc {
namespace {

using P = SoldierParameters;
using S = SoldierStates;
using B = SoldierBones;

// One pose key. The value is a position in metres or Euler angles in degrees, depending on the
// track it goes to. In these poses a negative x swings a hanging limb forward and lifts the toes,
// and a positive y turns to the right.
struct Key {
    float time;
    Vector3 value;
};
using Keys = std::initializer_list<Key>;

// Adds the keys in the order given to the track for this bone and property, with smooth
// interpolation between them. A single key gives a pose that holds still for the whole state.
void Track(AnimatorState& state, std::string_view bone, PoseProperty property, Keys keys) {
    PoseTrack& track = state.Track(bone, property, KeyInterpolation::Smooth);
    for (const Key& k : keys) track.Key(k.time, k.value);
}
void Rot(AnimatorState& state, std::string_view bone, Keys keys) {
    Track(state, bone, PoseProperty::LocalRotation, keys);
}
void Pos(AnimatorState& state, std::string_view bone, Keys keys) {
    Track(state, bone, PoseProperty::LocalPosition, keys);
}

// The other side of a walking cycle: the same keys half a cycle later, with
// the sideways turns (y and z) mirrored. The keys must include 0 and 0.5.
void MirroredHalfCycle(AnimatorState& state, std::string_view bone, Keys keys) {
    // The keys are added out of time order, so this relies on the track accepting them that way.
    // The walking shin's 0, 0.5, 0.68, 0.85 and 1 become 0.5, 0, 0.18, 0.35 and a closing key at
    // 1.
    PoseTrack& track = state.Track(bone, PoseProperty::LocalRotation, KeyInterpolation::Smooth);
    Vector3 atHalf;
    for (const Key& k : keys) {
        // The key at 1 repeats the one at 0 and would land on 0.5 a second time.
        if (k.time >= 1.0f) continue;
        const Vector3 mirrored{k.value.x, -k.value.y, -k.value.z};
        // The half-cycle shift wraps round the end: 0.2 goes to 0.7, while 0.68 goes to 1.18 and
        // so to 0.18.
        float t = k.time + 0.5f;
        if (t >= 1.0f) t -= 1.0f;
        track.Key(t, mirrored);
        // The key at 0.5 is the one that lands on 0, so its value is kept to close the loop. The
        // exact comparison holds because 0.5 has an exact float form and the tables write it as a
        // literal.
        if (k.time == 0.5f) atHalf = mirrored;
    }
    // Without this key the right limb would have no pose at 1 matching the one at 0. If the keys
    // left out 0.5, atHalf would still hold its default value here.
    track.Key(1.0f, atHalf);
}

// Left limb as given, right limb half a cycle later and mirrored.
void Limb(AnimatorState& state, std::string_view left, std::string_view right, Keys keys) {
    Rot(state, left, keys);
    MirroredHalfCycle(state, right, keys);
}

// Both limbs in step, the right one mirrored.
void Pair(AnimatorState& state, std::string_view left, std::string_view right, Keys keys) {
    Rot(state, left, keys);
    // A mirror image across the body keeps the pitch (x) and flips turn and roll. An idle upper
    // arm of -6, 0, -7 on the left becomes -6, 0, 7 on the right, so both arms stand away from the
    // body.
    PoseTrack& track = state.Track(right, PoseProperty::LocalRotation, KeyInterpolation::Smooth);
    for (const Key& k : keys) track.Key(k.time, {k.value.x, -k.value.y, -k.value.z});
}

// ---- rifle poses, in the spine's space ----
constexpr Vector3 lowReadyPos = SoldierRiflePose::lowReadyPosition;
// These two come from the header because the model's rest pose places the rifle bone with the same
// values. Changing them there moves both.
constexpr Vector3 lowReadyRot = SoldierRiflePose::lowReadyEuler;
// Held while running and jumping.
constexpr Vector3 portArmsPos{0.12f, 0.16f, 0.21f};
constexpr Vector3 portArmsRot{-30.0f, -60.0f, 0.0f};
// Held while marching, with the barrel pitched up past the vertical at the shoulder.
constexpr Vector3 shoulderArmsPos{-0.27f, 0.42f, 0.05f};
constexpr Vector3 shoulderArmsRot{-112.0f, 0.0f, 0.0f};
// Held by a seated soldier.
constexpr Vector3 seatedPos{0.10f, 0.22f, 0.26f};
constexpr Vector3 seatedRot{-55.0f, -25.0f, 0.0f};
// Behind the spine (negative z) and turned across it, which leaves the hands free for the rope.
constexpr Vector3 slungPos{0.0f, 0.25f, -0.2f};
constexpr Vector3 slungRot{-60.0f, -90.0f, 0.0f};
// Aiming: the torso turns 28 degrees right (left shoulder forward) and the
// rifle turns back by as much, so it points straight ahead of the soldier
// with its butt in the right shoulder.
constexpr float aimTwist = 28.0f;
// The rifle bone is a child of the spine, so this offset turns with the torso.
constexpr Vector3 aimPos{0.01f, 0.40f, 0.37f};
// The spine's 28 degrees and these -28 add up to 0, which is what keeps the barrel pointing ahead.
// Both use aimTwist and so change together.
constexpr Vector3 aimRot{0.0f, -aimTwist, 0.0f};
// The rifle is turned -28 degrees in the spine's space, so moving back along it changes both x and
// z: 0.04 * sin 28 is about 0.02 to the right and 0.04 * cos 28 about 0.035 back, which takes
// aimPos from 0.01 and 0.37 to 0.03 and 0.335.
constexpr Vector3 recoilPos{0.03f, 0.40f, 0.335f};  // 4 cm back along the rifle

// Holds the rifle still in the spine's space, so it follows the torso's sway without keys of its
// own. States that move the rifle key its tracks directly.
void Hold(AnimatorState& state, const Vector3& position, const Vector3& euler) {
    Pos(state, B::Rifle, {{0.0f, position}});
    Rot(state, B::Rifle, {{0.0f, euler}});
}

// ---- base layer ----

void Idle(AnimatorController& c) {
    AnimatorState& s = c.AddState(S::Idle, 3.0f, true);
    Pos(s, B::Hips, {{0.0f, {0.0f, 0.975f, 0.0f}}});
    Rot(s, B::Spine, {{0.0f, {0.0f, 0.0f, 0.0f}}, {0.5f, {-1.5f, 0.0f, 0.0f}}, {1.0f, {0.0f, 0.0f, 0.0f}}});
    // A slow look round: 10 degrees right, then 8 left, and back to the front for the loop.
    Rot(s, B::Head, {{0.0f, {0.0f, 0.0f, 0.0f}}, {0.3f, {0.0f, 10.0f, 0.0f}}, {0.6f, {2.0f, -8.0f, 0.0f}},
                     {1.0f, {0.0f, 0.0f, 0.0f}}});
    Pair(s, B::LeftUpperLeg, B::RightUpperLeg, {{0.0f, {0.0f, 0.0f, -4.0f}}});
    // The foot's roll cancels the thigh's, -4 + 4 = 0, so the soles stay flat with the legs apart.
    // The other standing poses use the same pairing.
    Pair(s, B::LeftFoot, B::RightFoot, {{0.0f, {0.0f, 0.0f, 4.0f}}});
    Pair(s, B::LeftUpperArm, B::RightUpperArm, {{0.0f, {-6.0f, 0.0f, -7.0f}}, {0.5f, {-8.0f, 0.0f, -8.0f}},
                                               {1.0f, {-6.0f, 0.0f, -7.0f}}});
    Pair(s, B::LeftForearm, B::RightForearm, {{0.0f, {-14.0f, 0.0f, 0.0f}}});
    Hold(s, lowReadyPos, lowReadyRot);
}

void Walk(AnimatorController& c) {
    AnimatorState& s = c.AddState(S::Walk, 1.0f, true);
    // The hips bob twice a cycle, once for each step: lowest at 0 and 0.5, when the legs are
    // furthest apart, and highest at 0.25 and 0.75, when they pass each other.
    Pos(s, B::Hips, {{0.0f, {0.0f, 0.955f, 0.0f}}, {0.25f, {0.0f, 0.985f, 0.0f}}, {0.5f, {0.0f, 0.955f, 0.0f}},
                     {0.75f, {0.0f, 0.985f, 0.0f}}, {1.0f, {0.0f, 0.955f, 0.0f}}});
    // At 0 the left thigh is forward, and turning the hips right brings the left hip forward with
    // it. At 0.5 the same happens on the other side.
    Rot(s, B::Hips, {{0.0f, {0.0f, 5.0f, 0.0f}}, {0.5f, {0.0f, -5.0f, 0.0f}}, {1.0f, {0.0f, 5.0f, 0.0f}}});
    Rot(s, B::Spine, {{0.0f, {3.0f, -6.0f, 0.0f}}, {0.5f, {3.0f, 6.0f, 0.0f}}, {1.0f, {3.0f, -6.0f, 0.0f}}});
    // The neck undoes what the hips and spine add, so the head faces ahead. At 0 the turn is 5 - 6
    // + 1 = 0 and the pitch 3 - 3 = 0. Change one of the three and the others have to follow.
    Rot(s, B::Neck, {{0.0f, {-3.0f, 1.0f, 0.0f}}, {0.5f, {-3.0f, -1.0f, 0.0f}}, {1.0f, {-3.0f, 1.0f, 0.0f}}});
    Limb(s, B::LeftUpperLeg, B::RightUpperLeg,
         {{0.0f, {-24.0f, 0.0f, -2.0f}}, {0.5f, {20.0f, 0.0f, -2.0f}}, {1.0f, {-24.0f, 0.0f, -2.0f}}});
    // The knee bends most at 0.68, just after the leg has reached its rearmost point at 0.5, so
    // that the foot clears the ground as it swings forward.
    Limb(s, B::LeftLowerLeg, B::RightLowerLeg,
         {{0.0f, {4.0f, 0.0f, 0.0f}}, {0.5f, {14.0f, 0.0f, 0.0f}}, {0.68f, {52.0f, 0.0f, 0.0f}},
          {0.85f, {20.0f, 0.0f, 0.0f}}, {1.0f, {4.0f, 0.0f, 0.0f}}});
    // Toes up at 0, when the leg reaches forward, and heel up at 0.5, when it trails behind.
    Limb(s, B::LeftFoot, B::RightFoot,
         {{0.0f, {-12.0f, 0.0f, 2.0f}}, {0.2f, {0.0f, 0.0f, 2.0f}}, {0.5f, {14.0f, 0.0f, 2.0f}},
          {0.68f, {-6.0f, 0.0f, 2.0f}}, {1.0f, {-12.0f, 0.0f, 2.0f}}});
    // Without a rifle the arms swing against the legs.
    Limb(s, B::LeftUpperArm, B::RightUpperArm,
         {{0.0f, {18.0f, 0.0f, -6.0f}}, {0.5f, {-22.0f, 0.0f, -6.0f}}, {1.0f, {18.0f, 0.0f, -6.0f}}});
    Limb(s, B::LeftForearm, B::RightForearm,
         {{0.0f, {-12.0f, 0.0f, 0.0f}}, {0.5f, {-30.0f, 0.0f, 0.0f}}, {1.0f, {-12.0f, 0.0f, 0.0f}}});
    Hold(s, lowReadyPos, lowReadyRot);
}

// The walk's scheme with a shorter cycle and wider swings. The head's turn still cancels, 7 - 9 +
// 2 = 0 at the start, and its pitch comes to 6 + 8 - 12 = 2 degrees while the body leans forward.
void Run(AnimatorController& c) {
    AnimatorState& s = c.AddState(S::Run, 0.6f, true);
    Pos(s, B::Hips, {{0.0f, {0.0f, 0.93f, 0.0f}}, {0.25f, {0.0f, 0.99f, 0.0f}}, {0.5f, {0.0f, 0.93f, 0.0f}},
                     {0.75f, {0.0f, 0.99f, 0.0f}}, {1.0f, {0.0f, 0.93f, 0.0f}}});
    Rot(s, B::Hips, {{0.0f, {6.0f, 7.0f, 0.0f}}, {0.5f, {6.0f, -7.0f, 0.0f}}, {1.0f, {6.0f, 7.0f, 0.0f}}});
    Rot(s, B::Spine, {{0.0f, {8.0f, -9.0f, 0.0f}}, {0.5f, {8.0f, 9.0f, 0.0f}}, {1.0f, {8.0f, -9.0f, 0.0f}}});
    Rot(s, B::Neck, {{0.0f, {-12.0f, 2.0f, 0.0f}}, {0.5f, {-12.0f, -2.0f, 0.0f}}, {1.0f, {-12.0f, 2.0f, 0.0f}}});
    Limb(s, B::LeftUpperLeg, B::RightUpperLeg,
         {{0.0f, {-50.0f, 0.0f, -2.0f}}, {0.5f, {28.0f, 0.0f, -2.0f}}, {1.0f, {-50.0f, 0.0f, -2.0f}}});
    // The heel comes up high behind him at 0.65. The knee stays bent by at least 18 degrees
    // through the whole stride.
    Limb(s, B::LeftLowerLeg, B::RightLowerLeg,
         {{0.0f, {18.0f, 0.0f, 0.0f}}, {0.5f, {30.0f, 0.0f, 0.0f}}, {0.65f, {105.0f, 0.0f, 0.0f}},
          {0.85f, {60.0f, 0.0f, 0.0f}}, {1.0f, {18.0f, 0.0f, 0.0f}}});
    Limb(s, B::LeftFoot, B::RightFoot,
         {{0.0f, {-10.0f, 0.0f, 2.0f}}, {0.5f, {25.0f, 0.0f, 2.0f}}, {0.65f, {10.0f, 0.0f, 2.0f}},
          {1.0f, {-10.0f, 0.0f, 2.0f}}});
    Limb(s, B::LeftUpperArm, B::RightUpperArm,
         {{0.0f, {35.0f, 0.0f, -8.0f}}, {0.5f, {-45.0f, 0.0f, -8.0f}}, {1.0f, {35.0f, 0.0f, -8.0f}}});
    Limb(s, B::LeftForearm, B::RightForearm,
         {{0.0f, {-70.0f, 0.0f, 0.0f}}, {0.5f, {-95.0f, 0.0f, 0.0f}}, {1.0f, {-70.0f, 0.0f, 0.0f}}});
    Hold(s, portArmsPos, portArmsRot);
}

// Stiffer than the walk: the hips bob 2 cm instead of 3, and neither hips nor spine turn, so the
// chest stays square to the front.
void March(AnimatorController& c) {
    AnimatorState& s = c.AddState(S::March, 1.0f, true);
    Pos(s, B::Hips, {{0.0f, {0.0f, 0.965f, 0.0f}}, {0.25f, {0.0f, 0.985f, 0.0f}}, {0.5f, {0.0f, 0.965f, 0.0f}},
                     {0.75f, {0.0f, 0.985f, 0.0f}}, {1.0f, {0.0f, 0.965f, 0.0f}}});
    Rot(s, B::Spine, {{0.0f, {-2.0f, 0.0f, 0.0f}}});
    Rot(s, B::Neck, {{0.0f, {-2.0f, 0.0f, 0.0f}}});
    Limb(s, B::LeftUpperLeg, B::RightUpperLeg,
         {{0.0f, {-32.0f, 0.0f, -2.0f}}, {0.5f, {14.0f, 0.0f, -2.0f}}, {1.0f, {-32.0f, 0.0f, -2.0f}}});
    // The knee is nearly straight except for a short bend at 0.65, which lets the foot pass.
    Limb(s, B::LeftLowerLeg, B::RightLowerLeg,
         {{0.0f, {2.0f, 0.0f, 0.0f}}, {0.5f, {6.0f, 0.0f, 0.0f}}, {0.65f, {30.0f, 0.0f, 0.0f}},
          {0.82f, {4.0f, 0.0f, 0.0f}}, {1.0f, {2.0f, 0.0f, 0.0f}}});
    Limb(s, B::LeftFoot, B::RightFoot,
         {{0.0f, {-9.0f, 0.0f, 2.0f}}, {0.5f, {0.0f, 0.0f, 2.0f}}, {1.0f, {-9.0f, 0.0f, 2.0f}}});
    // The right arm swings high; the left one too when there is no rifle on
    // the shoulder to hold.
    Limb(s, B::LeftUpperArm, B::RightUpperArm,
         {{0.0f, {30.0f, 0.0f, -5.0f}}, {0.5f, {-40.0f, 0.0f, -5.0f}}, {1.0f, {30.0f, 0.0f, -5.0f}}});
    Limb(s, B::LeftForearm, B::RightForearm,
         {{0.0f, {-8.0f, 0.0f, 0.0f}}, {0.5f, {-25.0f, 0.0f, 0.0f}}, {1.0f, {-8.0f, 0.0f, 0.0f}}});
    Hold(s, shoulderArmsPos, shoulderArmsRot);
}

void Crawl(AnimatorController& c) {
    AnimatorState& s = c.AddState(S::Crawl, 1.4f, true);
    // Face down: the hips turn the body forward onto the ground.
    Pos(s, B::Hips, {{0.0f, {0.0f, 0.17f, 0.0f}}});
    // With 86 degrees of pitch the spine's up axis points ahead along the ground, so limb and
    // rifle offsets that were upward when standing now reach forward.
    Rot(s, B::Hips, {{0.0f, {86.0f, 6.0f, 0.0f}}, {0.5f, {86.0f, -6.0f, 0.0f}}, {1.0f, {86.0f, 6.0f, 0.0f}}});
    Rot(s, B::Spine, {{0.0f, {-4.0f, 0.0f, 0.0f}}});
    // Raises the face from the ground: 86 - 4 - 62 leaves the head looking about 20 degrees below
    // level.
    Rot(s, B::Neck, {{0.0f, {-62.0f, 0.0f, 0.0f}}});
    // Frog legs: the thigh swings out, the shin folds back in.
    Limb(s, B::LeftUpperLeg, B::RightUpperLeg,
         {{0.0f, {0.0f, 0.0f, -42.0f}}, {0.5f, {0.0f, 0.0f, -8.0f}}, {1.0f, {0.0f, 0.0f, -42.0f}}});
    // Thigh and shin roll against each other. Drawn up they are at -42 and 80; at 0.5 they are at
    // -8 and 10, which leaves the leg almost straight. The right leg is then the one drawn up.
    Limb(s, B::LeftLowerLeg, B::RightLowerLeg,
         {{0.0f, {0.0f, 0.0f, 80.0f}}, {0.5f, {0.0f, 0.0f, 10.0f}}, {1.0f, {0.0f, 0.0f, 80.0f}}});
    Pair(s, B::LeftFoot, B::RightFoot, {{0.0f, {60.0f, 0.0f, 0.0f}}});
    // At -150 degrees the upper arm reaches past the head, and at 0.5 it has come back to -120
    // with the elbow bent further, which makes the pull.
    Limb(s, B::LeftUpperArm, B::RightUpperArm,
         {{0.0f, {-150.0f, 0.0f, -15.0f}}, {0.5f, {-120.0f, 0.0f, -25.0f}}, {1.0f, {-150.0f, 0.0f, -15.0f}}});
    Limb(s, B::LeftForearm, B::RightForearm,
         {{0.0f, {-30.0f, 0.0f, 0.0f}}, {0.5f, {-70.0f, 0.0f, 0.0f}}, {1.0f, {-30.0f, 0.0f, 0.0f}}});
    // The rifle lies in front of the head, pushed ahead with each pull.
    Pos(s, B::Rifle, {{0.0f, {0.02f, 0.60f, 0.10f}}, {0.5f, {0.02f, 0.66f, 0.10f}}, {1.0f, {0.02f, 0.60f, 0.10f}}});
    // Pitching by -90 lays the barrel along the spine's up axis, which points ahead in this pose.
    Rot(s, B::Rifle, {{0.0f, {-90.0f, 0.0f, 0.0f}}});
}

void Jump(AnimatorController& c) {
    AnimatorState& s = c.AddState(S::Jump, 0.9f, false);
    // Crouch at 0.15, legs tucked at 0.35, landing crouch at 0.88. The hips do not go above 0.98
    // here, so the height of the jump has to come from moving the soldier's object.
    Pos(s, B::Hips, {{0.0f, {0.0f, 0.98f, 0.0f}}, {0.15f, {0.0f, 0.84f, 0.02f}}, {0.35f, {0.0f, 0.98f, 0.0f}},
                     {0.75f, {0.0f, 0.97f, 0.0f}}, {0.88f, {0.0f, 0.86f, 0.02f}}, {1.0f, {0.0f, 0.98f, 0.0f}}});
    Rot(s, B::Spine, {{0.0f, {0.0f, 0.0f, 0.0f}}, {0.15f, {14.0f, 0.0f, 0.0f}}, {0.35f, {4.0f, 0.0f, 0.0f}},
                      {0.88f, {12.0f, 0.0f, 0.0f}}, {1.0f, {0.0f, 0.0f, 0.0f}}});
    Rot(s, B::Neck, {{0.0f, {0.0f, 0.0f, 0.0f}}, {0.15f, {-10.0f, 0.0f, 0.0f}}, {0.88f, {-8.0f, 0.0f, 0.0f}},
                     {1.0f, {0.0f, 0.0f, 0.0f}}});
    Pair(s, B::LeftUpperLeg, B::RightUpperLeg,
         {{0.0f, {0.0f, 0.0f, -2.0f}}, {0.15f, {-42.0f, 0.0f, -2.0f}}, {0.35f, {-55.0f, 0.0f, -4.0f}},
          {0.6f, {-45.0f, 0.0f, -4.0f}}, {0.75f, {-22.0f, 0.0f, -2.0f}}, {0.88f, {-38.0f, 0.0f, -2.0f}},
          {1.0f, {0.0f, 0.0f, -2.0f}}});
    Pair(s, B::LeftLowerLeg, B::RightLowerLeg,
         {{0.0f, {0.0f, 0.0f, 0.0f}}, {0.15f, {72.0f, 0.0f, 0.0f}}, {0.35f, {95.0f, 0.0f, 0.0f}},
          {0.6f, {80.0f, 0.0f, 0.0f}}, {0.75f, {28.0f, 0.0f, 0.0f}}, {0.88f, {65.0f, 0.0f, 0.0f}},
          {1.0f, {0.0f, 0.0f, 0.0f}}});
    // In both crouches the angles nearly cancel and the soles stay flat: -42 + 72 - 28 = 2 at
    // take-off and -38 + 65 - 25 = 2 on landing. In the air the toes hang down.
    Pair(s, B::LeftFoot, B::RightFoot,
         {{0.0f, {0.0f, 0.0f, 2.0f}}, {0.15f, {-28.0f, 0.0f, 2.0f}}, {0.35f, {30.0f, 0.0f, 2.0f}},
          {0.75f, {0.0f, 0.0f, 2.0f}}, {0.88f, {-25.0f, 0.0f, 2.0f}}, {1.0f, {0.0f, 0.0f, 2.0f}}});
    Pair(s, B::LeftUpperArm, B::RightUpperArm,
         {{0.0f, {-8.0f, 0.0f, -6.0f}}, {0.35f, {-40.0f, 0.0f, -30.0f}}, {0.75f, {-30.0f, 0.0f, -25.0f}},
          {1.0f, {-8.0f, 0.0f, -6.0f}}});
    Pair(s, B::LeftForearm, B::RightForearm,
         {{0.0f, {-15.0f, 0.0f, 0.0f}}, {0.35f, {-40.0f, 0.0f, 0.0f}}, {1.0f, {-15.0f, 0.0f, 0.0f}}});
    Hold(s, portArmsPos, portArmsRot);
}

void Pull(AnimatorController& c) {
    AnimatorState& s = c.AddState(S::Pull, 0.9f, true);
    // Leaning back on the rope, knees bent, feet flat.
    Pos(s, B::Hips, {{0.0f, {0.0f, 0.90f, -0.06f}}, {0.5f, {0.0f, 0.88f, -0.10f}}, {1.0f, {0.0f, 0.90f, -0.06f}}});
    Rot(s, B::Hips, {{0.0f, {-16.0f, 0.0f, 0.0f}}, {0.5f, {-22.0f, 0.0f, 0.0f}}, {1.0f, {-16.0f, 0.0f, 0.0f}}});
    Rot(s, B::Spine, {{0.0f, {6.0f, 0.0f, 0.0f}}, {0.5f, {8.0f, 0.0f, 0.0f}}, {1.0f, {6.0f, 0.0f, 0.0f}}});
    Rot(s, B::Neck, {{0.0f, {6.0f, 0.0f, 0.0f}}});
    Pair(s, B::LeftUpperLeg, B::RightUpperLeg,
         {{0.0f, {-28.0f, 0.0f, -4.0f}}, {0.5f, {-34.0f, 0.0f, -4.0f}}, {1.0f, {-28.0f, 0.0f, -4.0f}}});
    Pair(s, B::LeftLowerLeg, B::RightLowerLeg,
         {{0.0f, {44.0f, 0.0f, 0.0f}}, {0.5f, {50.0f, 0.0f, 0.0f}}, {1.0f, {44.0f, 0.0f, 0.0f}}});
    // The foot makes up for hips, thigh and shin so the soles stay flat through the heave: -16 -
    // 28 + 44 + 0 = 0 at the start and -22 - 34 + 50 + 6 = 0 at 0.5. A change to one of these
    // needs a matching change here.
    Pair(s, B::LeftFoot, B::RightFoot,
         {{0.0f, {0.0f, 0.0f, 4.0f}}, {0.5f, {6.0f, 0.0f, 4.0f}}, {1.0f, {0.0f, 0.0f, 4.0f}}});
    Pair(s, B::LeftUpperArm, B::RightUpperArm,
         {{0.0f, {-55.0f, 0.0f, 8.0f}}, {0.5f, {-62.0f, 0.0f, 8.0f}}, {1.0f, {-55.0f, 0.0f, 8.0f}}});
    Pair(s, B::LeftForearm, B::RightForearm, {{0.0f, {-25.0f, 0.0f, 0.0f}}});
    Hold(s, slungPos, slungRot);
}

void Sit(AnimatorController& c) {
    AnimatorState& s = c.AddState(S::Sit, 4.0f, true);
    // The root is the seat: hips just above it, thighs level, shins down.
    Pos(s, B::Hips, {{0.0f, {0.0f, 0.10f, 0.0f}}});
    Rot(s, B::Spine, {{0.0f, {-3.0f, 0.0f, 0.0f}}, {0.5f, {-1.5f, 0.0f, 0.0f}}, {1.0f, {-3.0f, 0.0f, 0.0f}}});
    Rot(s, B::Head, {{0.0f, {0.0f, 0.0f, 0.0f}}, {0.4f, {4.0f, -12.0f, 0.0f}}, {0.7f, {0.0f, 9.0f, 0.0f}},
                     {1.0f, {0.0f, 0.0f, 0.0f}}});
    Pair(s, B::LeftUpperLeg, B::RightUpperLeg, {{0.0f, {-85.0f, 0.0f, -5.0f}}});
    Pair(s, B::LeftLowerLeg, B::RightLowerLeg, {{0.0f, {82.0f, 0.0f, 0.0f}}});
    // The leg's pitches cancel, -85 + 82 + 3 = 0, and so does its roll, -5 + 5 = 0, which sets the
    // soles level.
    Pair(s, B::LeftFoot, B::RightFoot, {{0.0f, {3.0f, 0.0f, 5.0f}}});
    Pair(s, B::LeftUpperArm, B::RightUpperArm, {{0.0f, {-30.0f, 0.0f, -8.0f}}});
    Pair(s, B::LeftForearm, B::RightForearm, {{0.0f, {-50.0f, 0.0f, 0.0f}}});
    Hold(s, seatedPos, seatedRot);
}

void Death(AnimatorController& c) {
    AnimatorState& s = c.AddState(S::Death, 1.3f, false);
    // Knees give, then he topples backwards onto his back.
    Pos(s, B::Hips, {{0.0f, {0.0f, 0.98f, 0.0f}}, {0.25f, {0.0f, 0.80f, -0.02f}}, {0.6f, {0.0f, 0.40f, -0.30f}},
                     {0.85f, {0.0f, 0.18f, -0.50f}}, {1.0f, {0.0f, 0.16f, -0.52f}}});
    Rot(s, B::Hips, {{0.0f, {0.0f, 0.0f, 0.0f}}, {0.25f, {-8.0f, 0.0f, 2.0f}}, {0.6f, {-45.0f, 0.0f, 5.0f}},
                     {0.85f, {-86.0f, 0.0f, 6.0f}}, {1.0f, {-88.0f, 0.0f, 6.0f}}});
    // The pack on his back props the chest up a little.
    Rot(s, B::Spine, {{0.0f, {0.0f, 0.0f, 0.0f}}, {0.25f, {22.0f, 0.0f, 0.0f}}, {0.6f, {12.0f, 0.0f, 0.0f}},
                      {1.0f, {10.0f, 0.0f, 0.0f}}});
    Rot(s, B::Neck, {{0.0f, {0.0f, 0.0f, 0.0f}}, {0.25f, {25.0f, 0.0f, 0.0f}}, {0.85f, {5.0f, 0.0f, 0.0f}},
                     {1.0f, {12.0f, 0.0f, 10.0f}}});
    // From here both sides are keyed separately instead of through Pair, so he falls unevenly: the
    // left leg ends nearly straight while the right knee stays bent at 55 degrees.
    Rot(s, B::LeftUpperLeg, {{0.0f, {0.0f, 0.0f, -2.0f}}, {0.25f, {-35.0f, 0.0f, -4.0f}}, {0.6f, {-50.0f, 0.0f, -6.0f}},
                             {1.0f, {-8.0f, 0.0f, -10.0f}}});
    Rot(s, B::LeftLowerLeg, {{0.0f, {0.0f, 0.0f, 0.0f}}, {0.25f, {60.0f, 0.0f, 0.0f}}, {0.6f, {70.0f, 0.0f, 0.0f}},
                             {1.0f, {8.0f, 0.0f, 0.0f}}});
    Rot(s, B::RightUpperLeg, {{0.0f, {0.0f, 0.0f, 2.0f}}, {0.25f, {-30.0f, 0.0f, 4.0f}}, {0.6f, {-55.0f, 0.0f, 5.0f}},
                              {1.0f, {-32.0f, 0.0f, 6.0f}}});
    Rot(s, B::RightLowerLeg, {{0.0f, {0.0f, 0.0f, 0.0f}}, {0.25f, {55.0f, 0.0f, 0.0f}}, {0.6f, {80.0f, 0.0f, 0.0f}},
                              {1.0f, {55.0f, 0.0f, 0.0f}}});
    Rot(s, B::LeftUpperArm, {{0.0f, {-8.0f, 0.0f, -6.0f}}, {0.25f, {-40.0f, 0.0f, -20.0f}},
                             {0.6f, {-60.0f, 0.0f, -60.0f}}, {1.0f, {-20.0f, 0.0f, -80.0f}}});
    Rot(s, B::LeftForearm, {{0.0f, {-15.0f, 0.0f, 0.0f}}, {0.25f, {-50.0f, 0.0f, 0.0f}}, {1.0f, {-25.0f, 0.0f, 0.0f}}});
    Rot(s, B::RightUpperArm, {{0.0f, {-8.0f, 0.0f, 6.0f}}, {0.25f, {-50.0f, 0.0f, 25.0f}},
                              {0.6f, {-40.0f, 0.0f, 55.0f}}, {1.0f, {-10.0f, 0.0f, 75.0f}}});
    Rot(s, B::RightForearm, {{0.0f, {-15.0f, 0.0f, 0.0f}}, {0.25f, {-40.0f, 0.0f, 0.0f}}, {1.0f, {-10.0f, 0.0f, 0.0f}}});
    // The rifle slips from his hands and ends beside him on the ground.
    Pos(s, B::Rifle, {{0.0f, lowReadyPos}, {0.3f, {0.25f, 0.15f, 0.35f}}, {1.0f, {0.45f, 0.30f, -0.08f}}});
    // Both rifle tracks start from the low ready pose that Idle and Walk hold, so the rifle does
    // not jump when death begins there. It ends with the barrel along the spine towards the feet.
    Rot(s, B::Rifle, {{0.0f, lowReadyRot}, {0.3f, {20.0f, -10.0f, 30.0f}}, {1.0f, {90.0f, 0.0f, 0.0f}}});
}

// ---- upper-body layer ----

void AimPose(AnimatorState& s) {
    // Neck and head together turn -20 - 8 = -28 degrees, undoing aimTwist so that he looks where
    // the rifle points. These are plain numbers: a new aimTwist needs new ones here.
    Rot(s, B::Neck, {{0.0f, {0.0f, -20.0f, 0.0f}}});
    Rot(s, B::Head, {{0.0f, {8.0f, -8.0f, -6.0f}}});
    // The left shoulder reaches forward to the handguard.
    Pos(s, B::LeftUpperArm, {{0.0f, {-0.20f, 0.46f, 0.05f}}});
    Rot(s, B::LeftUpperArm, {{0.0f, {-70.0f, 0.0f, 10.0f}}});
    Rot(s, B::LeftForearm, {{0.0f, {-20.0f, 0.0f, 0.0f}}});
    Rot(s, B::RightUpperArm, {{0.0f, {-40.0f, 0.0f, 35.0f}}});
    Rot(s, B::RightForearm, {{0.0f, {-70.0f, 0.0f, 0.0f}}});
}

// Aim and Fire key nothing below the spine, so hips and legs keep the base layer's motion. The
// sway of under a degree is in the spine alone and carries the head, arms and rifle with it.
void Aim(AnimatorController& c, int layer) {
    AnimatorState& s = c.AddState(S::Aim, 1.6f, true, layer);
    Rot(s, B::Spine, {{0.0f, {2.0f, aimTwist, 0.0f}}, {0.5f, {2.5f, aimTwist + 0.8f, 0.0f}},
                      {1.0f, {2.0f, aimTwist, 0.0f}}});
    AimPose(s);
    Hold(s, aimPos, aimRot);
}

void Fire(AnimatorController& c, int layer) {
    AnimatorState& s = c.AddState(S::Fire, 0.16f, true, layer);
    // One kick per pass: the rifle jumps back into the shoulder and rises a little.
    Rot(s, B::Spine, {{0.0f, {2.0f, aimTwist, 0.0f}}, {0.2f, {-1.0f, aimTwist, 0.0f}},
                      {1.0f, {2.0f, aimTwist, 0.0f}}});
    AimPose(s);
    // The kick peaks at 0.2 of 0.16 s, 32 ms in, and takes the other 128 ms to settle. It starts
    // and ends at the position Aim holds, so repeated shots and the return to aiming join up.
    Pos(s, B::Rifle, {{0.0f, aimPos}, {0.2f, recoilPos}, {1.0f, aimPos}});
    Rot(s, B::Rifle, {{0.0f, aimRot}, {0.2f, {-3.0f, -aimTwist, 0.0f}}, {1.0f, aimRot}});
}

// ---- transitions ----

// One conjunction of conditions: each parameter true (or false when negated).
struct Literal {
    // A view, not a copy. The names used are the static constants of SoldierParameters, which
    // outlive these tables.
    std::string_view parameter;
    bool value;
};
using Term = std::vector<Literal>;

// The conditions of one transition must all hold. To say "or", callers add one transition for each
// term. The returned transition lets a caller add more to it, as the jump does with its exit time.
AnimatorStateTransition& Add(AnimatorController& c, std::string_view from, std::string_view to, const Term& term,
                             float seconds, int layer) {
    AnimatorStateTransition& t = c.AddTransition(from, to, layer);
    for (const Literal& l : term) {
        if (l.value) {
            t.If(l.parameter);
        } else {
            t.IfNot(l.parameter);
        }
    }
    t.WithDuration(seconds);
    return t;
}

// A state of the base layer and the bools that ask for it; the first group
// (in priority order) with a bool set is where the layer belongs.
struct Group {
    std::string_view state;
    // One of these being set is enough. An empty list marks the fallback state, wanted when the
    // bools of the groups before it are all clear.
    std::vector<std::string_view> wants;
    // The time to blend into this state, from whichever state the layer was in, except when coming
    // out of a jump.
    float fadeIn;
};

// The terms under which `groups[index]` is where the layer belongs: one of
// its bools set, every bool of the groups before it clear.
std::vector<Term> TermsFor(const std::vector<Group>& groups, std::size_t index) {
    // For Run, at index 3, this collects Prone, Sit and isPulling as false. The result is then two
    // terms, one adding IsRunning and one adding Run.
    Term clear;
    for (std::size_t g = 0; g < index; ++g)
        for (std::string_view p : groups[g].wants) clear.push_back({p, false});
    if (groups[index].wants.empty()) return {clear};
    std::vector<Term> terms;
    for (std::string_view p : groups[index].wants) {
        // Each alternative needs its own copy of the shared part, since the finished term is moved
        // into the list.
        Term term = clear;
        term.push_back({p, true});
        terms.push_back(std::move(term));
    }
    return terms;
}

void BaseTransitions(AnimatorController& c) {
    // The order is the priority. With IsMoving and IsRunning both set, Run is chosen, because
    // Walk's terms need IsRunning clear. Idle has no bools and must stay last. For a given set of
    // bools the terms of just one group can hold, so two target states never compete.
    const std::vector<Group> groups = {
        {S::Crawl, {P::Prone}, 0.35f},
        {S::Sit, {P::Sit}, 0.3f},
        {S::Pull, {P::IsPulling}, 0.3f},
        {S::Run, {P::IsRunning, P::Run}, 0.2f},
        {S::March, {P::Move}, 0.3f},
        {S::Walk, {P::Walk, P::IsMoving}, 0.2f},
        {S::Idle, {}, 0.25f},
    };
    for (const Group& from : groups) {
        // These are the only states a jump can start from.
        const bool canJump = from.state == S::Idle || from.state == S::Walk || from.state == S::Run;
        if (canJump) Add(c, from.state, S::Jump, {{P::Jump, true}, {P::Prone, false}}, 0.1f, S::BaseLayer);
        for (std::size_t g = 0; g < groups.size(); ++g) {
            // A transition to itself would have its condition met for as long as the state is
            // wanted.
            if (groups[g].state == from.state) continue;
            for (const Term& term : TermsFor(groups, g)) Add(c, from.state, groups[g].state, term, groups[g].fadeIn, S::BaseLayer);
        }
    }
    // A jump plays out, then lands wherever the bools say.
    for (std::size_t g = 0; g < groups.size(); ++g)
        for (const Term& term : TermsFor(groups, g))
            Add(c, S::Jump, groups[g].state, term, 0.15f, S::BaseLayer).WithExitTime(0.92f);
    // No transition leads out of Death, so the base layer stays there once it arrives. This covers
    // the base layer alone; the upper body lowers the rifle on Dead.
    c.AddAnyStateTransition(S::Death, S::BaseLayer).If(P::Death).WithDuration(0.15f);
}

void UpperBodyTransitions(AnimatorController& c, int layer) {
    // Both are required for raising the rifle, so being prone or dead overrides firing and aiming.
    const Term free = {{P::Prone, false}, {P::Dead, false}};
    auto with = [&](Term term) {
        term.insert(term.end(), free.begin(), free.end());
        return term;
    };
    const Term fire = with({{P::IsFiring, true}});
    // Both terms need IsFiring clear, so Aim and Fire cannot be asked for at once and firing wins.
    const std::vector<Term> aim = {with({{P::IsFiring, false}, {P::IsInCombat, true}}),
                                   with({{P::IsFiring, false}, {P::Aim, true}})};
    // The exact opposite of the fire and aim terms taken together: prone, or dead, or none of the
    // three bools that raise the rifle. A new reason to aim has to be added to the last term as
    // well, or the layer would switch back and forth.
    const std::vector<Term> lower = {{{P::Prone, true}},
                                     {{P::Dead, true}},
                                     {{P::IsFiring, false}, {P::IsInCombat, false}, {P::Aim, false}}};
    Add(c, S::Empty, S::Fire, fire, 0.1f, layer);
    for (const Term& t : aim) Add(c, S::Empty, S::Aim, t, 0.25f, layer);
    // Quicker than from Empty, since the rifle is already at the shoulder.
    Add(c, S::Aim, S::Fire, fire, 0.06f, layer);
    for (const Term& t : lower) Add(c, S::Aim, S::Empty, t, 0.3f, layer);
    for (const Term& t : aim) Add(c, S::Fire, S::Aim, t, 0.1f, layer);
    for (const Term& t : lower) Add(c, S::Fire, S::Empty, t, 0.25f, layer);
}

std::shared_ptr<AnimatorController> Build() {
    auto c = AnimatorController::Create("Soldier");
    for (std::string_view p : {P::Walk, P::Run, P::Prone, P::Sit, P::Aim, P::Move, P::Idle, P::IsMoving, P::IsRunning,
                               P::IsInCombat, P::IsFiring, P::IsPulling, P::Dead})
        c->AddBool(p);
    c->AddTrigger(P::Death);
    c->AddTrigger(P::Jump);
    // The hands hold the rifle through the base layer's IK pass (SoldierRig).
    c->SetIKPass(S::BaseLayer, true);

    Idle(*c);  // the default state
    Walk(*c);
    Run(*c);
    March(*c);
    Crawl(*c);
    Jump(*c);
    Pull(*c);
    Sit(*c);
    Death(*c);
    BaseTransitions(*c);

    // The second layer, so its index should equal SoldierStates::UpperBodyLayer, which is 1. The
    // functions below take the returned index rather than that constant.
    const int upper = c->AddLayer("UpperBody", 1.0f, false);
    // Added first, as Idle is on the base layer. It has no tracks, so the base pose shows through.
    c->AddState(S::Empty, 1.0f, true, upper);
    Aim(*c, upper);
    Fire(*c, upper);
    UpperBodyTransitions(*c, upper);
    return c;
}

}  // namespace

// The local static is built on the first call, and C++ makes that safe when threads race for it.
// Callers get a pointer to const, because a change to the controller would reach all the soldiers
// that share it.
std::shared_ptr<const AnimatorController> SoldierAnimatorController() {
    static const std::shared_ptr<const AnimatorController> shared = Build();
    return shared;
}

}  // namespace fc
