#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <string>
#include <vector>

namespace fc {

class GameObject;

// The loading panel of a mode: shows one tip at a time, changing every 3 s,
// and 6 s after the panel appears loads the mode's game scene in the
// background. The timers are armed each time the panel is shown and
// cancelled when it is hidden, so a panel closed before its scene loads
// loads nothing, and one shown again waits its full 6 s again.
class Loading : public Behaviour {
public:
    static constexpr float sceneDelay = 6.0f;
    static constexpr float tipsInterval = 3.0f;

    // ---- scene-configured ----
    std::vector<Ref<GameObject>> tipsTexts;
    std::string sceneName;

    Loading();

    void OnEnable() override;
    void OnDisable() override;

    // One tip at random (the same may come twice in a row); no tips, nothing.
    void ChangeTips();
    void ChangeScene();

private:
    bool warnedNoTips = false;  // the timer repeats; one line says it
};

}  // namespace fc
