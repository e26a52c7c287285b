#pragma once

#include "engine/core/MethodArg.h"

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <typeinfo>

namespace fc {

class Behaviour;

// The methods by name of one behaviour class: name, argument kind and a thunk
// that calls a pointer to member function on an instance. Entries are made
// the first time any instance of the class registers them and are shared by
// every later instance, which only marks them as its own (a bit), so
// registering in Awake costs no allocation per instance.
class MethodTable {
public:
    using Thunk = void (*)(const void* member, Behaviour& self, const MethodArg& arg);
    // Room for a pointer to member function of any class (16 bytes on the
    // common ABIs; checked at compile time where one is stored).
    static constexpr std::size_t memberCapacity = 32;
    // Bits an instance has for its class's entries; more are registered per instance.
    static constexpr int maxEntries = 128;

    struct Entry {
        std::string name;
        MethodArg::Kind kind;
        Thunk thunk;
        alignas(std::max_align_t) unsigned char member[memberCapacity];
        std::size_t memberSize;
    };

    // The table of a class (made on first use; lives for the process). Main thread only.
    static MethodTable& For(const std::type_info& type);

    // The index of the entry with exactly these parts, added when new; -1 when
    // the table is full.
    int Intern(std::string_view name, MethodArg::Kind kind, Thunk thunk, const void* member, std::size_t memberSize);
    const Entry& at(int index) const { return entries[static_cast<std::size_t>(index)]; }
    int size() const { return static_cast<int>(entries.size()); }

private:
    std::deque<Entry> entries;  // stable: a method may register others while it runs
};

}  // namespace fc
