#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace fc {

// One contact point of a tracked pair, oriented for its lower-id collider `a`:
// the normal points from b towards a. Plain floats keep this file free of
// Bullet and of the math layer.
struct TrackedContact {
    float point[3];
    float normal[3];
    float separation;
};

struct TrackedPair {
    std::uint64_t key = 0;
    std::uint32_t a = 0;  // lower collider id
    std::uint32_t b = 0;
    bool isTrigger = false;
    int firstContact = 0;
    int contactCount = 0;
};

enum class ContactPhase : std::uint8_t { Enter, Stay, Exit };

struct ContactEvent {
    ContactPhase phase = ContactPhase::Enter;
    bool isTrigger = false;
    std::uint32_t a = 0;
    std::uint32_t b = 0;
    int pair = -1;  // index into Pairs(), -1 for an exit
};

// Turns the touching pairs of consecutive steps into enter/stay/exit events.
// Pairs are keyed by the two stable collider ids; both steps' lists are kept
// sorted and compared by a merge walk, and every buffer keeps its capacity,
// so a steady scene allocates nothing.
class ContactTracker {
public:
    void BeginStep();
    // Contacts between BeginPair and EndPair belong to that pair; a pair that
    // ends with no contact is dropped.
    void BeginPair(std::uint32_t idA, std::uint32_t idB, bool isTrigger);
    void AddContact(const float point[3], const float normalTowardsA[3], float separation);
    void EndPair();
    void EndStep();
    // Forget everything without events (the world was emptied).
    void Clear();

    std::span<const ContactEvent> Events() const { return events; }
    std::span<const TrackedPair> Pairs() const { return current; }
    std::span<const TrackedContact> Contacts(const TrackedPair& pair) const {
        return std::span<const TrackedContact>(contacts).subspan(pair.firstContact, pair.contactCount);
    }

    static std::uint64_t Key(std::uint32_t a, std::uint32_t b) {
        return a < b ? (std::uint64_t(a) << 32) | b : (std::uint64_t(b) << 32) | a;
    }

private:
    void SortAndMerge();
    void Diff();

    std::vector<TrackedPair> current;
    std::vector<TrackedPair> previous;
    std::vector<TrackedContact> contacts;
    std::vector<ContactEvent> events;
    TrackedPair open;
    bool flipOpen = false;
    bool pairOpen = false;
};

}  // namespace fc
