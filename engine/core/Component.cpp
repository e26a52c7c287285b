/*
 * Answers questions about the game object by asking the owner; with no owner set, the results are
 * null, an empty string or false.
 */
#include "engine/core/Component.h"

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace fc {

namespace {
// Static storage lets name() and tag() return a reference that outlives the call.
const std::string emptyText;
}

Behaviour* Component::asBehaviour() {
    return objectKind() == Kind::Behaviour ? static_cast<Behaviour*>(this) : nullptr;
}

Transform* Component::transform() const { return owner ? owner->transform() : nullptr; }

const std::string& Component::name() const { return owner ? owner->name() : emptyText; }

const std::string& Component::tag() const { return owner ? owner->tag() : emptyText; }

bool Component::CompareTag(const std::string& value) const { return owner && owner->CompareTag(value); }

}  // namespace fc
