/*
 * Gathers the pairs that touch during a step and compares them with the previous step's list to
 * produce enter, stay and exit events. A step runs BeginStep, then BeginPair, AddContact and
 * EndPair for one pair at a time, then EndStep, which sorts before it compares. Pairs refer to
 * their points by a range in one shared contact buffer, so reordering the pairs leaves those
 * ranges valid.
 */
#include "engine/physics/internal/ContactTracker.h"

#include <algorithm>

namespace fc {

void ContactTracker::BeginStep() {
    // EndStep left this list sorted and merged, so it can serve as the old side of the walk in
    // Diff as it is.
    std::swap(previous, current);
    current.clear();
    contacts.clear();
    events.clear();
    pairOpen = false;
}

void ContactTracker::BeginPair(std::uint32_t idA, std::uint32_t idB, bool isTrigger) {
    // Ids 7 and 3 are stored as a = 3, b = 7 with flipOpen set, so AddContact negates the normals.
    flipOpen = idA > idB;
    open = TrackedPair{Key(idA, idB), std::min(idA, idB), std::max(idA, idB), isTrigger,
                       static_cast<int>(contacts.size()), 0};
    pairOpen = true;
}

void ContactTracker::AddContact(const float point[3], const float normalTowardsA[3], float separation) {
    if (!pairOpen) return;
    // The caller's normal points towards its first collider; stored normals
    // point towards the lower id.
    const float sign = flipOpen ? -1.0f : 1.0f;
    contacts.push_back(TrackedContact{{point[0], point[1], point[2]},
                                      {normalTowardsA[0] * sign, normalTowardsA[1] * sign, normalTowardsA[2] * sign},
                                      separation});
    ++open.contactCount;
}

void ContactTracker::EndPair() {
    if (pairOpen && open.contactCount > 0 && open.a != open.b) current.push_back(open);
    pairOpen = false;
}

void ContactTracker::EndStep() {
    SortAndMerge();
    Diff();
}

void ContactTracker::Clear() {
    current.clear();
    previous.clear();
    contacts.clear();
    events.clear();
    pairOpen = false;
}

void ContactTracker::SortAndMerge() {
    std::sort(current.begin(), current.end(),
              [](const TrackedPair& l, const TrackedPair& r) { return l.key < r.key; });
    // One collider pair reported by two manifolds keeps the first report.
    auto last = std::unique(current.begin(), current.end(),
                            [](const TrackedPair& l, const TrackedPair& r) { return l.key == r.key; });
    current.erase(last, current.end());
}

void ContactTracker::Diff() {
    std::size_t p = 0;
    std::size_t c = 0;
    auto exitOf = [](const TrackedPair& pair) {
        return ContactEvent{ContactPhase::Exit, pair.isTrigger, pair.a, pair.b, -1};
    };
    while (p < previous.size() || c < current.size()) {
        // Previous keys 10, 20 against current keys 20, 30 give exit 10, stay 20, enter 30.
        // Testing for the end of `current` first keeps current[c] in range.
        if (c == current.size() || (p < previous.size() && previous[p].key < current[c].key)) {
            events.push_back(exitOf(previous[p++]));
            continue;
        }
        const TrackedPair& now = current[c];
        const bool wasTouching = p < previous.size() && previous[p].key == now.key;
        if (wasTouching && previous[p].isTrigger != now.isTrigger) {
            // A collider switched between trigger and solid: the old kind ends.
            events.push_back(exitOf(previous[p]));
        }
        const bool stays = wasTouching && previous[p].isTrigger == now.isTrigger;
        events.push_back(ContactEvent{stays ? ContactPhase::Stay : ContactPhase::Enter, now.isTrigger, now.a, now.b,
                                      static_cast<int>(c)});
        if (wasTouching) ++p;
        ++c;
    }
}

}  // namespace fc
