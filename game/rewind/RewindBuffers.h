#pragma once

#include <cstddef>
#include <vector>

namespace fc {

// What every ring buffer of the rewind does when a rewind ends: make the
// record `seconds` ago its newest one. The buffers of one object are of
// different record types; this is the part they share.
class RewindBufferBase {
public:
    virtual ~RewindBufferBase();
    RewindBufferBase(const RewindBufferBase&) = delete;
    RewindBufferBase& operator=(const RewindBufferBase&) = delete;

    virtual void MoveLastBufferPosition(float seconds) = 0;

protected:
    RewindBufferBase() = default;
    // Joins RewindManager::BuffersRestore (once; buffers that could not be
    // set up never join).
    void Subscribe();
    // From the live manager and the physics step: false (and the set-up error
    // logged) when there is no manager yet.
    static bool ReadSetup(int& capacity, double& recordsPerSecond);
    // Writes are taken only while the manager records.
    static bool TrackingEnabled();

private:
    friend class BuffersRestoreBroadcast;
    int broadcastSlot = -1;
};

// RewindManager::BuffersRestore: the end of a rewind told to every live ring
// buffer at once. A buffer joins when it is set up and leaves when it is
// destroyed, so after a scene reload only the new scene's buffers remain.
// Joining and leaving are O(1); Invoke allocates nothing.
class BuffersRestoreBroadcast {
public:
    void Invoke(float seconds) const;
    std::size_t listenerCount() const { return buffers.size(); }

private:
    friend class RewindBufferBase;
    void Add(RewindBufferBase& buffer);
    void Remove(RewindBufferBase& buffer);

    std::vector<RewindBufferBase*> buffers;
};

}  // namespace fc
