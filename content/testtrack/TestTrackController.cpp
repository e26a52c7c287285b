/*
 * Switches the test track between driving and walking and keeps its on-screen helpers in step.
 * ToogleTpsController is the one place that changes the mode: it hands over cameras, HUDs, truck
 * and soldier, and passes the new player transform to navigation, sky and route. Start runs it
 * once for driving, so everything agrees with onFootMode before the first Update. After that,
 * Update polls the keys and compares the hitch, trailer and clock with what was shown last,
 * writing only on a change.
 */
#include "content/testtrack/TestTrackController.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "kits/character/ThirdPersonCamera.h"
#include "kits/hudnav/HudNavigationElement.h"
#include "kits/hudnav/HudNavigationSystem.h"
#include "kits/minimap/MiniMapRenderer.h"
#include "kits/minimap/MiniMapRoute.h"
#include "kits/sky/SkyTimeController.h"
#include "kits/vehicle/Trailer.h"
#include "kits/vehicle/TrailerHitch.h"
#include "kits/vehicle/VehicleController.h"

#include <cmath>
#include <cstdio>

namespace fc {

namespace {

// The truck is held by drag while nobody drives it, released with the level's usual 0.01.
constexpr float heldDrag = 100.0f;
constexpr float releasedDrag = 0.01f;

void Activate(const Ref<GameObject>& go, bool on) {
    // Skips the call when the object is missing or already in the wanted state, so choosing the
    // current mode again does not re-trigger activation.
    if (GameObject* g = go.get(); g && g->activeSelf() != on) g->SetActive(on);
}

}  // namespace

void TestTrackController::Start() {
    if (SkyTimeController* s = sky.get()) {
        Ref<VehicleController> lit = truck;
        s->onDusk.AddListener([lit] {
            if (VehicleController* t = lit.get()) t->lowBeamHeadLightsOn = t->highBeamHeadLightsOn = true;
        });
        s->onDawn.AddListener([lit] {
            if (VehicleController* t = lit.get()) t->lowBeamHeadLightsOn = t->highBeamHeadLightsOn = false;
        });
        // The lamps take their state from the hour at start, so a level opened at night is lit
        // without waiting for the next dusk.
        if (VehicleController* t = truck.get()) t->lowBeamHeadLightsOn = t->highBeamHeadLightsOn = s->isNight();
    }
    ToogleTpsController(false);
}

void TestTrackController::ToogleTpsController(bool walk) {
    onFootMode = walk;
    VehicleController* t = truck.get();
    Activate(drivingHud, !walk);
    Activate(footHud, walk);
    // The outgoing camera goes first: two live listeners would fight over the sound.
    Activate(walk ? rccCamera : tpsCamera, false);
    if (t != nullptr) {
        t->SetEnabled(!walk);
        // Heavy drag holds the truck while its controller is off. Going back to driving must
        // restore the small value, or the truck could hardly move.
        if (Rigidbody* body = t->rigidbody()) body->SetDrag(walk ? heldDrag : releasedDrag);
    }
    if (GameObject* s = soldier.get()) {
        if (walk && t != nullptr) {
            // Out of the driver's door, facing the way the truck faces.
            const Vector3 door = t->transform()->TransformPoint({-2.4f, 0.2f, 2.0f});
            RigidbodyState state;
            state.position = door;
            // Only the yaw is taken, so the soldier stands upright even when the truck is parked
            // on a ramp.
            state.rotation = Quaternion::Euler(0, t->transform()->eulerAngles().y, 0);
            s->SetActive(true);
            if (Rigidbody* body = s->GetComponent<Rigidbody>()) body->SetState(state);
            else s->transform()->SetPositionAndRotation(state.position, state.rotation);
        } else {
            s->SetActive(false);
        }
    }
    Activate(walk ? tpsCamera : rccCamera, true);
    if (GameObject* cam = tpsCamera.get(); walk && cam) {
        // Comes after the soldier is placed and the camera activated, since this camera follows
        // the soldier.
        if (auto* orbit = cam->GetComponent<ThirdPersonCamera>()) orbit->Snap();
    }
    Transform* player = walk ? (soldier ? soldier->transform() : nullptr) : (t ? t->transform() : nullptr);
    if (MiniMapRenderer* m = minimap.get()) m->SetMapCamera(walk ? tpsMapCamera.get() : rccMapCamera.get());
    if (HudNavigationSystem* n = navigation.get()) {
        GameObject* cam = walk ? tpsCamera.get() : rccCamera.get();
        n->ChangePlayer(cam ? cam->GetComponent<Camera>() : nullptr, player);
    }
    if (SkyTimeController* s = sky.get()) s->followTarget = player;
    if (MiniMapRoute* r = route.get()) r->SetStart(player);
    // The caption names the mode the button leads to, not the current one.
    if (Text* label = modeLabel.get()) label->SetText(walk ? "DRIVE" : "ON FOOT");
    ShowHitch(true);
}

bool TestTrackController::hitchAvailable() const {
    const Trailer* tr = trailer.get();
    if (tr == nullptr || truck.get() == nullptr || onFootMode) return false;
    // Returns before the reach and speed tests, so a hitched trailer can be released at any speed.
    if (tr->attached()) return true;  // to unhitch
    const Vector3 coupling = truck->transform()->TransformPoint(TrailerHitchDef{}.coupling);
    return Vector3::Distance(coupling, tr->kingpinPosition()) <= hitchReach && std::fabs(truck->speed()) < 5.0f;
}

void TestTrackController::HitchFn() {
    Trailer* tr = trailer.get();
    VehicleController* t = truck.get();
    // The H key gets here even when the button is hidden, so the offer is tested again.
    if (tr == nullptr || t == nullptr || !hitchAvailable()) return;
    if (tr->attached()) {
        tr->Detach();
        return;
    }
    const TrailerHitch* hitch = GetComponent<TrailerHitch>();
    tr->Attach(*t, hitch ? hitch->def : TrailerHitchDef{});
}

void TestTrackController::ShowHitch(bool force) {
    const bool available = hitchAvailable();
    const bool attached = trailer && trailer->attached();
    if (available != hitchShown || force) {
        hitchShown = available;
        Activate(hitchButton, available);
    }
    if (attached != attachedShown || force) {
        attachedShown = attached;
        if (Text* label = hitchLabel.get()) label->SetText(attached ? "UNHITCH" : "HITCH");
    }
}

void TestTrackController::LeadRoute() {
    const bool toRing = trailer && trailer->attached();
    // Acts only when the trailer has been hitched or released; the route's start is set on a mode
    // change instead.
    if (toRing == routeToRing) return;
    routeToRing = toRing;
    // A hitched trailer needs no pointing to.
    if (Trailer* tr = trailer.get()) {
        if (auto* marker = tr->GetComponent<HudNavigationElement>()) marker->SetEnabled(!toRing);
    }
    if (MiniMapRoute* r = route.get()) r->SetDestination(toRing ? ring.get() : (trailer ? trailer->transform() : nullptr));
}

void TestTrackController::ShowClock() {
    const SkyTimeController* s = sky.get();
    Text* text = clockText.get();
    if (s == nullptr || text == nullptr) return;
    // Whole minutes, wrapped at a day: 9.5 hours gives 570 and shows 09:30, while 24 hours gives
    // 1440, which wraps to 0 and shows 00:00.
    const int minutes = static_cast<int>(s->timeline * 60.0f) % (24 * 60);
    if (minutes == shownMinute) return;
    shownMinute = minutes;
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d", minutes / 60, minutes % 60);
    text->SetText(buffer);
}

void TestTrackController::Update() {
    if (Input::GetKeyDown(KeyCode::F)) ToggleMode();
    if (Input::GetKeyDown(KeyCode::H)) HitchFn();
    ShowHitch();
    LeadRoute();
    ShowClock();
}

}  // namespace fc
