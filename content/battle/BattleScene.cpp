/*
 * Puts the battle scene together in one fixed order. A single BattleBuild goes from builder to
 * builder; they leave objects in it that later ones read, so a builder cannot move ahead of one it
 * depends on. The Manager component is added once the builders are done and gets the finished
 * pointers through WireManager. A bad level number or a refused level file does not stop the
 * build: its error text goes to a panel and the rest of the scene is still built.
 */
#include "content/battle/BattleScene.h"

#include "content/battle/BattleBuild.h"
#include "content/battle/BattleLevelFile.h"
#include "content/menu/MenuBuild.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/battle/BattleLayers.h"
#include "game/battle/FirstPersonController.h"
#include "game/battle/Manager.h"
#include "game/shell/LevelSelectionWorldWar.h"

#include <vector>

namespace fc {

GameObject* BattleBuild::Object(const std::string& name, GameObject* parent, const Vector3& position,
                                const Vector3& euler) {
    GameObject* go = scene.CreateGameObject(name, parent);
    go->transform()->SetLocalPosition(position);
    go->transform()->SetLocalEulerAngles(euler);
    return go;
}

GameObject* BattleBuild::Shape(PrimitiveType type, const std::string& name, GameObject* parent,
                               const Vector3& position, const Vector3& scale, const Color& colour,
                               const Vector3& euler) {
    return CreateColouredPrimitive(scene, type, name, parent, position, scale, colour, euler);
}

// Pass solid as false for decoration, such as the plates of a health bar; no BoxCollider is then
// added for bullets to strike.
GameObject* BattleBuild::Block(const std::string& name, GameObject* parent, const Vector3& position,
                               const Vector3& scale, const Color& colour, const Vector3& euler, bool solid) {
    GameObject* go = Shape(PrimitiveType::Box, name, parent, position, scale, colour, euler);
    if (solid) go->AddComponent<BoxCollider>();
    return go;
}

namespace {

// Every level file the menu offers; a refused one keeps its place (empty),
// logged, so the level numbers still line up.
std::vector<BattleLevelData> LoadLevels(std::string& chosenError, int chosen) {
    std::vector<BattleLevelData> levels;
    for (int i = 0; i < menuBattleLevelCount; ++i) {
        BattleLevelLoad load = LoadBattleLevel(BattleLevelPath(i));
        if (load.level) {
            levels.push_back(std::move(*load.level));
            continue;
        }
        // Only the chosen level's error goes back to the caller, the others are just logged. If
        // the second of three files is refused, the third still sits at index 2. A chosen number
        // outside the range matches no file and leaves chosenError untouched.
        Log::Error("Battle: level file refused: " + load.error);
        if (i == chosen) chosenError = load.error;
        levels.emplace_back();
    }
    return levels;
}

void AddMusic(BattleBuild& b, Manager& manager) {
    GameObject* music = b.scene.CreateGameObject("BattleMusic");
    auto* source = music->AddComponent<AudioSource>();
    source->clip = AudioLibrary::Get("music_battle");
    source->loop = true;
    source->volume = 0.6f;
    manager.bgm = music;
}

void AddGroundNavigation(BattleBuild& b, Manager& manager) {
    // The walkable ground the enemies find their way on; the manager adds it
    // (and leaves it off on the level without one).
    GameObject* go = b.scene.CreateGameObject("GroundNavigation");
    auto* surface = go->AddComponent<NavMeshSurface>();
    // Left on, the surface would be built at load on every level, also on the one that goes
    // without navigation.
    surface->buildOnSceneLoad = false;
    manager.groundNavmeshSurface = surface;
}

}  // namespace

void BuildBattleScene(Scene& scene) {
    // Layers come first, since the builders below put objects on them.
    BattleLayers::Setup();
    SetBattleLook();
    BattleBuild b(scene);
    b.levelNo = LevelSelectionWorldWar::LevelNo;
    b.navigation = b.levelNo != Manager::levelWithoutNavigation;
    std::string error;
    const std::vector<BattleLevelData> levels = LoadLevels(error, b.levelNo);
    // Refused files keep an entry, so known only says that the number is in range. A refused level
    // keeps the error from LoadLevels and, having no name, gets the bare title: levelNo 2 gives
    // BATTLE 3.
    const bool known = b.levelNo >= 0 && b.levelNo < static_cast<int>(levels.size());
    if (!known) error = "there is no battle " + std::to_string(b.levelNo + 1);
    b.levelTitle = "BATTLE " + std::to_string(b.levelNo + 1);
    if (known && !levels[static_cast<std::size_t>(b.levelNo)].name.empty()) {
        b.levelTitle += " - " + levels[static_cast<std::size_t>(b.levelNo)].name;
    }

    // The manager's object first, its component last: everything it wires
    // up at its creation exists by then.
    GameObject* managerObject = scene.CreateGameObject("Manager");
    BuildBattleField(b);
    BuildBattleEffects(b);
    // Must come before BuildBattleLevels: the practice targets take b.soldier for their health
    // bars.
    BuildSoldierRig(b);
    BuildBattleHud(b);
    BuildBattlePanels(b);
    std::vector<LevelData> details;
    BuildBattleLevels(b, levels, details);
    // Only the first battle passes its level data to the intro; the others pass null.
    BuildBattleIntro(b, known && b.levelNo == 0 ? &levels[0] : nullptr);
    if (!error.empty()) BuildLevelErrorPanel(b, error);

    Manager* manager = managerObject->AddComponent<Manager>();
    b.manager = manager;
    AddMusic(b, *manager);
    AddGroundNavigation(b, *manager);
    // This and WireManager come after AddComponent, so nothing that runs inside that call can
    // count on these fields.
    manager->levelDetails = std::move(details);
    WireManager(b, *manager);
}

}  // namespace fc

namespace fc {

// Copies pointers only and creates nothing, so whatever a builder has not yet stored in b arrives
// here as it stands. Call it after all of them.
void WireManager(BattleBuild& b, Manager& m) {
    const BattleBuild::Screens& s = b.screens;
    m.controller = b.fps;
    m.fpsFolder = b.fpsFolder;
    m.UI = b.hud;
    m.startCutSceneFolder = s.startCutSceneFolder;
    m.blackPanel = s.blackPanel;
    m.rewardCanvas = s.rewardCanvas;
    m.victoryPanel = s.victoryPanel;
    m.defeatPanel = s.defeatPanel;
    m.directionalLight = s.directionalLight;
    m.wavePanel = s.wavePanel;
    m.loadingPanel = s.loadingPanel;
    m.missileIncAfterWaveText = s.missileIncAfterWaveText;
    m.healthIncAfterWaveText = s.healthIncAfterWaveText;
    m.waveText = s.waveText;
    m.waveUIText = s.waveUIText;
    m.enemiesRemainingText = s.enemiesRemainingText;
    m.musicSlider = s.musicSlider;
    m.soundSlider = s.soundSlider;
    m.musicValueText = s.musicValueText;
    m.soundValueText = s.soundValueText;
    // Cleared first, so wiring the same manager again does not list the panels twice.
    m.panels.clear();
    for (GameObject* panel : s.panels) m.panels.emplace_back(panel);
    if (b.fps) b.fps->manager = &m;
}

}  // namespace fc
