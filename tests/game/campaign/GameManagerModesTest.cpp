/*
 * Puts the campaign manager through its switches between driving, the photo camera and on-foot
 * play, and checks that the last one left the scene in a single mode. A mode touches cameras,
 * canvases, sound, the truck and the soldier, so View() gathers those into one ModeView, which is
 * compared with a constant. The parameterised test replays a string of switches with a frame after
 * each, so that leftovers of an earlier mode show as a mismatch. Separate tests cover the photo
 * camera's place on the truck and the saved control scheme.
 */
#include "CampaignTestSupport.h"

#include "game/campaign/CampaignRules.h"

#include <functional>
#include <string>

namespace fc::test {
namespace {

// What the three controller modes write, read back in one record.
struct ModeView {
    // The field order is a contract: View() and the three constants fill the record by position,
    // and two swapped bools would still compile.
    bool ui, rccCamera, fpsCamera, fpsUi, isFpsControl, controllerEnabled, engineRunning;
    float drag;
    std::string mapCamera, hudCamera, hudPlayer, skyTarget;
    bool soldierMesh, tpsCanvas, tpsCamera, tpsMinimapItem, hitMarker, tpsListener, rccListener, kinematic, legs;

    // Compares each field exactly, drag included, so a mode has to write the CampaignRules
    // constant itself; a value that is merely close fails.
    bool operator==(const ModeView&) const = default;
};

// GoogleTest prints a failed comparison through this operator. Bools come out as 0 or 1 and the
// six soldier flags run together in field order, so on foot reads "soldier 111111" and driving
// reads "soldier 000000".
std::ostream& operator<<(std::ostream& out, const ModeView& v) {
    return out << "ui " << v.ui << " rcc " << v.rccCamera << " fps " << v.fpsCamera << "/" << v.fpsUi << " isFps "
               << v.isFpsControl << " controller " << v.controllerEnabled << " engine " << v.engineRunning << " drag "
               << v.drag << " map " << v.mapCamera << " hud " << v.hudCamera << "/" << v.hudPlayer << " sky "
               << v.skyTarget << " soldier " << v.soldierMesh << v.tpsCanvas << v.tpsCamera << v.tpsMinimapItem
               << v.hitMarker << v.tpsListener << " rccListener " << v.rccListener << " kinematic " << v.kinematic
               << " legs " << v.legs;
}

// An unset reference turns into a dash, so a camera or target left empty gives a readable mismatch
// and not a null dereference.
std::string NameOf(const Object* o) { return o ? o->name() : "-"; }

class GameManagerModesTest : public CampaignTest {
protected:
    ModeView View() const {
        const TpsCharacterThings& t = gm->tpsCharacterThings;
        const HudNavigationSystem* hud = gm->hudNavigationSettings.navigationSystem.get();
        return {Active(gm->UI),
                Active(gm->rccCamera),
                Active(gm->fpsCamera),
                Active(gm->fpsControllerUI),
                gm->isFpsControl,
                truck()->enabled(),
                truck()->engineRunning(),
                drag(),
                NameOf(gm->mapSettings.minimapRenderer->mapCamera.get() ? gm->mapSettings.minimapRenderer->mapCamera->gameObject() : nullptr),
                NameOf(hud->playerCamera.get() ? hud->playerCamera->gameObject() : nullptr),
                NameOf(hud->playerTransform.get() ? hud->playerTransform->gameObject() : nullptr),
                NameOf(gm->skyTimeController->followTarget.get() ? gm->skyTimeController->followTarget->gameObject() : nullptr),
                Active(t.tpsMesh),
                t.tpsCanvas->enabled(),
                t.tpsCamera->enabled(),
                t.tpsMinimapItem->enabled(),
                t.hitMarkerEffect->enabled(),
                t.tpsCameraAudioSource->enabled(),
                t.rccCameraAudioSource->enabled(),
                t.tpsCharacter->GetComponent<Rigidbody>()->isKinematic(),
                legs->enabled()};
    }
};

const ModeView vehicle{true,  true,  false, false, false, true,  true,  CampaignRules::releasedDrag,
                       "RccMapCamera", "RccCamera", "Truck", "RccFollow",
                       false, false, false, false, false, false, true, true, false};
const ModeView photo{false, false, true, true, true, false, false, CampaignRules::parkedDrag,
                     "FpsMapCamera", "FpsCamera", "FpsCamera", "FpsFollow",
                     false, false, false, false, false, false, true, true, false};
// The on-foot switch leaves the engine as it was (the routes kill it first).
const ModeView onFoot{false, false, false, false, false, false, true, CampaignRules::parkedDrag,
                      "TpsMapCamera", "TpsCamera", "Soldier", "TpsFollow",
                      true, true, true, true, true, true, false, false, true};

struct Sequence {
    const char* steps;  // P: the photo toggle, F: on foot, V: back in the truck from on foot
    const ModeView* expected;
};

class ModeSequenceTest : public GameManagerModesTest, public ::testing::WithParamInterface<Sequence> {};

// Each step as the player or the story takes it; the soldier rows are the
// on-foot switch's, so a photo trip leaves them as vehicle mode set them.
TEST_P(ModeSequenceTest, EndsInOneModeWrittenWhole) {
    Start(2);
    gm->ToogleTpsController(false);  // the level's soldier waits as vehicle mode has him
    // The empty string runs no step and serves as the baseline: the state after the setup above
    // must already equal vehicle. PPF goes photo, vehicle, on foot, and just the final state is
    // compared.
    for (const char* s = GetParam().steps; *s; ++s) {
        if (*s == 'P') gm->ToogleControllersFn();
        if (*s == 'F') gm->ToogleTpsController(true);
        if (*s == 'V') gm->ToogleTpsController(false);
        Frames(1);
    }
    EXPECT_EQ(View(), *GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Switches, ModeSequenceTest,
                         ::testing::Values(Sequence{"", &vehicle}, Sequence{"P", &photo}, Sequence{"PP", &vehicle},
                                           Sequence{"PPP", &photo}, Sequence{"F", &onFoot}, Sequence{"FV", &vehicle},
                                           Sequence{"PPF", &onFoot}, Sequence{"FVP", &photo},
                                           Sequence{"FVPP", &vehicle}),
                         [](const ::testing::TestParamInfo<Sequence>& info) {
                             // GoogleTest wants parameter names that are unique and made of
                             // letters, digits and underscores. The empty row becomes Steps_none,
                             // the longer ones read like Steps_PPF.
                             return std::string("Steps_") + (*info.param.steps ? info.param.steps : "none");
                         });

TEST_F(GameManagerModesTest, ThePhotoRigSitsAtTheCabWindowAfterEachPress) {
    Start(0);
    const Transform* window = player->fpsCameraPos.get();
    for (int press = 0; press < 3; ++press) {
        // Throttle before each press lets the truck roll away from where the rig was last placed,
        // so a position taken once at load would no longer match the window.
        truck()->inputs.throttle = 1.0f;
        Seconds(0.5f);
        // Presses 0 and 2 enter photo mode and press 1 leaves it; the rig has to be at the window
        // in both cases.
        gm->ToogleControllersFn();
        EXPECT_LT(Vector3::Distance(gm->fpsCamera->transform()->position(), window->position()), 1e-3f) << press;
    }
}

TEST_F(GameManagerModesTest, TheFirstControlChangeAfterALoadPicksTheTouchButtons) {
    PlayerPrefs::SetInt(SaveKeys::Control, 2);
    Start(0);
    EXPECT_EQ(VehicleInputSettings::mobileController(), MobileController::Gyro) << "the saved scheme at start";
    // Counting does not resume from the saved 2: the first press stores 1, and two more end on 0,
    // where image 0 is lit and image 1 is dark.
    gm->ControlChange();
    EXPECT_EQ(PlayerPrefs::GetInt(SaveKeys::Control), 1);
    EXPECT_EQ(VehicleInputSettings::mobileController(), MobileController::TouchScreen);
    gm->ControlChange();
    gm->ControlChange();
    EXPECT_EQ(PlayerPrefs::GetInt(SaveKeys::Control), 0);
    EXPECT_TRUE(gm->controlsSelectedImages[0]->activeSelf());
    EXPECT_FALSE(gm->controlsSelectedImages[1]->activeSelf());
}

}  // namespace
}  // namespace fc::test
