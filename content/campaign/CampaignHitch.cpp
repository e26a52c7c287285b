#include "content/campaign/CampaignBuild.h"

#include "content/menu/MenuArt.h"
#include "engine/anim/PlayableDirector.h"
#include "engine/anim/TimelineAsset.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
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

// The hitch cutscene on the truck's own rig: the camera comes round the
// coupling, the coupling clanks shut, the trailer's leg goes up, and its end
// hands the rig back to the player.
void Cutscene(CampaignBuild& b) {
    GameObject* rig = b.player->trailerAttachAnimation.get();
    if (!rig || rig->transform()->childCount() == 0) return;
    Transform* camera = rig->transform()->GetChild(0);
    const Vector3 coupling = TrailerHitchDef{}.coupling;
    auto timeline = TimelineAsset::Create("TrailerAttach");
    TransformTrack& path = timeline->AddTransformTrack(camera);
    path.interpolation = KeyInterpolation::Smooth;
    const Vector3 eyes[] = {{7.0f, 3.2f, 1.0f}, {3.2f, 1.6f, -5.5f}, {-2.5f, 1.5f, -6.8f}, {-7.5f, 3.6f, -10.5f}};
    const double times[] = {0.0, 1.8, 3.0, HitchCutscene::seconds};
    for (int i = 0; i < 4; ++i) path.AddKey(times[i], eyes[i], LookEuler(eyes[i], coupling));

    GameObject* clank = b.scene.CreateGameObject("Clank", rig);
    clank->transform()->SetLocalPosition(coupling);
    auto* sound = clank->AddComponent<AudioSource>();
    sound->clip = AudioLibrary::Get("impact_metal");
    sound->playOnAwake = true;
    sound->spatialBlend = 0.7f;
    clank->SetActive(false);
    timeline->AddActivationTrack(clank).AddClip(HitchCutscene::clankAt, HitchCutscene::clankAt + 0.5);

    if (GameObject* trailer = b.gm->trailer.get()) {
        if (Transform* leg = trailer->transform()->Find("LandingLeg/Leg")) {
            timeline->AddTransformTrack(leg)
                .AddKey(HitchCutscene::legsUpFrom, Vector3::zero, Vector3::zero)
                .AddKey(HitchCutscene::legsUpTo, {0, 0.5f, 0}, Vector3::zero);
        }
    }
    timeline->AddSignalTrack(b.gm->gameObject()).AddSignal(HitchCutscene::seconds, "TrailerAttachAnimationEnd");
    timeline->SetDuration(HitchCutscene::seconds);
    auto* director = rig->AddComponent<PlayableDirector>();
    director->extrapolationMode = DirectorWrapMode::Hold;
    director->SetPlayableAsset(timeline);
}

// Chevrons on the ground from the trailer's eye to where the truck backs
// from, and the spot itself (`HitchApproach`).
void Bay(CampaignBuild& b, const CampaignPose& hitch) {
    const Quaternion heading = Quaternion::Euler(0, hitch.yaw, 0);
    GameObject* bay = b.Group("HitchBay", b.levelRoot);
    bay->transform()->SetPositionAndRotation(hitch.position, heading);
    const auto paint = CampaignArt::Glowing(CampaignArt::hazard, 0.35f);
    for (int i = 0; i < 4; ++i) {
        const float z = 1.5f + 3.0f * static_cast<float>(i);
        for (float side : {-1.0f, 1.0f}) {
            GameObject* stroke = b.Solid("Chevron", bay, PrimitiveType::Box, {side * 0.55f, -0.15f, z}, {0, side * -40.0f, 0},
                                         {0.25f, 0.02f, 1.5f}, paint);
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
    Cutscene(b);
    if (b.spec.hitchPose) Bay(b, *b.spec.hitchPose);
}

}  // namespace fc
