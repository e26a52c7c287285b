#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <vector>

namespace fc {

class Camera;
class Image;
class MiniMapRoads;
class MiniMapRoute;
class RectTransform;

// The minimap kit's renderer, on the minimap's UI panel (a RectTransform; it
// clips to it). It draws as UI, not by rendering the level again: the roads
// (from MiniMapRoads, laid out once), the route (dots along MiniMapRoute) and
// every enabled MiniMapItem, seen from `mapCamera` — which of the mode's
// minimap cameras is shown: its position is the map's centre, its heading
// up, its orthographic size (or `viewRadius`) the distance to the panel's
// top edge. The camera need not be enabled.
class MiniMapRenderer : public Behaviour {
public:
    Ref<Camera> mapCamera;
    Ref<MiniMapRoads> roads;
    Ref<MiniMapRoute> route;
    float viewRadius = 80.0f;      // m, when the camera is not orthographic
    bool rotateWithCamera = true;
    float roadWidth = 5.0f;        // canvas units
    float routeDotSpacing = 7.0f;  // m
    int maxRouteDots = 160;
    Color roadColor{0.55f, 0.55f, 0.50f, 0.9f};
    Color routeColor{0.25f, 0.75f, 1.0f, 1.0f};
    Color backgroundColor{0.10f, 0.14f, 0.08f, 0.75f};

    void SetMapCamera(Camera* camera) { mapCamera = camera; }
    // Map position (canvas units from the panel's centre) of a world point in the current view.
    Vector2 ToMap(const Vector3& world) const;

    void Awake() override;
    void LateUpdate() override;

private:
    void BuildRoads();
    void EnsureItemIcons(std::size_t count);
    void PlaceRoads();
    void PlaceRoute();
    void PlaceItems();
    void View();

    struct RoadSegment {
        Vector3 a;
        Vector3 b;
        Ref<RectTransform> line;
    };
    std::vector<RoadSegment> segments;
    std::vector<Ref<Image>> dots;
    std::vector<Ref<Image>> icons;
    Ref<RectTransform> roadLayer;
    Ref<RectTransform> routeLayer;
    Ref<RectTransform> itemLayer;
    // The view this frame.
    Vector3 centre;
    float yaw = 0.0f;
    float scale = 1.0f;  // canvas units per metre
};

}  // namespace fc
