/*
 * Implements the enabled switch, routines, methods by name and delayed calls of a behaviour.
 * Routines and delayed calls are checked here and then handed to the current Engine's coroutines()
 * and invokes(). Methods by name stay with the behaviour: bits in memberBits select entries of a
 * MethodTable shared by the class, and namedMethods holds the callables of this instance alone.
 * With no engine running, starting or scheduling logs an error, while stopping and cancelling do
 * nothing.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Check.h"
#include "engine/platform/Log.h"

#include <cmath>
#include <string>

namespace fc {

namespace {

// Strings convert to and from nothing, and bool goes one way only: a Bool argument reaches an int
// method, but an Int argument does not reach a bool one.
bool Converts(MethodArg::Kind from, MethodArg::Kind to) {
    using K = MethodArg::Kind;
    return (from == K::Int && to == K::Float) || (from == K::Float && to == K::Int) ||
           (from == K::Bool && to == K::Int);
}

std::string Describe(const Behaviour& b) { return "'" + b.name() + "'"; }

}  // namespace

Behaviour::~Behaviour() {
    // Normally already done by the engine when the object went; this keeps a
    // behaviour deleted some other way from leaving routines behind.
    // (Delayed calls need nothing: they read as gone once this handle dies.)
    if (Engine* engine = Engine::Current()) {
        if (routineCount > 0) engine->coroutines().StopAll(*this);
        // A slot of -1 means this behaviour is not in the engine's live list; otherwise the list
        // would keep a pointer to a destroyed object.
        if (walkSlots[LiveWalk] >= 0) engine->RemoveLive(this);
    }
}

void Behaviour::SetEnabled(bool value) {
    if (enabledSelf == value) return;
    // Stored before the enable or disable step, so code run by that step sees the new value and a
    // repeated call with it returns at once.
    enabledSelf = value;
    GameObject* go = gameObject();
    if (!go || !isAwake() || !go->activeInHierarchy()) return;  // takes effect when the object wakes
    if (value) {
        go->EnableComponent(*this);
    } else {
        go->DisableComponent(*this);
    }
}

bool Behaviour::isActiveAndEnabled() const { return enabledSelf && live; }

// ---- routines ----

Coroutine Behaviour::StartCoroutine(Routine routine) { return StartCoroutine(std::string_view(), std::move(routine)); }

Coroutine Behaviour::StartCoroutine(std::string_view name, Routine routine) {
    Engine* engine = Engine::Current();
    if (!engine) {
        Log::Error("StartCoroutine: no engine is running");
        return {};
    }
    if (!routine.valid()) {
        Log::Warning("StartCoroutine on " + Describe(*this) + ": empty routine");
        return {};
    }
    GameObject* go = gameObject();
    // Stricter than CanSchedule below: a routine needs an active object, whereas a delayed call
    // may be set up on an inactive one.
    if (!go || !go->activeInHierarchy() || isDestroying() || engine->isShuttingDown()) {
        Log::Warning("StartCoroutine '" + std::string(name) + "' refused: " + Describe(*this) +
                     " is inactive or being destroyed");
        return {};
    }
    return engine->coroutines().Start(*this, name, std::move(routine));
}

void Behaviour::StopCoroutine(Coroutine handle) {
    Engine* engine = Engine::Current();
    // A handle that is no longer running ends here quietly, before the ownership check, so
    // stopping a finished routine is not reported as a mix-up.
    if (!engine || !engine->coroutines().IsRunning(handle)) return;
    // Each behaviour stops its own routines: a handle of another's is a mix-up
    // that would end the wrong routine.
    if (!FC_CHECK(engine->coroutines().OwnerOf(handle) == this,
                  "StopCoroutine on " + Describe(*this) + " with a routine of another behaviour; nothing stopped")) {
        return;
    }
    engine->coroutines().Stop(handle);
}

void Behaviour::StopCoroutine(std::string_view name) {
    if (Engine* engine = Engine::Current()) engine->coroutines().StopNamed(*this, name);
}

void Behaviour::StopAllCoroutines() {
    if (Engine* engine = Engine::Current()) engine->coroutines().StopAll(*this);
}

// ---- methods by name ----

bool Behaviour::AddMember(std::string_view name, MethodArg::Kind kind, MethodTable::Thunk thunk, const void* member,
                          std::size_t memberSize) {
    // The first member an instance registers picks its class's table; every
    // later one goes to the same table, whose entries all belong to classes
    // this instance is.
    if (!methodTable) methodTable = &MethodTable::For(typeid(*this));
    const int index = methodTable->Intern(name, kind, thunk, member, memberSize);
    // Nothing has been dropped yet when the table is full, so RegisterMethod can fall back on
    // AddNamed, which does its own replacing.
    if (index < 0) return false;
    // Must come before the bit is set below: it clears every entry of this name and kind,
    // including the one just interned if this instance already had it.
    DropMember(name, kind);  // the replaced one, if any
    for (auto& m : namedMethods) {
        // Switched off rather than erased, because CallIfPresent may be running this very entry
        // and relies on its address.
        if (m->active && m->kind == kind && m->name == name) m->active = false;
    }
    // Word index / 64, bit index % 64: index 5 is bit 5 of word 0, and index 70 would be bit 6 of
    // word 1. The 64-bit one matters, since shifting a plain int cannot reach the upper bits.
    memberBits[index / 64] |= std::uint64_t{1} << (index % 64);
    return true;
}

void Behaviour::DropMember(std::string_view name, MethodArg::Kind kind) {
    if (!methodTable) return;
    for (int i = 0; i < methodTable->size(); ++i) {
        const MethodTable::Entry& e = methodTable->at(i);
        // Only this instance's bit goes; the table entry stays for other instances of the class.
        if (HasMember(i) && e.kind == kind && e.name == name) memberBits[i / 64] &= ~(std::uint64_t{1} << (i % 64));
    }
}

void Behaviour::AddNamed(std::string_view name, MethodArg::Kind kind, std::function<void(const MethodArg&)> call) {
    // FindMethod looks through the class table first, so a member left set here would go on hiding
    // the new callable.
    DropMember(name, kind);
    for (auto& m : namedMethods) {
        if (m->name == name && m->kind == kind) {
            m->call = std::move(call);
            m->active = true;
            return;
        }
    }
    namedMethods.push_back(std::make_unique<NamedMethod>(NamedMethod{std::string(name), kind, std::move(call)}));
}

// Ignores the argument kind, so true does not promise that a call will succeed: a name registered
// only for a string is present, yet CallMethod with an int finds nothing to call.
bool Behaviour::HasMethod(std::string_view name) const {
    if (methodTable) {
        for (int i = 0; i < methodTable->size(); ++i) {
            if (HasMember(i) && methodTable->at(i).name == name) return true;
        }
    }
    for (const auto& m : namedMethods) {
        if (m->active && m->name == name) return true;
    }
    return false;
}

Behaviour::MethodRef Behaviour::FindMethod(std::string_view name, MethodArg::Kind kind) const {
    // An exact kind wins, then a conversion, then a method that takes nothing.
    MethodRef exact, converted, ignoresArg;
    // For an Int argument, a float method beats one taking nothing, and an int method beats both.
    // A call without an argument matches only a method taking nothing. Registering replaces the
    // same name and kind in both stores, so each kind has at most one candidate here.
    const auto consider = [&](MethodArg::Kind k, MethodRef ref) {
        if (k == kind) exact = ref;
        else if (Converts(kind, k)) converted = ref;
        else if (k == MethodArg::Kind::None) ignoresArg = ref;
    };
    if (methodTable) {
        for (int i = 0; i < methodTable->size() && !exact; ++i) {
            const MethodTable::Entry& e = methodTable->at(i);
            if (HasMember(i) && e.name == name) consider(e.kind, MethodRef{&e, nullptr});
        }
    }
    // Runs even after a conversion was found in the table, because an exact match among the
    // instance's own callables still outranks it.
    for (std::size_t i = 0; i < namedMethods.size() && !exact; ++i) {
        const NamedMethod& m = *namedMethods[i];
        if (m.active && m.name == name) consider(m.kind, MethodRef{nullptr, &m});
    }
    return exact ? exact : converted ? converted : ignoresArg;
}

bool Behaviour::CallIfPresent(std::string_view name, const MethodArg& arg) {
    const MethodRef m = FindMethod(name, arg.kind());
    if (!m) return false;
    // Both kinds of entry have stable addresses, so the method may register others.
    if (m.member) {
        // The argument is passed on in its original kind; the thunk converts it through Unpack, so
        // Int 3 for a float method is read with AsFloat().
        m.member->thunk(m.member->member, *this, arg);
    } else {
        m.named->call(arg);
    }
    return true;
}

bool Behaviour::CallMethod(std::string_view name, const MethodArg& arg) {
    if (CallIfPresent(name, arg)) return true;
    // Also reached when the name exists but no registered kind accepts the argument.
    Log::Warning("No method '" + std::string(name) + "' taking that argument on " + Describe(*this));
    return false;
}

// ---- delayed calls ----

namespace {

// Shared gate of the Invoke family. It fills in `engine` for the caller, who may use it only after
// a true result.
bool CanSchedule(const Behaviour& b, std::string_view name, float delay, Engine*& engine) {
    engine = Engine::Current();
    if (!engine) {
        Log::Error("Invoke '" + std::string(name) + "': no engine is running");
        return false;
    }
    // Refuses NaN and infinities, which would give no usable due time. A negative delay passes and
    // is raised to zero by Due.
    if (!std::isfinite(delay)) {
        Log::Warning("Invoke '" + std::string(name) + "' on " + Describe(b) + ": bad delay");
        return false;
    }
    // Inactive objects may schedule: their delayed calls run while they are off.
    if (!b.gameObject() || b.isDestroying()) {
        Log::Warning("Invoke '" + std::string(name) + "' refused: " + Describe(b) + " is being destroyed");
        return false;
    }
    return true;
}

// With scaledNow() at 10, a delay of 2.5 is due at 12.5 and a delay of -1 at 10, so a due time
// never lies in the past.
double Due(const Engine& engine, float delay) { return engine.scaledNow() + (delay > 0.0f ? delay : 0.0f); }

}  // namespace

void Behaviour::Invoke(std::string_view name, float delay) {
    Engine* engine = nullptr;
    if (!CanSchedule(*this, name, delay, engine)) return;
    // Checked when scheduling, so a method has to be registered before it is invoked by name.
    if (!HasMethod(name)) {
        Log::Warning("Invoke: no method '" + std::string(name) + "' registered on " + Describe(*this));
        return;
    }
    engine->invokes().Add(*this, name, Due(*engine, delay), 0.0f, {});
}

void Behaviour::Invoke(std::string_view name, float delay, std::function<void()> call) {
    Engine* engine = nullptr;
    if (!CanSchedule(*this, name, delay, engine)) return;
    // HasMethod is not asked here, since the call brings its own function and the name need not be
    // registered; it serves as the label for cancelling.
    if (!call) {
        Log::Warning("Invoke '" + std::string(name) + "' on " + Describe(*this) + ": empty function");
        return;
    }
    engine->invokes().Add(*this, name, Due(*engine, delay), 0.0f, std::move(call));
}

void Behaviour::InvokeRepeating(std::string_view name, float delay, float rate) {
    Engine* engine = nullptr;
    if (!CanSchedule(*this, name, delay, engine)) return;
    if (!HasMethod(name)) {
        Log::Warning("InvokeRepeating: no method '" + std::string(name) + "' registered on " + Describe(*this));
        return;
    }
    // Written as !(rate > 0) so that NaN is caught along with zero and negatives; infinity needs
    // the second test. Each of them becomes rate 0, a single call that still waits for `delay`.
    if (!(rate > 0.0f) || !std::isfinite(rate)) {
        Log::Warning("InvokeRepeating '" + std::string(name) + "': rate must be > 0; calling once");
        rate = 0.0f;
    }
    engine->invokes().Add(*this, name, Due(*engine, delay), rate, {});
}

void Behaviour::CancelInvoke(std::string_view name) {
    if (Engine* engine = Engine::Current()) engine->invokes().Cancel(*this, name);
}

void Behaviour::CancelInvoke() {
    if (Engine* engine = Engine::Current()) engine->invokes().CancelAll(*this);
}

// Reads as false, without logging, when no engine is running.
bool Behaviour::IsInvoking(std::string_view name) const {
    Engine* engine = Engine::Current();
    return engine && engine->invokes().IsInvoking(*this, name);
}

bool Behaviour::IsInvoking() const {
    Engine* engine = Engine::Current();
    return engine && engine->invokes().IsInvoking(*this);
}

}  // namespace fc
