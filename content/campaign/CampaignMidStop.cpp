#include "content/campaign/CampaignBuild.h"

#include "content/campaign/CutsceneBuilder.h"
#include "engine/anim/Animator.h"
#include "engine/anim/PlayableDirector.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "game/campaign/GameManager.h"
#include "game/campaign/Player.h"
#include "kits/character/SoldierController.h"
#include "kits/character/SoldierModel.h"

namespace fc {
namespace {

constexpr double length = 4.5;  // s, to the fight

using Shot = CutsceneTable::Shot;

// A man of the cutscene, under its root (the truck's frame).
GameObject* Figure(CampaignBuild& b, GameObject* root, const char* name, const Color& shirt) {
    SoldierDef def;
    def.shirtColor = shirt;
    return MakeSoldier(b.scene, def, root, name);
}

// Out of the truck with a hop and off at a run towards the ledge, in the truck's frame.
void JumpDown(CutsceneTable& t, GameObject* man, double start, const Vector3& from, const Vector3& landing,
              const Vector3& runTo, float heading) {
    Transform* body = man->transform();
    const Vector3 apex = (from + landing) * 0.5f + Vector3(0, 0.5f, 0);
    t.moves.push_back({body, 0.0, start, from, {0, heading, 0}, from, {0, heading, 0}, true});
    t.moves.push_back({body, start, start + 0.3, from, {0, heading, 0}, apex, {-10, heading, 0}, true});
    t.moves.push_back({body, start + 0.3, start + 0.6, apex, {-10, heading, 0}, landing, {0, heading, 0}, true});
    t.moves.push_back({body, start + 0.6, start + 2.0, landing, {0, heading, 0}, runTo, {0, 90, 0}, true});
    t.shows.push_back({man, 0.0, length});
    if (auto* animator = man->GetComponent<Animator>()) {
        t.animations.push_back({animator, start, std::string(SoldierStates::Jump), 0.1f});
        t.animations.push_back({animator, start + 0.6, std::string(SoldierStates::Run), 0.15f});
        t.animations.push_back({animator, start + 2.0, std::string(SoldierStates::Idle), 0.3f});
    }
}

CutsceneTable MidStop(CampaignBuild& b, GameObject* root) {
    CutsceneTable t;
    t.name = "MidStop";
    t.duration = length;
    t.shots = {
        Shot{0.0, 2.2, {-7, 3.5f, 9}, {12, 145, 0}, {-6, 3, 5}, {12, 130, 0}, 50},
        Shot{2.2, length, {-6, 3, -5}, {8, 60, 0}, {-5, 3.5f, -1}, {8, 85, 0}, 50, 42},
    };
    const Color olive{0.30f, 0.34f, 0.19f, 1.0f};
    const Color friends{0.24f, 0.36f, 0.22f, 1.0f};
    JumpDown(t, Figure(b, root, "MidStopDriver", olive), 0.3, {1.0f, 1.0f, 2.2f}, {2.4f, 0, 2.4f}, {8, 0, 3}, 90);
    JumpDown(t, Figure(b, root, "MidStopFriendA", friends), 0.8, {0.6f, 1.4f, -3.0f}, {0.9f, 0, -4.6f}, {7, 0, -2},
             180);
    JumpDown(t, Figure(b, root, "MidStopFriendB", friends), 1.2, {-0.6f, 1.4f, -3.0f}, {-0.6f, 0, -4.6f}, {6, 0, -5},
             180);
    t.lines = {
        {0.3, 2.0, "Driver: Contact on the ledge! Everybody out!"},
        {2.4, 4.4, "Friend: Ambush! Take cover and push them back!"},
    };
    // The ambush opens up from the ledge as the men reach the ground.
    for (double at : {2.3, 2.55, 2.8, 3.4, 3.65}) t.sounds.push_back({at, "gunshot_rifle", 0.8f, false, -1.0, {30, 1.5f, 10}, 0.4f});
    t.sounds.push_back({0.2, "radio_chatter", 0.5f});
    t.cues = {{length, "MidAnimationDely", {}}};
    // The driving aids stay out of the picture until the last moment (then on, as the fight wants them).
    GameManager& gm = *b.gm;
    Transform* arrowPart = b.truck ? b.truck->transform()->Find("DirectionArrow") : nullptr;
    GameObject* arrow = arrowPart ? arrowPart->gameObject() : nullptr;
    for (GameObject* aid : {arrow, gm.mapSettings.minimapRenderFolder.get(), gm.hudNavigationCanvas.get()}) {
        if (aid) t.shows.push_back({aid, length - 1e-3, length, ActivationPostPlayback::Active});
    }
    return t;
}

}  // namespace

// Level 4's mid stop: the driver and the two friends jump down and run for
// the ledge as the ambush opens up; its end hands over to the fight.
void BuildCampaignMidStop(CampaignBuild& b) {
    if (!b.player) return;
    GameObject* rig = b.player->lvl3MidAnimationFolder.get();
    if (!rig) return;
    // The builder gives each shot its own camera: the rig's plain one stays dark.
    if (Transform* plain = rig->transform()->Find("MidStopAnimationCamera")) {
        if (auto* camera = plain->GetComponent<Camera>()) camera->SetEnabled(false);
    }
    GameObject* subtitles = GameObject::Find("CutsceneCanvas/RouteSubtitles");
    Cutscene cut = CutsceneBuilder(b.scene, b.ui).Build(MidStop(b, rig), rig, b.gm->gameObject(), subtitles);
    if (!cut.root) return;
    cut.director->extrapolationMode = DirectorWrapMode::Hold;
    cut.root->SetActive(true);  // plays when the mid stop switches the rig on
}

}  // namespace fc
