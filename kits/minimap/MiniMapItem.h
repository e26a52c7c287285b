#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"

#include <span>

namespace fc {

// A thing shown on the minimap while this component is enabled and its
// object active: a coloured dot (or an arrow turning with the object).
class MiniMapItem : public Behaviour {
public:
    Color color{1.0f, 0.85f, 0.2f, 1.0f};
    float size = 14.0f;  // canvas units
    bool arrow = false;  // points where the object faces

    static std::span<MiniMapItem* const> all();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace fc
