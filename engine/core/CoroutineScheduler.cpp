#include "engine/core/CoroutineScheduler.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Time.h"
#include "engine/platform/Check.h"
#include "engine/platform/Log.h"

namespace fc {

namespace {
// Frame times are sums of float deltas; 10 x 0.1 must count as 1 second.
constexpr double timeTolerance = 1e-5;
}

CoroutineScheduler::~CoroutineScheduler() { Clear(); }

CoroutineRecord& CoroutineScheduler::Allocate() {
    if (!freeSlots.empty()) {
        const std::uint32_t slot = freeSlots.back();
        freeSlots.pop_back();
        return *records[slot];
    }
    records.push_back(std::make_unique<CoroutineRecord>());
    CoroutineRecord& r = *records.back();
    r.slot = static_cast<std::uint32_t>(records.size() - 1);
    return r;
}

Coroutine CoroutineScheduler::Start(Behaviour& owner, std::string_view name, Routine routine) {
    CoroutineRecord& r = Allocate();
    r.root = routine.Release();
    r.leaf = r.root;
    r.owner = &owner;
    r.name.assign(name);
    r.wait = {};
    r.inUse = true;
    r.stopRequested = false;
    r.root.promise().record = &r;
    Link(r, owner);
    ++running;
    const Coroutine handle(r.slot, r.generation);
    Resume(r);  // runs up to its first co_await, as the caller expects
    return handle;
}

void CoroutineScheduler::Resume(CoroutineRecord& r) {
    r.running = true;
    r.wait = {};
    r.leaf.resume();
    r.running = false;
    if (r.stopRequested || r.root.done()) Release(r);
}

void CoroutineScheduler::Release(CoroutineRecord& r) {
    if (!r.inUse) return;
    if (r.running) {
        // The routine is on the stack (it stopped itself or its owner); its
        // frame goes once it suspends.
        r.stopRequested = true;
        return;
    }
    r.inUse = false;
    // Unlinked before the frame goes: its locals' destructors may start or
    // stop other routines of the same owner.
    Unlink(r);
    if (r.root) r.root.destroy();  // nested steps are temporaries of the root's frame
    r.root = {};
    r.leaf = {};
    r.name.clear();
    r.stopRequested = false;
    r.generation = r.generation + 1 == 0 ? 1 : r.generation + 1;
    --running;
    freeSlots.push_back(r.slot);
}

void CoroutineScheduler::Suspend(CoroutineRecord& r, Routine::Handle leaf, const RoutineWait& wait) {
    r.leaf = leaf;
    r.wait = wait;
    r.suspendTick = tick;
    r.suspendFrame = Time::frameCount;
    if (wait.kind == WaitKind::ScaledSeconds) r.wakeAt = scaledTime + wait.seconds;
    if (wait.kind == WaitKind::RealtimeSeconds) r.wakeAt = unscaledTime + wait.seconds;
}

void CoroutineScheduler::Stop(Coroutine handle) {
    if (!IsRunning(handle)) return;
    Release(*records[handle.slotIndex()]);
}

void CoroutineScheduler::Link(CoroutineRecord& r, Behaviour& owner) {
    r.owner = &owner;
    r.ownerPrev = nullptr;
    r.ownerNext = owner.firstRoutine;
    if (owner.firstRoutine) owner.firstRoutine->ownerPrev = &r;
    owner.firstRoutine = &r;
    ++owner.routineCount;
}

void CoroutineScheduler::Unlink(CoroutineRecord& r) {
    Behaviour* owner = r.owner;
    if (!owner) return;
    if (r.ownerPrev) {
        r.ownerPrev->ownerNext = r.ownerNext;
    } else {
        owner->firstRoutine = r.ownerNext;
    }
    if (r.ownerNext) r.ownerNext->ownerPrev = r.ownerPrev;
    r.ownerPrev = r.ownerNext = nullptr;
    r.owner = nullptr;
    --owner->routineCount;
}

template <typename Match>
void CoroutineScheduler::StopWhere(const Behaviour& owner, Match&& match) {
    // Each release may run arbitrary destructors that change the list, so
    // the walk starts over after every one. Running routines are only marked
    // (they go when they suspend) and are skipped from then on.
    CoroutineRecord* r = owner.firstRoutine;
    while (r) {
        if (r->running || r->stopRequested || !match(*r)) {
            if (r->running && match(*r)) r->stopRequested = true;
            r = r->ownerNext;
            continue;
        }
        Release(*r);
        r = owner.firstRoutine;
    }
}

void CoroutineScheduler::StopNamed(const Behaviour& owner, std::string_view name) {
    StopWhere(owner, [name](const CoroutineRecord& r) { return r.name == name; });
}

void CoroutineScheduler::StopAll(const Behaviour& owner) {
    StopWhere(owner, [](const CoroutineRecord&) { return true; });
}

bool CoroutineScheduler::IsRunning(Coroutine handle) const {
    if (!handle || handle.slotIndex() >= records.size()) return false;
    const CoroutineRecord& r = *records[handle.slotIndex()];
    return r.inUse && !r.stopRequested && r.generation == handle.slotGeneration();
}

const Behaviour* CoroutineScheduler::OwnerOf(Coroutine handle) const {
    return IsRunning(handle) ? records[handle.slotIndex()]->owner : nullptr;
}

int CoroutineScheduler::runningCount() const { return running; }

bool CoroutineScheduler::IsDue(const CoroutineRecord& r, Point point) const {
    // A wait is never due at the resume point it was entered in.
    if (r.suspendTick >= tick) return false;
    switch (point) {
        case Point::Fixed: return r.wait.kind == WaitKind::FixedUpdate;
        case Point::EndOfFrame: return r.wait.kind == WaitKind::EndOfFrame;
        case Point::Update: break;
    }
    if (r.suspendFrame >= Time::frameCount) return false;
    switch (r.wait.kind) {
        case WaitKind::NextFrame: return true;
        case WaitKind::ScaledSeconds: return scaledTime + timeTolerance >= r.wakeAt;
        case WaitKind::RealtimeSeconds: return unscaledTime + timeTolerance >= r.wakeAt;
        case WaitKind::Predicate: return r.wait.predicate && r.wait.predicate(r.wait.context);
        default: return false;
    }
}

void CoroutineScheduler::ResumeAt(Point point) {
    ++tick;
    // Index loop: resumed routines may start (append) or stop others. New ones
    // have already run to their first wait and are not due at this point.
    const std::size_t count = records.size();
    for (std::size_t i = 0; i < count; ++i) {
        CoroutineRecord& r = *records[i];
        if (r.inUse && !r.running && !r.stopRequested && IsDue(r, point)) Resume(r);
    }
}

void CoroutineScheduler::ResumeFixedStep() { ResumeAt(Point::Fixed); }
void CoroutineScheduler::ResumeUpdate() { ResumeAt(Point::Update); }
void CoroutineScheduler::ResumeEndOfFrame() { ResumeAt(Point::EndOfFrame); }

void CoroutineScheduler::Clear() {
    for (auto& r : records) {
        if (!r->inUse) continue;
        if (!FC_CHECK(!r->running, "CoroutineScheduler::Clear from inside a routine; that routine ends when it suspends")) {
            r->stopRequested = true;
            continue;
        }
        Release(*r);
    }
}

}  // namespace fc
