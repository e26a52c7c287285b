#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <vector>

namespace fc {

class GameObject;

// The helmet items and the vest of one dressed character.
struct HelmetsAndVests {
    std::vector<Ref<GameObject>> allHelmets;
    Ref<GameObject> vest;
};

// Dresses the characters of a game scene as the shop left them: the equipped
// helmet ("helmet") and the vest while CharacterCustomization::canUseVest.
class CharacterCustomizationAssign : public Behaviour {
public:
    std::vector<HelmetsAndVests> helmetsAndVests;

    void Start() override;
};

}  // namespace fc
