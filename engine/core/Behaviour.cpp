#include "engine/core/Behaviour.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"

#include <cmath>
#include <string>

namespace fc {

namespace {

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
    if (Engine* engine = Engine::Current()) {
        if (routineCount > 0) engine->coroutines().StopAll(*this);
        engine->invokes().CancelAll(*this);
        if (updateSlot >= 0) engine->RemoveLive(this);
    }
}

void Behaviour::SetEnabled(bool value) {
    if (enabledSelf == value) return;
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
    if (!go || !go->activeInHierarchy() || isDestroying() || engine->isShuttingDown()) {
        Log::Warning("StartCoroutine '" + std::string(name) + "' refused: " + Describe(*this) +
                     " is inactive or being destroyed");
        return {};
    }
    return engine->coroutines().Start(*this, name, std::move(routine));
}

void Behaviour::StopCoroutine(Coroutine handle) {
    if (Engine* engine = Engine::Current()) engine->coroutines().Stop(handle);
}

void Behaviour::StopCoroutine(std::string_view name) {
    if (Engine* engine = Engine::Current()) engine->coroutines().StopNamed(*this, name);
}

void Behaviour::StopAllCoroutines() {
    if (Engine* engine = Engine::Current()) engine->coroutines().StopAll(*this);
}

// ---- methods by name ----

void Behaviour::AddMethod(std::string name, MethodArg::Kind kind, std::function<void(const MethodArg&)> call) {
    for (auto& m : methods) {
        if (m->name == name && m->kind == kind) {
            m->call = std::move(call);
            return;
        }
    }
    methods.push_back(std::make_unique<NamedMethod>(NamedMethod{std::move(name), kind, std::move(call)}));
}

bool Behaviour::HasMethod(std::string_view name) const {
    for (const auto& m : methods) {
        if (m->name == name) return true;
    }
    return false;
}

const Behaviour::NamedMethod* Behaviour::FindMethod(std::string_view name, MethodArg::Kind kind) const {
    const NamedMethod* converted = nullptr;
    const NamedMethod* ignoresArg = nullptr;
    for (const auto& m : methods) {
        if (m->name != name) continue;
        if (m->kind == kind) return m.get();
        if (Converts(kind, m->kind)) converted = m.get();
        if (m->kind == MethodArg::Kind::None) ignoresArg = m.get();
    }
    return converted ? converted : ignoresArg;
}

bool Behaviour::CallMethod(std::string_view name, const MethodArg& arg) {
    const NamedMethod* m = FindMethod(name, arg.kind());
    if (!m) {
        Log::Warning("No method '" + std::string(name) + "' taking that argument on " + Describe(*this));
        return false;
    }
    m->call(arg);  // entries have stable addresses, so the method may register others
    return true;
}

// ---- delayed calls ----

namespace {

bool CanSchedule(const Behaviour& b, std::string_view name, float delay, Engine*& engine) {
    engine = Engine::Current();
    if (!engine) {
        Log::Error("Invoke '" + std::string(name) + "': no engine is running");
        return false;
    }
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

double Due(const Engine& engine, float delay) { return engine.scaledNow() + (delay > 0.0f ? delay : 0.0f); }

}  // namespace

void Behaviour::Invoke(std::string_view name, float delay) {
    Engine* engine = nullptr;
    if (!CanSchedule(*this, name, delay, engine)) return;
    if (!HasMethod(name)) {
        Log::Warning("Invoke: no method '" + std::string(name) + "' registered on " + Describe(*this));
        return;
    }
    engine->invokes().Add(*this, name, Due(*engine, delay), 0.0f, {});
}

void Behaviour::Invoke(std::string_view name, float delay, std::function<void()> call) {
    Engine* engine = nullptr;
    if (!CanSchedule(*this, name, delay, engine)) return;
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

bool Behaviour::IsInvoking(std::string_view name) const {
    Engine* engine = Engine::Current();
    return engine && engine->invokes().IsInvoking(*this, name);
}

bool Behaviour::IsInvoking() const {
    Engine* engine = Engine::Current();
    return engine && engine->invokes().IsInvoking(*this);
}

}  // namespace fc
