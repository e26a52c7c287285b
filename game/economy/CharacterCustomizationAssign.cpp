/*
 * Dresses each listed character once, at Start, from the helmet number stored in PlayerPrefs and
 * the shared canUseVest flag.
 */
#include "game/economy/CharacterCustomizationAssign.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/common/ObjectLists.h"
#include "game/economy/CharacterCustomization.h"

#include <string>

namespace fc {

void CharacterCustomizationAssign::Start() {
    const int helmet = PlayerPrefs::GetInt(CharacterCustomization::helmetPrefs);
    for (const HelmetsAndVests& character : helmetsAndVests) {
        // Items are only ever switched on here, so whatever a character is not wearing has to be
        // inactive already.
        if (CharacterCustomization::canUseVest && character.vest) character.vest->SetActive(true);
        if (GameObject* item = ObjectLists::At(character.allHelmets, helmet)) {
            item->SetActive(true);
        } else if (!character.allHelmets.empty()) {
            Log::Warning("CharacterCustomizationAssign on '" + gameObject()->name() + "': no helmet " +
                         std::to_string(helmet) + " to show");
        }
    }
}

}  // namespace fc
