#pragma once

#include "content/campaign/BootCampFile.h"
#include "engine/math/Vector3.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fc {

struct CampaignPose {
    Vector3 position;
    float yaw = 0.0f;  // degrees about up; 0 faces +z
};

struct CampaignRoad {
    std::vector<Vector3> points;
    float width = 10.0f;
    bool closed = false;
};

// What stands along a level's road, in road order.
enum class RouteKind {
    Gate,            // a gate that swings open for the rig
    Toll,            // "ToolGate": the toll panel
    MissileWarning,  // "MissileDetectWarning"
    Rain,            // a rain zone
    Ring,            // a destination ring with its volume ("Parking Point" or "Lvl3Ending")
    Fail,            // "LvlFail": off the road, into a river, below the pass
    MidCutscene,     // "Lvl3MidAnimation"
    TorqueBoost,     // "TorqInc": the climb's low gear
    Crowd,           // the village crowd (tier 2 only)
    Fight,           // where an on-foot fight happens
    StreetLights,    // lamps along a stretch, lit at night
    Bridge,          // a raised deck over a river
    Climb,           // a stretch that climbs (its road points carry the height)
};

struct RouteItem {
    RouteKind kind = RouteKind::Gate;
    std::string name;   // the object's stable name (docs/SCENES.md)
    Vector3 position;
    float yaw = 0.0f;
    Vector3 size{10.0f, 5.0f, 6.0f};  // volumes, zones, areas
    // gates
    float openAngle = 90.0f;
    float duration = 0.8f;
    bool localDoor = false;  // a barrier on its own animator
    // rings
    float radius = 6.0f;
    std::string volumeTag = "Parking Point";
    bool endRing = false;  // level 4's last ring, after the fight
    // streets lights, crowds: how many
    int count = 0;
    std::string where;  // "route[3]", for messages
    float along = 0.0f;  // metres along the first road, filled by the loader
};

// Scenery the level shows: only the chosen level's is built.
struct SceneryItem {
    std::string kind;  // building, tent, tower, hangar, jet, tree, trees, rocks, runway, river, fence, sandbags
    std::string name;
    Vector3 position;
    Vector3 to;        // trees, fence: a line from position to `to`
    float yaw = 0.0f;
    Vector3 size{1.0f, 1.0f, 1.0f};
    int count = 1;
    bool lowTier = true;  // false: left out on tier 0 (level 4's heavy pieces)
    int tierGroup = 0;     // level 4: 1 = off on tier 0 ("2gb"), 2 = off on tier 1 ("4gb")
    std::string where;
};

// Level 3's bank, in the bank's own frame (origin at the middle of its
// floor, its front towards -z; metres, degrees).
struct CampaignBankSpot {
    std::string name;  // the object's stable name
    Vector3 position;
    float yaw = 0.0f;  // the way the soldier faces there
};
struct CampaignBankData {
    float countdown = 30.0f;               // the bomb's seconds
    std::vector<CampaignBankSpot> points;  // the investigation points, in order (point 2: the fake bomb's)
    std::vector<CampaignBankSpot> clues;   // the four signs on the walls ("ShowCode" volumes)
    CampaignPose fakeBomb;                 // where the fake bomb lies
    CampaignPose searchingFriend;          // the friend searching the hall
    CampaignPose meetingFriend;            // the friend waiting in the meeting room ("ContinueInvestigate")
    CampaignPose bomb;                     // the bomb on the meeting-room table
    std::string where = "bank";
};

// An on-foot fight (levels 2 and 4): where its enemies wait, the cover they
// run to, the friends beside the soldier, and the ground its navigation mesh
// covers (a level rectangle).
struct CampaignFight {
    std::string route;              // the `fight` item of the route it belongs to
    Vector3 areaCentre;
    Vector3 areaSize;               // x and z; y unused
    std::vector<CampaignPose> posts;
    std::vector<Vector3> cover;
    std::vector<CampaignPose> friends;
    std::string where;              // "fights[0]", for messages
};

// A loose thing by the road that the truck can knock over (a rigid body),
// or a row of `count` of them from `position` to `to`.
struct PropItem {
    std::string kind;  // crate, barrel, cone
    std::string name;  // a single prop's own name; empty: named by kind and number
    Vector3 position;
    Vector3 to;
    float yaw = 0.0f;
    int count = 1;
    std::string where;  // "props[2]", for messages
};

// One campaign level as its file describes it (content/campaign/levels/README.md).
struct CampaignLevelData {
    std::string file;
    int level = 0;
    std::string name;
    std::string briefing;
    float startHour = 10.0f;
    float skyRate = 0.0f;  // hours per second
    std::vector<CampaignRoad> roads;  // the first one is the route
    CampaignPose truck;
    std::optional<CampaignPose> trailer;     // levels 0 and 1
    std::optional<CampaignPose> hitchPose;   // where the truck stands while hitching
    // The controller's named poses ("lvl5PlayerStartPos", "lvl4TruckEndPos", ...).
    std::map<std::string, CampaignPose, std::less<>> poses;
    std::vector<RouteItem> route;
    std::vector<SceneryItem> scenery;
    // The bomb's code (level 3): the clues show its digits, the ad reveals it, the bomb takes it.
    std::string bombCode;
    std::optional<CampaignBankData> bank;  // level 3 only
    // Level 0's boot camp: the drill lanes, their hurdles and wires, the props, the marching platoon.
    std::optional<BootCampData> bootCamp;
    std::vector<CampaignFight> fights;  // "fights": levels 2 and 4, one each
    std::vector<PropItem> props;  // the loose props (tracked by the rewind)

    const RouteItem* Find(std::string_view itemName) const;
    std::vector<const RouteItem*> OfKind(RouteKind kind) const;
};

struct CampaignLevelLoad {
    std::optional<CampaignLevelData> level;
    std::string error;  // "level2.json: route[3].size: ..." when the file was refused
};

class CampaignLevelFile {
public:
    // Reads and checks a level; a bad file is refused with its name and the
    // field at fault, never half-read. `expectedLevel` (when 0 or more) is
    // the level number the file must hold.
    static CampaignLevelLoad Parse(std::string_view text, std::string_view fileName, int expectedLevel = -1);
    static CampaignLevelLoad Load(const std::filesystem::path& path, int expectedLevel = -1);
    // content/campaign/levels/level<N>.json beside the executable, else in the source tree.
    static std::filesystem::path PathOf(int levelNo);
    static std::string_view KindName(RouteKind kind);
    // Metres along `road` of the point nearest `p` (on the ground plane).
    static float Along(const CampaignRoad& road, const Vector3& p);
};

}  // namespace fc
