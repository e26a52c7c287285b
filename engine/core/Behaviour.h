#pragma once

#include "engine/core/Component.h"
#include "engine/core/MethodArg.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace fc {

class Collider;       // engine/physics
struct Collision;     // engine/physics

// A component with an enabled switch and the per-frame callbacks. Game
// components derive from it. A disabled behaviour gets no callbacks but its
// routines and delayed calls go on; deactivating or destroying its object
// ends them.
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
    void StopCoroutine(Coroutine handle);
    // Stops every routine of this behaviour started under that name.
    void StopCoroutine(std::string_view name);
    void StopAllCoroutines();

    // ---- Methods by name (SendMessage, Invoke, bindings, animation events) ----
    // `method` takes nothing, or one bool, int, float or std::string; a lambda,
    // a function object, or a pointer to a member of this behaviour's class.
    template <typename F>
    void RegisterMethod(std::string name, F&& method);
    bool HasMethod(std::string_view name) const;
    // Calls the method with that name. An argument of another kind is
    // converted where that is lossless enough (int <-> float, bool -> int);
    // a method taking nothing ignores it. False (and a log line) when there is
    // no such method.
    bool CallMethod(std::string_view name, const MethodArg& arg = {});

    // ---- Delayed calls (scaled time) ----
    // The named method runs `delay` seconds from now, at the delayed-call point
    // of the frame. Unknown names are logged and ignored.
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
    Behaviour() = default;

private:
    friend class Engine;
    friend class GameObject;
    friend class CoroutineScheduler;

    struct NamedMethod {
        std::string name;
        MethodArg::Kind kind;
        std::function<void(const MethodArg&)> call;
    };
    template <typename Arg> static constexpr MethodArg::Kind KindOf();
    template <typename Arg> static auto Unpack(const MethodArg& arg);
    void AddMethod(std::string name, MethodArg::Kind kind, std::function<void(const MethodArg&)> call);
    const NamedMethod* FindMethod(std::string_view name, MethodArg::Kind kind) const;

    std::vector<std::unique_ptr<NamedMethod>> methods;  // stable: a method may register others
    bool enabledSelf = true;
    bool started = false;
    int updateSlot = -1;      // index in the engine's list of live behaviours
    int routineCount = 0;     // live routines, so stopping none costs nothing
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

template <typename F>
void Behaviour::RegisterMethod(std::string name, F&& method) {
    using Fn = std::remove_cvref_t<F>;
    if constexpr (std::is_member_function_pointer_v<Fn>) {
        using Arg = typename detail::CallableArg<Fn>::type;
        using Owner = typename detail::MemberOwner<Fn>::type;
        Owner* self = static_cast<Owner*>(this);
        if constexpr (std::is_void_v<Arg>) {
            AddMethod(std::move(name), KindOf<Arg>(), [self, method](const MethodArg&) { (self->*method)(); });
        } else {
            AddMethod(std::move(name), KindOf<Arg>(),
                      [self, method](const MethodArg& a) { (self->*method)(Unpack<Arg>(a)); });
        }
    } else {
        using Arg = typename detail::CallableArg<Fn>::type;
        if constexpr (std::is_void_v<Arg>) {
            AddMethod(std::move(name), KindOf<Arg>(),
                      [fn = Fn(std::forward<F>(method))](const MethodArg&) mutable { fn(); });
        } else {
            AddMethod(std::move(name), KindOf<Arg>(),
                      [fn = Fn(std::forward<F>(method))](const MethodArg& a) mutable { fn(Unpack<Arg>(a)); });
        }
    }
}

}  // namespace fc
