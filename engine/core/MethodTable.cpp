/*
 * Keeps one table of named methods per class and gives each distinct registration a fixed index in
 * it. For finds or creates the table by runtime type; Intern then searches it before appending, so
 * a repeated registration gets its earlier index back.
 */
#include "engine/core/MethodTable.h"

#include <cstring>
#include <memory>
#include <typeindex>
#include <unordered_map>

namespace fc {

MethodTable& MethodTable::For(const std::type_info& type) {
    // Never freed: tables are reached from behaviours until the process ends.
    static auto* tables = new std::unordered_map<std::type_index, std::unique_ptr<MethodTable>>();
    std::unique_ptr<MethodTable>& table = (*tables)[std::type_index(type)];
    if (!table) table = std::make_unique<MethodTable>();
    return *table;
}

int MethodTable::Intern(std::string_view name, MethodArg::Kind kind, Thunk thunk, const void* member,
                        std::size_t memberSize) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        // One name may have several entries that differ in kind or target.
        if (e.kind == kind && e.thunk == thunk && e.memberSize == memberSize && e.name == name &&
            std::memcmp(e.member, member, memberSize) == 0) {
            return static_cast<int>(i);
        }
    }
    // Checked after the search, so a full table still finds its existing entries; indices stay
    // within 0..127.
    if (size() >= maxEntries) return -1;
    Entry& e = entries.emplace_back();
    e.name.assign(name);
    e.kind = kind;
    e.thunk = thunk;
    std::memset(e.member, 0, sizeof e.member);
    std::memcpy(e.member, member, memberSize);
    e.memberSize = memberSize;
    return size() - 1;
}

}  // namespace fc
