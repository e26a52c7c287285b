/*
 * Keeps a holder pointer per cover point in an array parallel to `points`, null meaning free.
 * Holders are compared by address and never dereferenced.
 */
#include "game/campaign/FightCover.h"

namespace fc {

void FightCover::Awake() { holders.assign(points.size(), nullptr); }

int FightCover::Claim(const Vector3& from, const void* holder) {
    // Follows a change in the number of points since Awake; holders keep their index and added
    // points start free.
    if (holders.size() != points.size()) holders.resize(points.size(), nullptr);
    int best = -1;
    float bestDistance = 0.0f;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (holders[i] != nullptr) continue;
        const float d = (points[i] - from).sqrMagnitude();
        // Strictly nearer, so of two equally near points the lower index wins.
        if (best < 0 || d < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = d;
        }
    }
    if (best >= 0) holders[static_cast<std::size_t>(best)] = holder;
    return best;
}

void FightCover::Release(int index, const void* holder) {
    if (index < 0 || index >= static_cast<int>(holders.size())) return;
    // A stale index can't free a point that someone else now holds.
    if (holders[static_cast<std::size_t>(index)] == holder) holders[static_cast<std::size_t>(index)] = nullptr;
}

const void* FightCover::holderOf(int index) const {
    if (index < 0 || index >= static_cast<int>(holders.size())) return nullptr;
    return holders[static_cast<std::size_t>(index)];
}

}  // namespace fc
