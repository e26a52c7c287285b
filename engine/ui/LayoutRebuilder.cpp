/*
 * Keeps a registry of layout controllers and, on each Run, sorts the active ones by depth and
 * applies them axis by axis. The work list is rebuilt every time, so reparenting needs no
 * bookkeeping, and its storage is reused.
 */
#include "engine/ui/LayoutRebuilder.h"

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutController.h"

#include <algorithm>
#include <vector>

namespace fc {
namespace {

struct Entry {
    LayoutController* controller;
    int depth;
    int id;
};

std::vector<LayoutController*>& Registry() {
    static std::vector<LayoutController*> controllers;
    return controllers;
}

std::vector<Entry>& Work() {
    static std::vector<Entry> work;
    return work;
}

int Depth(const Transform* t) {
    int depth = 0;
    for (const Transform* p = t->parent(); p; p = p->parent()) ++depth;
    return depth;
}

}  // namespace

void LayoutRebuilder::Run() {
    auto& work = Work();
    work.clear();
    for (LayoutController* c : Registry()) {
        if (c->isActiveAndEnabled()) work.push_back({c, Depth(c->transform()), c->GetInstanceID()});
    }
    if (work.empty()) return;
    // The id breaks ties, so controllers at equal depth run in the same order each time.
    std::sort(work.begin(), work.end(), [](const Entry& a, const Entry& b) {
        return a.depth != b.depth ? a.depth < b.depth : a.id < b.id;
    });
    for (int axis = 0; axis < 2; ++axis) {
        // Backwards is deepest first: an inner fitter has its size before an outer one measures
        // it.
        for (auto it = work.rbegin(); it != work.rend(); ++it) {
            if (it->controller->isFitter()) it->controller->ApplyLayout(axis);
        }
        // Parents first: a nested group must have its own size before it shares it out.
        for (const Entry& e : work) {
            if (!e.controller->isFitter()) e.controller->ApplyLayout(axis);
        }
    }
}

void LayoutRebuilder::Register(LayoutController* controller) { Registry().push_back(controller); }

void LayoutRebuilder::Unregister(LayoutController* controller) { std::erase(Registry(), controller); }

}  // namespace fc
