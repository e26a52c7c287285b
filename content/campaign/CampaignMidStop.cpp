#include "content/campaign/CampaignBuild.h"

#include "engine/anim/PlayableDirector.h"
#include "engine/anim/TimelineAsset.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/campaign/GameManager.h"
#include "game/campaign/Player.h"
#include "kits/character/SoldierModel.h"

namespace fc {
namespace {

constexpr double length = 4.5;  // s, to the fight

// A figure of the cutscene: a statue soldier under the rig (the truck's frame).
Transform* Figure(CampaignBuild& b, GameObject* rig, const char* name, const Color& shirt) {
    SoldierDef def;
    def.animated = false;
    def.shirtColor = shirt;
    GameObject* man = MakeSoldier(b.scene, def, rig, name);
    return man->transform();
}

// Out of the truck (a hop down with a little arc) and off towards the fight, in the truck's frame.
void JumpDown(TimelineAsset& timeline, Transform* figure, double start, const Vector3& from, const Vector3& landing,
              const Vector3& runTo, float heading) {
    TransformTrack& path = timeline.AddTransformTrack(figure);
    const Vector3 apex = (from + landing) * 0.5f + Vector3(0, 0.5f, 0);
    path.AddKey(0.0, from, Vector3(0, heading, 0));
    path.AddKey(start, from, Vector3(0, heading, 0));
    path.AddKey(start + 0.3, apex, Vector3(-10, heading, 0));
    path.AddKey(start + 0.6, landing, Vector3(0, heading, 0));
    path.AddKey(start + 2.0, runTo, Vector3(0, 90, 0));
    path.AddKey(length, runTo, Vector3(0, 90, 0));
}

void Shots(CampaignBuild& b, GameObject* rig, TimelineAsset& timeline) {
    // The ambush: bursts from the ledge as the men reach the ground.
    const double at[] = {2.4, 2.7, 3.1, 3.5};
    for (double t : at) {
        GameObject* shot = b.scene.CreateGameObject("AmbushShot", rig);
        shot->transform()->SetLocalPosition({30, 1.5f, 10});
        auto* source = shot->AddComponent<AudioSource>();
        source->clip = AudioLibrary::Get("gunshot_rifle");
        source->playOnAwake = true;
        source->spatialBlend = 0.3f;
        shot->SetActive(false);
        timeline.AddActivationTrack(shot).AddClip(t, t + 0.4);
    }
}

}  // namespace

// Level 4's mid stop: the driver and the two friends jump down and run for
// the ledge as the ambush opens up; its end hands over to the fight.
void BuildCampaignMidStop(CampaignBuild& b) {
    if (!b.player) return;
    GameObject* rig = b.player->lvl3MidAnimationFolder.get();
    if (!rig) return;
    auto timeline = TimelineAsset::Create("MidStop");
    if (Transform* camera = rig->transform()->Find("MidStopAnimationCamera")) {
        TransformTrack& view = timeline->AddTransformTrack(camera);
        view.interpolation = KeyInterpolation::Smooth;
        view.AddKey(0.0, {-7, 3.5f, 9}, Vector3(12, 145, 0));
        view.AddKey(2.0, {-6, 3, -4}, Vector3(10, 70, 0));
        view.AddKey(length, {-5, 4, 0}, Vector3(8, 90, 0));
    }
    const Color olive{0.30f, 0.34f, 0.19f, 1.0f};
    const Color friends{0.24f, 0.36f, 0.22f, 1.0f};
    JumpDown(*timeline, Figure(b, rig, "MidStopDriver", olive), 0.3, {1.0f, 1.0f, 2.2f}, {2.4f, 0, 2.4f}, {8, 0, 3}, 90);
    JumpDown(*timeline, Figure(b, rig, "MidStopFriendA", friends), 0.8, {0.6f, 1.4f, -3.0f}, {0.9f, 0, -4.6f},
             {7, 0, -2}, 180);
    JumpDown(*timeline, Figure(b, rig, "MidStopFriendB", friends), 1.2, {-0.6f, 1.4f, -3.0f}, {-0.6f, 0, -4.6f},
             {6, 0, -5}, 180);
    Shots(b, rig, *timeline);
    timeline->AddSignalTrack(b.gm->gameObject()).AddSignal(length, "MidAnimationDely");
    timeline->SetDuration(length);
    auto* director = rig->AddComponent<PlayableDirector>();
    director->extrapolationMode = DirectorWrapMode::Hold;
    director->SetPlayableAsset(timeline);
}

}  // namespace fc
