#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace fc {

class Camera;
class GameObject;
class HudNavigationSystem;
class MiniMapRenderer;
class MiniMapRoute;
class Rigidbody;
class SkyTimeController;
class Text;
class ThirdPersonCamera;
class Trailer;
class Transform;
class VehicleController;

// Runs the TestTrack: one of two modes at a time — driving (the truck, its
// HUD and chase camera) or on foot (the soldier by the cab, the foot HUD and
// orbit camera; the truck held) — switched by `ModeButton` or F; offers the
// hitch (`HitchButton` or H) while the truck's coupling is within reach of
// the parked trailer's kingpin, and the unhitch once hitched; leads the
// minimap route to the trailer until it is hitched, then to the ring; puts
// the head lamps on at dusk and off at dawn; shows the time of day.
class TestTrackController : public Behaviour {
public:
    Ref<VehicleController> truck;
    Ref<Trailer> trailer;
    Ref<GameObject> soldier;
    Ref<GameObject> drivingHud;
    Ref<GameObject> footHud;
    Ref<GameObject> rccCamera;
    Ref<GameObject> tpsCamera;
    Ref<Camera> rccMapCamera;
    Ref<Camera> tpsMapCamera;
    Ref<MiniMapRenderer> minimap;
    Ref<MiniMapRoute> route;
    Ref<HudNavigationSystem> navigation;
    Ref<SkyTimeController> sky;
    Ref<Transform> ring;
    Ref<GameObject> hitchButton;
    Ref<Text> hitchLabel;
    Ref<Text> modeLabel;
    Ref<Text> clockText;
    float hitchReach = 6.0f;

    void ToogleTpsController(bool onFoot);
    void ToggleMode() { ToogleTpsController(!onFootMode); }
    void HitchFn();
    bool onFoot() const { return onFootMode; }
    bool hitchAvailable() const;

    void Start() override;
    void Update() override;

private:
    void ShowHitch(bool force = false);
    void ShowClock();
    void LeadRoute();

    bool onFootMode = false;
    bool hitchShown = false;
    bool attachedShown = false;
    int shownMinute = -1;
    bool routeToRing = true;  // so the first update leads to the trailer
};

}  // namespace fc
