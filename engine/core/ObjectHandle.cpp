#include "engine/core/ObjectHandle.h"

#include <vector>

namespace fc {

namespace {

// Process-wide and never freed: a Ref may be checked from a static destructor
// after every engine is gone.
struct SlotTable {
    std::vector<std::uint32_t> generations;
    std::vector<std::uint32_t> freeSlots;
};

SlotTable& Table() {
    static SlotTable* table = new SlotTable();
    return *table;
}

}  // namespace

bool ObjectHandle::IsAlive() const {
    const auto& gens = Table().generations;
    return generation != 0 && slot < gens.size() && gens[slot] == generation;
}

ObjectHandle ObjectHandle::Acquire() {
    SlotTable& t = Table();
    if (!t.freeSlots.empty()) {
        const std::uint32_t slot = t.freeSlots.back();
        t.freeSlots.pop_back();
        return {slot, t.generations[slot]};
    }
    t.generations.push_back(1);
    return {static_cast<std::uint32_t>(t.generations.size() - 1), 1};
}

void ObjectHandle::Release(ObjectHandle handle) {
    if (!handle.IsAlive()) return;
    SlotTable& t = Table();
    std::uint32_t& gen = t.generations[handle.slot];
    gen = gen + 1 == 0 ? 1 : gen + 1;  // skip 0, which never names a live object
    t.freeSlots.push_back(handle.slot);
}

}  // namespace fc
