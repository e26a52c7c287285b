/*
 * Builds the test track, finds its truck, trailer and HUD by name, and passes them with new
 * exhaust and dust effects to AddRewindToDrivingHud. The slider that comes back goes to a
 * RewindTrackStory, which restarts the history when the hitch changes. The track has to stand
 * before the lookups, and the effects have to exist before the rewind is added, since the wiring
 * lists them.
 */
#include "content/rewind/RewindTrackScene.h"

#include "content/rewind/RewindEffects.h"
#include "content/rewind/RewindHud.h"
#include "content/rewind/RewindTrackStory.h"
#include "content/testtrack/TestTrackScene.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Log.h"
#include "engine/render/ParticleSystem.h"
#include "game/rewind/RewindBySlider.h"
#include "kits/vehicle/Trailer.h"

namespace fc {

void BuildRewindTrackScene(Scene& scene) {
    BuildTestTrackScene(scene);
    GameObject* truck = scene.Find("Truck");
    GameObject* trailer = scene.Find("Trailer");
    GameObject* hud = scene.Find("DrivingHud");
    if (truck == nullptr || hud == nullptr) {
        Log::Error("RewindTrack: the TestTrack has no Truck or DrivingHud; the rewind is not added");
        return;
    }
    RewindWiring wiring;
    wiring.hud = hud;
    wiring.truck = truck;
    wiring.trailer = trailer;
    // Only the direct children are listed, not the parent or anything deeper; without a "Cones"
    // object the list stays empty.
    if (GameObject* cones = scene.Find("Cones")) {
        for (int i = 0; i < cones->transform()->childCount(); ++i) {
            wiring.props.push_back(cones->transform()->GetChild(i)->gameObject());
        }
    }
    GameObject* exhaust = MakeTruckExhaust(scene, truck, {0.95f, 2.9f, 1.2f}, {-80, 0, 0});
    ParticleSystem* dust = MakeTruckDust(scene, truck, {0, 0.3f, -3.4f});
    wiring.effects = {exhaust, dust->gameObject()};
    const RewindRig rig = AddRewindToDrivingHud(scene, wiring);

    auto* story = scene.CreateGameObject("RewindTrack")->AddComponent<RewindTrackStory>();
    // A track without a trailer is allowed: the story reads null as not attached.
    story->trailer = trailer ? trailer->GetComponent<Trailer>() : nullptr;
    story->slider = rig.slider;
    story->truck = truck->GetComponent<Rigidbody>();
    story->dust = dust;
}

}  // namespace fc
