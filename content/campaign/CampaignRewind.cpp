/*
 * Adds the rewind button and slider to the driving HUD, tells them which objects take part, and
 * creates the story component that shares the slider and the truck's parts. It relies on the HUD,
 * truck, player, trailer and props that earlier builders left in b and the game manager, so it
 * must run after them.
 */
#include "content/campaign/CampaignBuild.h"

#include "content/rewind/RewindEffects.h"
#include "content/rewind/RewindHud.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "game/campaign/CampaignRewindStory.h"
#include "game/campaign/CampaignRules.h"
#include "game/campaign/GameManager.h"
#include "game/campaign/Player.h"
#include "game/rewind/RewindBySlider.h"
#include "kits/vehicle/Trailer.h"
#include "kits/vehicle/VehicleController.h"

namespace fc {

namespace {

// Along the bottom between the wheel (or the steer buttons) and the pedals,
// under the truck in the chase view.
constexpr Vector2 buttonAt{375.0f, 22.0f};
constexpr Vector2 sliderAt{520.0f, 62.0f};

}  // namespace

void BuildCampaignRewind(CampaignBuild& b) {
    GameManager& gm = *b.gm;
    Transform* hud = gm.UI ? gm.UI->transform()->Find("DrivingHud") : nullptr;
    // Without the driving HUD or a truck the level simply gets no rewind.
    if (!hud || !b.truck) return;
    // The tractor's smoke leaves its right stack; the cargo truck's its tail pipe.
    const bool tractor = CampaignRules::HasTrailer(b.level);
    // Offsets and angles differ because the two trucks have their outlets in different places.
    GameObject* exhaust = tractor ? MakeTruckExhaust(b.scene, b.truck, {1.22f, 3.25f, -0.35f}, {-90, 0, 0})
                                  : MakeTruckExhaust(b.scene, b.truck, {0.9f, 0.75f, -3.4f}, {-150, 0, 0});
    ParticleSystem* dust = MakeTruckDust(b.scene, b.truck, {0, 0.3f, -3.4f});

    RewindWiring wiring;
    wiring.hud = hud->gameObject();
    wiring.truck = b.truck;
    wiring.trailer = gm.trailer.get();
    wiring.props = b.props;
    wiring.effects = {exhaust, dust->gameObject()};
    // Wipers are optional; without them the animated list stays as it was constructed.
    if (b.player && b.player->wipers) wiring.animated = {b.player->wipers->gameObject()};
    wiring.buttonAt = buttonAt;
    wiring.sliderAt = sliderAt;
    const RewindRig rig = AddRewindToDrivingHud(b.scene, wiring);
    // The manager and the story below hold the same slider.
    gm.rewindSlider = rig.slider;

    auto* story = b.scene.CreateGameObject("CampaignRewind")->AddComponent<CampaignRewindStory>();
    story->Gm = b.gm;
    story->slider = rig.slider;
    // Levels without a trailer leave this null, so the story has to cope with that.
    story->trailer = gm.trailer ? gm.trailer->GetComponent<Trailer>() : nullptr;
    story->truck = b.truck->GetComponent<Rigidbody>();
    story->dust = dust;
    story->exhaust = exhaust->GetComponent<ParticleSystem>();
    story->engine = b.truck->GetComponent<VehicleController>();
}

}  // namespace fc
