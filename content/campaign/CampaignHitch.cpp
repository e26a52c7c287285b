#include "content/campaign/CampaignBuild.h"

#include "content/campaign/CutsceneBuilder.h"
#include "content/menu/MenuArt.h"
#include "engine/anim/PlayableDirector.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/campaign/CampaignLayers.h"
#include "game/campaign/CampaignRules.h"
#include "game/campaign/GameManager.h"
#include "game/campaign/Player.h"
#include "game/campaign/TrailerAttachWarning.h"
#include "kits/joystick/HudLayout.h"
#include "kits/vehicle/VehicleDef.h"

namespace fc {
namespace {

// A volume on the tractor that meets only the trailer.
TrailerAttachWarning* HitchVolume(CampaignBuild& b, std::string_view name, const Vector3& centre, const Vector3& size,
                                  bool back, GameObject* hint) {
    GameObject* go = b.scene.CreateGameObject(name, b.truck);
    go->SetLayer(CampaignLayers::HitchVolume);
    go->transform()->SetLocalPosition(centre);
    auto* box = go->AddComponent<BoxCollider>();
    box->SetIsTrigger(true);
    box->SetSize(size);
    auto* warning = go->AddComponent<TrailerAttachWarning>();
    warning->Gm = b.gm;
    warning->isBackSide = back;
    warning->attachTrailerFromBackPanel = hint;
    return warning;
}

GameObject* BackOnHint(CampaignBuild& b) {
    GameObject* canvas = HudLayout::Canvas(b.scene, "HitchCanvas", 29);
    RectTransform* box = b.ui.At("AttachTrailerFromBackPanel", canvas, {0.5f, 1}, {0, -110}, {760, 80});
    b.ui.Paint(box->gameObject(), Color(0.05f, 0.06f, 0.04f, 0.8f), MenuArt::Plate());
    b.ui.LabelAt("Text", box->gameObject(), {0.5f, 0.5f}, {0, 0}, {740, 70}, "Back the truck onto the trailer's hitch.",
                 26, MenuArt::white);
    box->gameObject()->SetActive(false);
    return box->gameObject();
}

Vector3 LookEuler(const Vector3& eye, const Vector3& at) { return Quaternion::LookRotation(at - eye).eulerAngles(); }

// The hitch cutscene, parented to the truck: the camera comes round the
// coupling in three shots, the coupling clanks shut, the trailer's leg goes
// up, and its end hands the rig back to the player. The sky follows its first
// shot's camera (the root's first child).
void HitchCutsceneOn(CampaignBuild& b) {
    const Vector3 coupling = TrailerHitchDef{}.coupling;
    CutsceneTable table;
    table.name = "TrailerAttachAnimation";
    table.duration = HitchCutscene::seconds;
    const Vector3 eyes[] = {{8.0f, 3.5f, 2.0f}, {4.6f, 1.5f, -6.8f}, {-4.2f, 1.4f, -7.6f}, {-8.0f, 3.8f, -12.0f}};
    const double times[] = {0.0, 1.8, 3.0, HitchCutscene::seconds};
    for (int i = 0; i < 3; ++i) {
        CutsceneTable::Shot shot;
        shot.start = times[i];
        shot.end = times[i + 1];
        shot.from = eyes[i];
        shot.fromEuler = LookEuler(eyes[i], coupling);
        shot.to = eyes[i + 1];
        shot.toEuler = LookEuler(eyes[i + 1], coupling);
        shot.fov = i == 1 ? 42.0f : 50.0f;
        table.shots.push_back(shot);
    }
    CutsceneTable::Sound clank;
    clank.start = HitchCutscene::clankAt;
    clank.clip = "impact_metal";
    clank.at = coupling;
    clank.spatial = 0.7f;
    table.sounds.push_back(clank);
    if (GameObject* trailer = b.gm->trailer.get()) {
        if (Transform* leg = trailer->transform()->Find("LandingLeg/Leg")) {
            CutsceneTable::Move up;
            up.target = leg;
            up.start = HitchCutscene::legsUpFrom;
            up.end = HitchCutscene::legsUpTo;
            up.from = leg->position();
            up.fromEuler = leg->eulerAngles();
            up.to = leg->position() + Vector3(0, 0.5f, 0);
            up.toEuler = up.fromEuler;
            table.moves.push_back(up);
        }
    }
    CutsceneTable::Cue end;
    end.time = HitchCutscene::seconds;
    end.method = std::string("TrailerAttachAnimationEnd");
    table.cues.push_back(end);
    const Cutscene built = CutsceneBuilder(b.scene, b.ui).Build(table, b.truck, b.gm->gameObject(), nullptr);
    if (built.director) built.director->extrapolationMode = DirectorWrapMode::Hold;
    b.player->trailerAttachAnimation = built.root;
}

// Chevrons on the ground from the trailer's eye to where the truck backs
// from, and the spot itself (`HitchApproach`).
void Bay(CampaignBuild& b, const CampaignPose& hitch) {
    const Quaternion heading = Quaternion::Euler(0, hitch.yaw, 0);
    GameObject* bay = b.Group("HitchBay", b.levelRoot);
    bay->transform()->SetPositionAndRotation(hitch.position, heading);
    const auto paint = CampaignArt::Glowing(Color(0.85f, 0.66f, 0.12f), 0.15f);
    for (int i = 0; i < 4; ++i) {
        const float z = 1.5f + 3.0f * static_cast<float>(i);
        for (float side : {-1.0f, 1.0f}) {
            // Pointing back at the trailer: the way the truck goes from here.
            GameObject* stroke = b.Solid("Chevron", bay, PrimitiveType::Box, {side * 0.55f, -0.15f, z}, {0, side * 40.0f, 0},
                                         {0.22f, 0.02f, 1.4f}, paint);
            stroke->GetComponent<MeshRenderer>()->castShadows = false;
        }
    }
    GameObject* approach = b.Group("HitchApproach", bay);
    approach->transform()->SetLocalPosition({0, 0, HitchCutscene::approachDistance});
}

}  // namespace

void BuildCampaignHitch(CampaignBuild& b) {
    if (!CampaignRules::HasTrailer(b.level) || !b.truck || !b.gm->trailer) return;
    CampaignLayers::Setup();
    b.gm->trailer->SetLayer(CampaignLayers::Trailer);
    GameObject* hint = BackOnHint(b);
    // Behind the coupling, wide enough to find the drawbar; ahead of the bumper, the truck's width.
    HitchVolume(b, "HitchVolumeBack", {0, 1.2f, -4.9f}, {4.0f, 1.6f, 3.0f}, true, hint);
    HitchVolume(b, "HitchVolumeFront", {0, 1.2f, 4.45f}, {2.6f, 1.6f, 2.0f}, false, hint);
    HitchCutsceneOn(b);
    if (b.levelData.hitchPose) Bay(b, *b.levelData.hitchPose);
}

}  // namespace fc
