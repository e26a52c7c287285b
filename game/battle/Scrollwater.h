#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace fc {

class MeshRenderer;

// Flowing water: scrolls its renderer's texture sideways, scrollSpeed
// texture widths per second of game time.
class Scrollwater : public Behaviour {
public:
    float scrollSpeed = 0.5f;
    Ref<MeshRenderer> rend;

    void Start() override;
    void Update() override;
};

}  // namespace fc
