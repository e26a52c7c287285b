#include "content/ControlActions.h"

#include "content/campaign/CampaignBuild.h"
#include "game/battle/BattleKeyboardControls.h"

namespace fc {

void DefineGameActions() {
    DefineCampaignActions();  // the truck kit's first, then the campaign HUD's
    BattleKeyboardControls::DefineActions();
}

}  // namespace fc
