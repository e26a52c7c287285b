/*
 * Assembles a playable campaign scene from level data, or a notice with a way back to the menu
 * when the data cannot be loaded. A single CampaignBuild carries the scene, the level and the
 * objects made so far from one builder to the next, so their order matters: manager and root
 * first, then the world and everything in it, and the cross-references last. The small helpers
 * here for groups, solids, volumes and markers are what the other builders make their objects
 * with.
 */
#include "content/campaign/CampaignScene.h"

#include "content/bomb/BombRig.h"
#include "content/campaign/CampaignBuild.h"
#include "content/menu/MenuArt.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/campaign/AnimationsHandler.h"
#include "game/campaign/CampaignRules.h"
#include "game/campaign/DayNightSwitch.h"
#include "game/campaign/GameManager.h"
#include "game/campaign/Player.h"
#include "game/shell/LevelSelection.h"
#include "kits/character/SoldierModel.h"
#include "kits/hudnav/HudNavigationElement.h"
#include "kits/joystick/HudLayout.h"
#include "kits/minimap/MiniMapItem.h"
#include "kits/sky/SkyTimeController.h"

#include <map>
#include <tuple>

namespace fc {

// ---- shared pieces ----

std::shared_ptr<Material> CampaignArt::Glowing(const Color& color, float glow) {
    // One material per colour and strength: the scene's lamps batch together.
    static std::map<std::tuple<float, float, float, float>, std::shared_ptr<Material>> made;
    // Indexing creates an empty slot for a new key, which is filled just below. The map is static,
    // so a material outlives the scene and a change to one shows on every object that uses it.
    auto& slot = made[{color.r, color.g, color.b, glow}];
    if (!slot) {
        slot = std::make_shared<Material>(ShaderKind::Lit, color);
        slot->emissionColor = Color(color.r * glow, color.g * glow, color.b * glow, 1.0f);
    }
    return slot;
}

GameObject* CampaignBuild::Group(std::string_view name, GameObject* parent) const {
    return scene.CreateGameObject(name, parent);
}

GameObject* CampaignBuild::Solid(std::string_view name, GameObject* parent, PrimitiveType type, const Vector3& position,
                                 const Vector3& euler, const Vector3& scale, const Color& colour) const {
    // Solids of plain colour use a shared material too, so it must not be altered for one object
    // alone.
    return Solid(name, parent, type, position, euler, scale, SharedColourMaterial(colour));
}

GameObject* CampaignBuild::Solid(std::string_view name, GameObject* parent, PrimitiveType type, const Vector3& position,
                                 const Vector3& euler, const Vector3& scale,
                                 const std::shared_ptr<Material>& material) const {
    // Position, angles and scale are all local to the parent, unlike those of Volume and Marker.
    GameObject* go = CreatePrimitive(scene, type, name, parent);
    go->transform()->SetLocalPosition(position);
    go->transform()->SetLocalEulerAngles(euler);
    go->transform()->SetLocalScale(scale);
    go->GetComponent<MeshRenderer>()->sharedMaterial = material;
    return go;
}

GameObject* CampaignBuild::Volume(std::string_view name, std::string_view tag, GameObject* parent,
                                  const Vector3& position, float yaw, const Vector3& size) const {
    GameObject* go = scene.CreateGameObject(name, parent);
    go->SetTag(tag);
    // Sets the world pose even when there is a parent. The box is centred on the position, so
    // callers add half the height to make it stand on the ground.
    go->transform()->SetPositionAndRotation(position, Quaternion::Euler(0, yaw, 0));
    auto* box = go->AddComponent<BoxCollider>();
    box->SetIsTrigger(true);
    box->SetSize(size);
    return go;
}

Transform* CampaignBuild::Marker(std::string_view name, GameObject* parent, const CampaignPose& pose) const {
    GameObject* go = scene.CreateGameObject(name, parent);
    // The pose is in world space; the parent only decides grouping and whether the marker is
    // active.
    go->transform()->SetPositionAndRotation(pose.position, Quaternion::Euler(0, pose.yaw, 0));
    return go->transform();
}

namespace {

void Lighting(CampaignBuild& b, SkyTimeController*& sky) {
    // These settings are static and would otherwise carry over from the scene before, so they are
    // reset before any are set.
    RenderSettings::Reset();
    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::ExponentialSquared;
    // Level 4 has thinner fog, so the view reaches further.
    RenderSettings::fogDensity = b.level == 4 ? 0.0025f : 0.004f;
    GameObject* sun = b.scene.CreateGameObject("Sun");
    auto* light = sun->AddComponent<Light>();
    light->type = LightType::Directional;
    light->shadows = LightShadows::Soft;
    // The same light is given to the render settings and to the sky controller, so both work on
    // one sun.
    RenderSettings::sun = light;
    GameObject* clock = b.scene.CreateGameObject("Sky");
    sky = clock->AddComponent<SkyTimeController>();
    sky->sun = light;
    sky->timeline = b.levelData.startHour;
    sky->rate = b.levelData.skyRate;
    // Moonlight enough to drive by: the night look lights the rest.
    sky->nightSunIntensity = 0.22f;
    sky->nightAmbient = Color(0.13f, 0.15f, 0.22f, 1.0f);
    sky->nightFog = Color(0.06f, 0.07f, 0.11f, 1.0f);
    auto* night = clock->AddComponent<DayNightSwitch>();
    night->sky = sky;
    // Needs b.gm, which is why the manager is created before the lighting.
    night->Gm = b.gm;
}

// The cutscene of each level, for the cutscenes to fill; [4] also holds the fight of level 4.
void Cutscenes(CampaignBuild& b) {
    AnimationsHandler& h = *b.handler;
    // One slot per level so that the level number can be the index; just the current level's is
    // filled and the others stay null.
    h.animationFolders.assign(CampaignRules::levelCount, nullptr);
    GameObject* folder = b.Group("Cutscene" + std::to_string(b.level), nullptr);
    // Both cutscene groups start hidden and have no parent, so they can be shown while the level's
    // root is off.
    folder->SetActive(false);
    h.animationFolders[static_cast<std::size_t>(b.level)] = folder;
    GameManager& gm = *b.gm;
    gm.lvl3MidAnimation = b.Group("MidRouteCutscene", nullptr);
    gm.lvl3MidAnimation->SetActive(false);
}

void Wire(CampaignBuild& b) {
    GameManager& gm = *b.gm;
    // Indexed by level number like the cutscene folders, with null for the levels that are not
    // built.
    gm.levels.assign(CampaignRules::levelCount, nullptr);
    gm.levels[static_cast<std::size_t>(b.level)] = b.levelRoot;
    gm.animationsHandler = b.handler;
    b.handler->Gm = b.gm;
    // Needs the player, so wiring has to wait until the builders have made it.
    b.player->animationsHandler = b.handler;
}

}  // namespace

void BuildCampaignScene(Scene& scene, const CampaignLevelData& level) {
    CampaignBuild b(scene, level);
    GameObject* controller = scene.CreateGameObject("GameManager");
    b.gm = controller->AddComponent<GameManager>();
    b.handler = scene.CreateGameObject("AnimationsHandler")->AddComponent<AnimationsHandler>();
    b.levelRoot = scene.CreateGameObject("Level" + std::to_string(b.level));
    // Builders still add to the root while it is inactive; what hangs under it stays hidden until
    // the root is switched on.
    b.levelRoot->SetActive(false);  // the end of the intro shows it
    SkyTimeController* sky = nullptr;
    Lighting(b, sky);
    b.gm->skyTimeController = sky;
    BuildCampaignWorld(b);
    // Rings, crowd and barrier are registered with the manager here, and the rainfall is made if
    // the level has rain.
    BuildCampaignRoute(b);
    BuildCampaignRig(b);
    BuildCampaignSoldier(b);
    BuildCampaignHud(b);
    BuildCampaignToll(b);
    BuildCampaignHitch(b);
    BuildCampaignBootCamp(b);
    BuildCampaignProps(b);
    // Comes after the HUD and the props, because it looks up the driving HUD and takes over
    // b.props.
    BuildCampaignRewind(b);
    // Makes the empty folders that the next call fills, so these two cannot be swapped.
    Cutscenes(b);
    BuildCampaignCutscenes(b);
    BuildCampaignFight(b);
    if (b.level == 3) BuildCampaignBank(b);
    Wire(b);
}

void BuildCampaignScene(Scene& scene) {
    const int levelNo = LevelSelection::LevelNo;
    // Gives either a level or an error text; the level is tested before it is dereferenced.
    const CampaignLevelLoad load = CampaignLevelFile::Load(CampaignLevelFile::PathOf(levelNo), levelNo);
    if (load.level) {
        BuildCampaignScene(scene, *load.level);
        return;
    }
    // Nothing to drive: say so and offer the way back.
    Log::Error("Campaign: level file refused: " + load.error);
    // None of the normal builders run on this path, so the notice needs a camera of its own to
    // clear the screen behind it.
    GameObject* cameraObject = scene.CreateGameObject("NoticeCamera");
    cameraObject->SetTag("MainCamera");
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = MenuArt::oliveDark;
    GameObject* canvas = HudLayout::Canvas(scene, "LevelDataFault", 10);
    MenuWidgets ui(scene);
    ui.LabelAt("Title", canvas, {0.5f, 0.5f}, {0, 90}, {1100, 70}, "THIS LEVEL CANNOT BE PLAYED", 44, MenuArt::alert);
    Text* detail = ui.LabelAt("Detail", canvas, {0.5f, 0.5f}, {0, 10}, {1100, 80}, load.error, 22, MenuArt::sand);
    // The loader's message can be longer than a line, so it wraps within the 1100 wide label.
    detail->SetHorizontalOverflow(HorizontalWrapMode::Wrap);
    Button* back = ui.MakeButton("BackToMenuButton", canvas, {0.5f, 0.5f}, {0, -100}, {320, 80}, "MAIN MENU",
                                 MenuWidgets::Style::Primary, 30);
    // Captures nothing, so the callback does not depend on this function's locals, which are gone
    // by the time of the click.
    back->onClick.AddListener([] { SceneManager::LoadScene("MainMenu"); });
}

}  // namespace fc
