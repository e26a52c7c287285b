/*
 * Passes control between nested routine frames and ties each waiting frame to the scheduler. A
 * routine awaited by another takes over its parent's record and becomes that record's leaf; when
 * it ends, leaf and control go back to the parent. A wait at any depth thus reaches the current
 * engine's scheduler through the one record.
 */
#include "engine/core/Routine.h"

#include "engine/core/BlockPool.h"
#include "engine/core/CoroutineScheduler.h"
#include "engine/core/Engine.h"
#include "engine/platform/Check.h"
#include "engine/platform/Log.h"

#include <exception>
#include <string>

namespace fc {

void* Routine::promise_type::operator new(std::size_t size) { return BlockPool::Allocate(size); }

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    BlockPool::Free(frame, size);
}

// ---- routines ----

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle) handle.destroy();
        handle = std::exchange(other.handle, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle) handle.destroy();
}

void Routine::promise_type::unhandled_exception() const noexcept {
    try {
        // Rethrows the exception in flight so the catch clauses can sort it by type. Once this
        // returns, the frame goes on to its final suspend point.
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("A routine threw and was ended: ") + e.what());
    } catch (...) {
        Log::Error("A routine threw a non-standard exception and was ended");
    }
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    promise_type& child = handle.promise();
    child.record = parent.promise().record;
    child.parent = parent;
    if (child.record) child.record->leaf = handle;
    return handle;  // run the nested step now, in the caller's record
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle finished) noexcept {
    promise_type& p = finished.promise();
    if (p.parent) {
        if (p.record) p.record->leaf = p.parent;
        return p.parent;
    }
    // Without a parent, control returns to whoever resumed the frame, which stays suspended at its
    // end until its owner destroys it.
    return std::noop_coroutine();
}

void detail::SuspendRoutine(Routine::Handle routine, const RoutineWait& wait) noexcept {
    CoroutineRecord* record = routine.promise().record;
    Engine* engine = Engine::Current();
    if (!FC_CHECK(record && engine, "A routine awaited outside a running engine; it will not resume")) return;
    engine->coroutines().Suspend(*record, routine, wait);
}

bool Coroutine::IsRunning() const {
    Engine* engine = Engine::Current();
    return engine && engine->coroutines().IsRunning(*this);
}

}  // namespace fc
