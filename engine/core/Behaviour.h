#pragma once

#include "engine/core/Component.h"
#include "engine/core/MethodArg.h"
#include "engine/core/MethodTable.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace fc {

class Collider;       // engine/physics
struct Collision;     // engine/physics
struct ControllerColliderHit;  // engine/physics

// A component with an enabled switch and the per-frame callbacks. Game
// components derive from it. A disabled behaviour gets no callbacks but its
// routines and delayed calls go on. Deactivating its object ends its routines
// but not its delayed calls, which run on while the object is inactive and end
// only with CancelInvoke or the object's destruction (docs/ARCHITECTURE.md,
// "Lifecycle contract"). Components that want their timers to stop while
// hidden cancel them in OnDisable and arm them again in OnEnable.
class Behaviour : public Component {
public:
    bool enabled() const override { return enabledSelf; }
    // Flipping it on an active object calls OnEnable / OnDisable.
    void SetEnabled(bool value);
    // Enabled, on an object active in the hierarchy, and not yet destroyed.
    bool isActiveAndEnabled() const;

    // Per-frame callbacks; see docs/ARCHITECTURE.md for their order.
    // Start runs once, before the first Update or FixedUpdate.
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionStay(const Collision& /*collision*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}
    // A CharacterController on this object ran into something during Move.
    virtual void OnControllerColliderHit(const ControllerColliderHit& /*hit*/) {}
    virtual void OnAnimatorIK(int /*layerIndex*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}
    // False for the engine's own behaviours that never answer a trigger or
    // collision callback (renderers, lights, cameras, sounds, animators), so
    // physics builds no contact events for objects that carry nothing else
    // (a crate on a rendered floor is silent).
    virtual bool receivesContactCallbacks() const { return true; }

    // ---- Routines (C++20 coroutines returning Routine) ----
    // Runs the routine at once up to its first co_await. Refused (logged, null
    // handle) when the object is inactive.
    Coroutine StartCoroutine(Routine routine);
    // Same, tagged with a name for StopCoroutine(name).
    Coroutine StartCoroutine(std::string_view name, Routine routine);
    // A handle of another behaviour's routine is a contract check (nothing stopped).
    void StopCoroutine(Coroutine handle);
    // Stops every routine of this behaviour started under that name.
    void StopCoroutine(std::string_view name);
    void StopAllCoroutines();

    // ---- Methods by name (SendMessage, Invoke, bindings, animation events) ----
    // `method` takes nothing, or one bool, int, float or std::string; a pointer
    // to a member of this behaviour's class, a lambda or a function object.
    // Members go in the class's MethodTable, made once per class, so
    // registering them in Awake allocates nothing per instance; lambdas and
    // function objects are kept per instance. Registering a name again with
    // the same argument kind replaces the method.
    template <typename F>
    void RegisterMethod(std::string_view name, F&& method);
    bool HasMethod(std::string_view name) const;
    // Calls the method with that name. An argument of another kind is
    // converted where that is lossless enough (int <-> float, bool -> int);
    // a method taking nothing ignores it. False (and a log line) when there is
    // no such method.
    bool CallMethod(std::string_view name, const MethodArg& arg = {});

    // ---- Delayed calls (scaled time) ----
    // The named method runs `delay` seconds from now, at the delayed-call point
    // of the frame, also while the object is inactive (and may be scheduled
    // then). Unknown names are logged and ignored.
    void Invoke(std::string_view name, float delay);
    // An ad-hoc call under a name, so it can be cancelled like the others.
    void Invoke(std::string_view name, float delay, std::function<void()> call);
    // First after `delay`, then every `rate` seconds (rate <= 0: once, logged).
    void InvokeRepeating(std::string_view name, float delay, float rate);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    bool IsInvoking(std::string_view name) const;
    bool IsInvoking() const;

    ~Behaviour() override;

protected:
    Behaviour() : Component(Kind::Behaviour) {}

private:
    friend class Engine;
    friend class GameObject;
    friend class CoroutineScheduler;

    // The per-frame walks a behaviour takes part in: only those whose callback
    // its class overrides (set by AddComponent<T> from T; all when unknown).
    enum Walk : std::uint8_t { LiveWalk, UpdateWalk, FixedUpdateWalk, LateUpdateWalk, walkCount };
    static constexpr std::uint8_t allPhases = 0b1110;
    template <typename T> static constexpr std::uint8_t PhasesOf();

    // A method registered on this instance only (lambdas, function objects).
    struct NamedMethod {
        std::string name;
        MethodArg::Kind kind;
        std::function<void(const MethodArg&)> call;
        bool active = true;  // replaced by a class method of the same name and kind
    };
    // One of the two, found by FindMethod.
    struct MethodRef {
        const MethodTable::Entry* member = nullptr;
        const NamedMethod* named = nullptr;
        explicit operator bool() const { return member || named; }
    };
    template <typename Arg> static constexpr MethodArg::Kind KindOf();
    template <typename Arg> static auto Unpack(const MethodArg& arg);
    template <typename Owner, typename Fn, typename Arg>
    static void CallMember(const void* member, Behaviour& self, const MethodArg& arg);
    // False when the class table is full.
    bool AddMember(std::string_view name, MethodArg::Kind kind, MethodTable::Thunk thunk, const void* member,
                   std::size_t memberSize);
    void AddNamed(std::string_view name, MethodArg::Kind kind, std::function<void(const MethodArg&)> call);
    void DropMember(std::string_view name, MethodArg::Kind kind);
    MethodRef FindMethod(std::string_view name, MethodArg::Kind kind) const;
    bool HasMember(int index) const { return (memberBits[index / 64] >> (index % 64)) & 1u; }
    // Calls the method when there is one; false (silently) otherwise.
    bool CallIfPresent(std::string_view name, const MethodArg& arg);

    MethodTable* methodTable = nullptr;  // this instance's class table, once it registered a member
    std::uint64_t memberBits[MethodTable::maxEntries / 64] = {};
    std::vector<std::unique_ptr<NamedMethod>> namedMethods;  // stable: a method may register others
    bool enabledSelf = true;
    bool started = false;
    std::uint8_t phases = allPhases;
    int walkSlots[walkCount] = {-1, -1, -1, -1};  // index in each of the engine's walk lists
    int routineCount = 0;                          // live routines, so stopping none costs nothing
    CoroutineRecord* firstRoutine = nullptr;       // this behaviour's routines, linked through their records
};

// ---- implementation of the by-name registration ----

namespace detail {
template <typename F> struct CallableArg : CallableArg<decltype(&std::remove_cvref_t<F>::operator())> {};
template <typename R> struct CallableArg<R (*)()> { using type = void; };
template <typename R, typename A> struct CallableArg<R (*)(A)> { using type = A; };
template <typename C, typename R> struct CallableArg<R (C::*)()> { using type = void; };
template <typename C, typename R> struct CallableArg<R (C::*)() const> { using type = void; };
template <typename C, typename R, typename A> struct CallableArg<R (C::*)(A)> { using type = A; };
template <typename C, typename R, typename A> struct CallableArg<R (C::*)(A) const> { using type = A; };
template <typename F> struct MemberOwner;
template <typename C, typename R, typename... A> struct MemberOwner<R (C::*)(A...)> { using type = C; };
template <typename C, typename R, typename... A> struct MemberOwner<R (C::*)(A...) const> { using type = C; };
}  // namespace detail

template <typename Arg>
constexpr MethodArg::Kind Behaviour::KindOf() {
    using A = std::remove_cvref_t<Arg>;
    if constexpr (std::is_void_v<A>) return MethodArg::Kind::None;
    else if constexpr (std::is_same_v<A, bool>) return MethodArg::Kind::Bool;
    else if constexpr (std::is_same_v<A, int>) return MethodArg::Kind::Int;
    else if constexpr (std::is_same_v<A, float>) return MethodArg::Kind::Float;
    else if constexpr (std::is_same_v<A, std::string> || std::is_same_v<A, std::string_view>)
        return MethodArg::Kind::String;
    else static_assert(std::is_void_v<A>, "a named method takes nothing, bool, int, float or std::string");
}

template <typename Arg>
auto Behaviour::Unpack(const MethodArg& arg) {
    using A = std::remove_cvref_t<Arg>;
    if constexpr (std::is_same_v<A, bool>) return arg.AsBool();
    else if constexpr (std::is_same_v<A, int>) return arg.AsInt();
    else if constexpr (std::is_same_v<A, float>) return arg.AsFloat();
    else return arg.AsString();
}

template <typename T>
constexpr std::uint8_t Behaviour::PhasesOf() {
    // &T::Update names Behaviour's own (empty) callback unless T or a class
    // between it and Behaviour overrides it. Anything unusual (an overload
    // set, a private override) counts as overriding.
    constexpr bool update = [] {
        if constexpr (requires { &T::Update; }) return !std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>;
        else return true;
    }();
    constexpr bool fixedUpdate = [] {
        if constexpr (requires { &T::FixedUpdate; })
            return !std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>;
        else return true;
    }();
    constexpr bool lateUpdate = [] {
        if constexpr (requires { &T::LateUpdate; })
            return !std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>;
        else return true;
    }();
    return static_cast<std::uint8_t>((update ? 1u << UpdateWalk : 0u) | (fixedUpdate ? 1u << FixedUpdateWalk : 0u) |
                                     (lateUpdate ? 1u << LateUpdateWalk : 0u));
}

template <typename Owner, typename Fn, typename Arg>
void Behaviour::CallMember(const void* member, Behaviour& self, const MethodArg& arg) {
    Fn fn;
    std::memcpy(&fn, member, sizeof fn);
    Owner& owner = static_cast<Owner&>(self);
    if constexpr (std::is_void_v<Arg>) {
        (owner.*fn)();
    } else {
        (owner.*fn)(Unpack<Arg>(arg));
    }
}

template <typename F>
void Behaviour::RegisterMethod(std::string_view name, F&& method) {
    using Fn = std::remove_cvref_t<F>;
    using Arg = typename detail::CallableArg<Fn>::type;
    if constexpr (std::is_member_function_pointer_v<Fn>) {
        using Owner = typename detail::MemberOwner<Fn>::type;
        static_assert(std::is_base_of_v<Behaviour, Owner>, "RegisterMethod: a member of a Behaviour class");
        static_assert(sizeof(Fn) <= MethodTable::memberCapacity && std::is_trivially_copyable_v<Fn>);
        const Fn fn = method;
        if (!AddMember(name, KindOf<Arg>(), &CallMember<Owner, Fn, Arg>, &fn, sizeof fn)) {
            // The class table is full: this one is kept per instance.
            Owner* self = static_cast<Owner*>(this);
            AddNamed(name, KindOf<Arg>(), [self, fn](const MethodArg& a) { CallMember<Owner, Fn, Arg>(&fn, *self, a); });
        }
    } else if constexpr (std::is_void_v<Arg>) {
        AddNamed(name, KindOf<Arg>(), [fn = Fn(std::forward<F>(method))](const MethodArg&) mutable { fn(); });
    } else {
        AddNamed(name, KindOf<Arg>(),
                 [fn = Fn(std::forward<F>(method))](const MethodArg& a) mutable { fn(Unpack<Arg>(a)); });
    }
}

}  // namespace fc
