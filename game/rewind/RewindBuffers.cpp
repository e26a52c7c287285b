#include "game/rewind/RewindBuffers.h"

#include "engine/core/Time.h"
#include "engine/platform/Log.h"
#include "game/rewind/RewindManager.h"

#include <cmath>

namespace fc {

RewindBufferBase::~RewindBufferBase() {
    if (broadcastSlot >= 0) RewindManager::BuffersRestore().Remove(*this);
}

void RewindBufferBase::Subscribe() {
    if (broadcastSlot < 0) RewindManager::BuffersRestore().Add(*this);
}

bool RewindBufferBase::ReadSetup(int& capacity, double& recordsPerSecond) {
    const RewindManager* manager = RewindManager::Instance();
    const double step = Time::fixedDeltaTime;
    if (manager == nullptr || !(step > 0.0)) {
        Log::Error(
            "CircularBuffer: a circular buffer cannot be set up by field initialisation, because the physics step "
            "time and the rewind manager are not available yet; set it up in the start-up callback");
        return false;
    }
    recordsPerSecond = 1.0 / step;
    // Rounded, not truncated: 12 s / 0.02 s may come out as 599.99..., and a
    // slot short the oldest moment would read as the newest.
    capacity = std::max(1, static_cast<int>(std::lround(manager->HowManySecondsToTrack() / step)));
    return true;
}

bool RewindBufferBase::TrackingEnabled() {
    const RewindManager* manager = RewindManager::Instance();
    return manager != nullptr && manager->TrackingEnabled();
}

void BuffersRestoreBroadcast::Invoke(float seconds) const {
    // MoveLastBufferPosition never creates or destroys a buffer, so the list
    // stands still while it is walked.
    for (RewindBufferBase* buffer : buffers) buffer->MoveLastBufferPosition(seconds);
}

void BuffersRestoreBroadcast::Add(RewindBufferBase& buffer) {
    buffer.broadcastSlot = static_cast<int>(buffers.size());
    buffers.push_back(&buffer);
}

void BuffersRestoreBroadcast::Remove(RewindBufferBase& buffer) {
    const auto slot = static_cast<std::size_t>(buffer.broadcastSlot);
    RewindBufferBase* last = buffers.back();
    buffers[slot] = last;
    last->broadcastSlot = static_cast<int>(slot);
    buffers.pop_back();
    buffer.broadcastSlot = -1;
}

}  // namespace fc
