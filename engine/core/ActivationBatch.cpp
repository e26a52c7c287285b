#include "engine/core/ActivationBatch.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

#include <utility>

namespace fc {

ActivationBatch::ActivationBatch() {
    if (Engine* engine = Engine::Current()) ++engine->batchDepth;
}

ActivationBatch::~ActivationBatch() {
    Engine* engine = Engine::Current();
    if (!engine || engine->batchDepth == 0) return;
    if (--engine->batchDepth > 0) return;
    // Woken one by one: a component's Awake may touch one that is still waiting
    // (that one keeps waiting until its own turn here).
    std::vector<Ref<Component>> waiting = std::move(engine->batchComponents);
    engine->batchComponents.clear();
    for (const Ref<Component>& ref : waiting) {
        Component* c = ref.get();
        if (!c) continue;
        c->awaitingBatch = false;
        GameObject* go = c->gameObject();
        if (!go->activeInHierarchy()) continue;  // wakes at its object's first activation
        go->WakeComponent(*c);
        if (ref && go->activeInHierarchy() && c->enabled()) go->EnableComponent(*c);
    }
}

}  // namespace fc
