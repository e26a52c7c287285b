#pragma once

#include "content/common/Stage.h"
#include "content/menu/MenuWidgets.h"
#include "engine/audio/AudioClip.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/PrimitiveMesh.h"

#include <memory>
#include <string>
#include <vector>

namespace fc {

class AudioSource;
class BattleKeyboardControls;
class Button;
class FirstPersonController;
class GameObject;
class Health;
class Manager;
class MissileManager;
class ObjectPool;
class RectTransform;
class Scene;
class Slider;
class Text;
class Transform;
struct BattleLevelData;
struct LevelData;

// What the pieces of the battle scene builder share while it builds: the
// scene, the UI widgets, the level chosen in the menu, the soldier and the
// manager, the shared templates (bullets, impact effects) and the clips.
struct BattleBuild {
    Scene& scene;
    MenuWidgets ui;
    int levelNo = 0;
    // The level has a navigation surface: its soldiers and tanks walk on agents.
    bool navigation = true;
    std::string levelTitle;  // "BATTLE 2 - RIDGE LINE"

    // ---- the soldier ----
    GameObject* fpsFolder = nullptr;
    Transform* soldier = nullptr;
    FirstPersonController* fps = nullptr;
    Health* health = nullptr;
    MissileManager* missiles = nullptr;

    // ---- the manager and its screens ----
    Manager* manager = nullptr;
    GameObject* canvas = nullptr;  // the battle's canvas: HUD and panels
    GameObject* hud = nullptr;     // Manager.UI
    BattleKeyboardControls* keys = nullptr;
    // HUD buttons a drag may not start on.
    std::vector<RectTransform*> stopDragRects;

    // What the manager switches and writes, set as the pieces are built and
    // handed to it at the end (it must wake after everything it wires).
    struct Screens {
        GameObject* startCutSceneFolder = nullptr;
        GameObject* blackPanel = nullptr;
        GameObject* rewardCanvas = nullptr;
        GameObject* victoryPanel = nullptr;
        GameObject* defeatPanel = nullptr;
        GameObject* directionalLight = nullptr;
        GameObject* wavePanel = nullptr;
        GameObject* loadingPanel = nullptr;
        GameObject* missileIncAfterWaveText = nullptr;
        GameObject* healthIncAfterWaveText = nullptr;
        Text* waveText = nullptr;
        Text* waveUIText = nullptr;
        Text* enemiesRemainingText = nullptr;
        Slider* musicSlider = nullptr;
        Slider* soundSlider = nullptr;
        Text* musicValueText = nullptr;
        Text* soundValueText = nullptr;
        std::vector<GameObject*> panels = std::vector<GameObject*>(3);  // failure, pause, completion
    } screens;

    // ---- shared templates ----
    std::shared_ptr<ObjectPool> playerBullets;
    std::shared_ptr<ObjectPool> enemyBullets;
    std::shared_ptr<ObjectPool> impactPuffs;

    // ---- clips ----
    AudioClipPtr rifleShot, heavyShot, emptyClick, impactDefault;

    explicit BattleBuild(Scene& s) : scene(s), ui(s) {}

    // A plain object under `parent` at a local pose.
    GameObject* Object(const std::string& name, GameObject* parent, const Vector3& position = {},
                       const Vector3& euler = {});
    // A primitive of one colour in `parent`'s space.
    GameObject* Shape(PrimitiveType type, const std::string& name, GameObject* parent, const Vector3& position,
                      const Vector3& scale, const Color& colour, const Vector3& euler = {});
    // A coloured primitive with a static box collider matching its box, or
    // none when `solid` is false.
    GameObject* Block(const std::string& name, GameObject* parent, const Vector3& position, const Vector3& scale,
                      const Color& colour, const Vector3& euler = {}, bool solid = true);
};

// The pieces, in build order (content/battle/*.cpp).
void SetBattleLook();
Stage::Sun BattleSun();                      // the afternoon sun of every battle field
void BuildBattleField(BattleBuild& b);       // ground, hills, water, the sun
void BuildBattleEffects(BattleBuild& b);     // bullet and impact templates, the impact voices
void BuildSoldierRig(BattleBuild& b);        // the soldier, camera, gun, foxhole
// The missile launcher on the soldier's view: its template, sounds and lock marker.
void BuildMissileLauncher(BattleBuild& b, GameObject* lens);
void BuildBattleHud(BattleBuild& b);         // the in-battle HUD and the crosshair
void BuildBattlePanels(BattleBuild& b);      // notices, result, pause and loading panels
// The chosen level's scenery and waves into its LevelData; the other levels
// keep an empty entry so the list still counts every level.
void BuildBattleLevels(BattleBuild& b, const std::vector<BattleLevelData>& levels, std::vector<LevelData>& out);
void BuildBattleIntro(BattleBuild& b, const BattleLevelData* level);
// The panel shown instead of the battle when its level file was refused.
void BuildLevelErrorPanel(BattleBuild& b, const std::string& message);
// Hands the built objects to the manager and the soldier.
void WireManager(BattleBuild& b, Manager& manager);

}  // namespace fc
