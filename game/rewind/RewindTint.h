#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace fc {

class Graphic;

// Colours the screen while a rewind shows the past: the graphic (a full-screen
// image over the scene, under the HUD's controls) is on exactly while the
// manager rewinds.
class RewindTint : public Behaviour {
public:
    Ref<Graphic> tint;

    void OnEnable() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    void Show(bool on);
};

}  // namespace fc
