#pragma once

#include "engine/core/ObjectHandle.h"

#include <concepts>
#include <cstddef>

namespace fc {

class Object;

// Weak handle to an Object (GameObject or any Component). Reads as null once
// the target has been destroyed; checking costs one table lookup.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr(target) {
        // Through Object: a class may have a member of its own named `handle`.
        if (target) handle = target->Object::handle();
    }
    template <typename U>
        requires std::convertible_to<U*, T*>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    T* get() const { return ptr && handle.IsAlive() ? ptr : nullptr; }
    // Null after destruction: check with `if (ref)` first.
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    void Reset() { *this = Ref(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    T* ptr = nullptr;
    ObjectHandle handle;
};

}  // namespace fc
