#pragma once

#include "content/campaign/CampaignLevelFile.h"
#include "content/menu/MenuWidgets.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/PrimitiveMesh.h"
#include "kits/character/OnFootSoldier.h"

#include <memory>
#include <string_view>
#include <vector>

namespace fc {

class AnimationsHandler;
class GameManager;
class GameObject;
class Material;
class MiniMapRoads;
class Player;
class Scene;
class Transform;

// The colours of the campaign's world.
struct CampaignArt {
    static constexpr Color grass{0.36f, 0.43f, 0.24f, 1.0f};
    static constexpr Color asphalt{0.19f, 0.19f, 0.20f, 1.0f};
    static constexpr Color lane{0.85f, 0.82f, 0.62f, 1.0f};
    static constexpr Color earth{0.45f, 0.38f, 0.28f, 1.0f};
    static constexpr Color mud{0.24f, 0.19f, 0.13f, 1.0f};
    static constexpr Color rock{0.42f, 0.41f, 0.40f, 1.0f};
    static constexpr Color concrete{0.62f, 0.61f, 0.58f, 1.0f};
    static constexpr Color brick{0.55f, 0.33f, 0.24f, 1.0f};
    static constexpr Color roof{0.28f, 0.24f, 0.22f, 1.0f};
    static constexpr Color olive{0.33f, 0.37f, 0.20f, 1.0f};
    static constexpr Color oliveDark{0.22f, 0.25f, 0.14f, 1.0f};
    static constexpr Color canvas{0.50f, 0.47f, 0.33f, 1.0f};
    static constexpr Color steel{0.36f, 0.37f, 0.39f, 1.0f};
    static constexpr Color chrome{0.75f, 0.76f, 0.78f, 1.0f};
    static constexpr Color tyre{0.08f, 0.08f, 0.08f, 1.0f};
    static constexpr Color water{0.16f, 0.30f, 0.38f, 1.0f};
    static constexpr Color leaves{0.18f, 0.32f, 0.14f, 1.0f};
    static constexpr Color bark{0.32f, 0.22f, 0.13f, 1.0f};
    static constexpr Color gateRed{0.75f, 0.18f, 0.14f, 1.0f};
    static constexpr Color hazard{0.95f, 0.72f, 0.10f, 1.0f};
    static constexpr Color ringGold{1.0f, 0.80f, 0.15f, 1.0f};
    static constexpr Color windowDark{0.10f, 0.12f, 0.15f, 1.0f};
    static constexpr Color windowLit{1.0f, 0.85f, 0.50f, 1.0f};
    static constexpr Color lampGlow{1.0f, 0.88f, 0.60f, 1.0f};
    static constexpr Color drumRed{0.62f, 0.12f, 0.08f, 1.0f};

    // A lit material that also glows (lamps, lit windows, the ring).
    static std::shared_ptr<Material> Glowing(const Color& color, float glow);
};

// What the scene's builders share while they lay one level out.
struct CampaignBuild {
    Scene& scene;
    const CampaignLevelData& levelData;
    int level;
    MenuWidgets ui;
    GameManager* gm = nullptr;
    AnimationsHandler* handler = nullptr;
    GameObject* levelRoot = nullptr;       // the level's content group, shown at the end of the intro
    GameObject* world = nullptr;           // always-on scenery of the level
    GameObject* dayBuildings = nullptr;    // dark windows
    GameObject* nightBuildings = nullptr;  // lit windows
    GameObject* streetLightGlow = nullptr;
    GameObject* envTrees = nullptr;
    GameObject* heavy2gb = nullptr;  // level 4: off on tier 0
    GameObject* heavy4gb = nullptr;  // level 4: off on tier 1
    GameObject* truck = nullptr;
    Player* player = nullptr;
    MiniMapRoads* roads = nullptr;
    GameObject* rainFall = nullptr;  // rides above the truck, on in a rain zone
    GameObject* bank = nullptr;      // level 3's bank (the bomb stands in it)
    Vector3 bankSize;
    OnFootHud footHud;                    // the on-foot HUD ("TpsCanvas"); level 0's drills drive their soldier with it
    Button* tutorialSkip = nullptr;       // level 0: the boot camp's skip button
    GameObject* tutorialSkipBadge = nullptr;  // and its ad badge
    std::vector<GameObject*> props;  // the loose props along the road (the rewind tracks them)
    // The parking rings by level number, then [5]: level 4's last ring.
    std::vector<Ref<GameObject>> rings = std::vector<Ref<GameObject>>(6);

    CampaignBuild(Scene& s, const CampaignLevelData& level) : scene(s), levelData(level), level(level.level), ui(s) {}

    GameObject* Group(std::string_view name, GameObject* parent) const;
    // A coloured primitive under `parent` at a local pose and scale.
    GameObject* Solid(std::string_view name, GameObject* parent, PrimitiveType type, const Vector3& position,
                      const Vector3& euler, const Vector3& scale, const Color& colour) const;
    GameObject* Solid(std::string_view name, GameObject* parent, PrimitiveType type, const Vector3& position,
                      const Vector3& euler, const Vector3& scale, const std::shared_ptr<Material>& material) const;
    // A trigger box named `name` with `tag`, under `parent`.
    GameObject* Volume(std::string_view name, std::string_view tag, GameObject* parent, const Vector3& position,
                       float yaw, const Vector3& size) const;
    // An empty marker at a pose (the controller's poses).
    Transform* Marker(std::string_view name, GameObject* parent, const CampaignPose& pose) const;
};

// The pieces, in the order the scene builds them (CampaignScene.cpp).
void BuildCampaignWorld(CampaignBuild& b);    // ground, roads, scenery (CampaignWorld.cpp)
void BuildCampaignRoute(CampaignBuild& b);    // gates, toll, rings, volumes, rain, crowd, fights (CampaignRoute.cpp)
void BuildCampaignRig(CampaignBuild& b);      // the level's truck, the trailer, the cargo (CampaignTruck.cpp)
void BuildCampaignSoldier(CampaignBuild& b);  // the on-foot soldier and his HUD (CampaignSoldier.cpp)
void BuildCampaignHud(CampaignBuild& b);      // cameras, HUD, minimap, panels, music (CampaignHud.cpp)
// Level 3's bank (CampaignBank.cpp): the building from its scenery item (hall,
// meeting room), then its story from the level's "bank": the points and their
// cutscenes, trails, friends, fake bomb, signs, doors and the bomb.
void BuildBankBuilding(CampaignBuild& b, const SceneryItem& item, GameObject* parent);
void BuildCampaignBank(CampaignBuild& b);
void BuildCampaignBootCamp(CampaignBuild& b); // level 0: the drill lanes, platoon, drill soldier and HUD (CampaignBootCamp.cpp)
// Level 0: the drills' rows of the intro's table (the platoon's march, the two drills' signals).
struct CutsceneTable;
void AddBootCampDrills(CampaignBuild& b, CutsceneTable& table);
// The toll's booth and barrier, built with the route's toll (CampaignToll.cpp); then, after the
// HUD, the panel's buttons and the note of how the gate was settled.
void BuildTollBooth(CampaignBuild& b, const RouteItem& item, GameObject* toll);
void BuildCampaignToll(CampaignBuild& b);
// The hitch cutscene's moments (seconds from its start), and how far ahead of the hitch pose
// the truck stands to back onto the trailer (`HitchApproach`).
struct HitchCutscene {
    static constexpr double seconds = 4.5;
    static constexpr double clankAt = 2.0;
    static constexpr double legsUpFrom = 2.4;
    static constexpr double legsUpTo = 3.4;
    static constexpr float approachDistance = 16.0f;
};
// The tractor's hitch volumes, the hint to back on, the hitch cutscene and the layers (CampaignHitch.cpp).
void BuildCampaignHitch(CampaignBuild& b);
// The level's cutscenes and their canvas (CampaignCutscenes.cpp): the intro of levels 0, 2, 3 in
// `Cutscene<N>`, the missile cutscene (level 1), the mid-route cutscene (level 4), the endings of 0, 1, 4, the
// skip buttons with their ad badges, subtitles, the environment's prefab. After the groups exist (Cutscenes).
void BuildCampaignCutscenes(CampaignBuild& b);
// The on-foot fight of levels 2 and 4 from the level's "fights": its mesh,
// enemies, friends, cover, the soldier's side of it (CampaignFight.cpp);
// after the cutscene folders. Level 4's mid-stop cutscene (CampaignMidStop.cpp).
void BuildCampaignFight(CampaignBuild& b);
void BuildCampaignMidStop(CampaignBuild& b);
void BuildCampaignProps(CampaignBuild& b);    // crates, barrels, cones by the road (CampaignProps.cpp)
void BuildCampaignRewind(CampaignBuild& b);   // the rewind: tracked objects, HUD controls (CampaignRewind.cpp)
// The HUD's buttons on their keys and controller buttons, with their labels (CampaignPadControls.cpp).
void BuildCampaignPadControls(CampaignBuild& b);
// The campaign's actions with their default keys and buttons (InputBindings).
void DefineCampaignActions();

}  // namespace fc
