/*
 * Fills a scene with a camera and one canvas: a title, a line of level text and a button that
 * loads "MainMenu". The public builder only picks the two texts and leaves the layout to the
 * shared helper. The level number is read from LevelSelection once, while the scene is built, so a
 * later change there does not reach the label.
 */
#include "content/menu/GameSceneStandIns.h"

#include "content/menu/MenuArt.h"
#include "content/menu/MenuWidgets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "game/shell/LevelSelection.h"

#include <string>

namespace fc {
namespace {

void BuildStandIn(Scene& scene, const std::string& title, const std::string& level) {
    GameObject* cameraObject = scene.CreateGameObject("StandInCamera");
    cameraObject->SetTag("MainCamera");
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = MenuArt::oliveDark;

    GameObject* canvas = scene.CreateGameObject<RectTransform>("StandInCanvas");
    canvas->AddComponent<Canvas>();
    auto* scaler = canvas->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    // Halfway between matching the width and the height, so neither alone decides the scale on an
    // unusual aspect ratio.
    scaler->matchWidthOrHeight = 0.5f;

    MenuWidgets ui(scene);
    ui.Paint(ui.Fill("Background", canvas)->gameObject(), Color(0.6f, 0.6f, 0.6f), MenuArt::Camo(), false);
    ui.LabelAt("SceneTitle", canvas, {0.5f, 0.5f}, {0.0f, 80.0f}, {1000.0f, 90.0f}, title, 64, MenuArt::sand);
    // Title, level and button share the centre anchor and are stacked by their y offsets alone:
    // 80, 0 and -110.
    ui.LabelAt("LevelText", canvas, {0.5f, 0.5f}, {0.0f, 0.0f}, {1000.0f, 50.0f}, level, 32, MenuArt::gold);
    Button* back = ui.MakeButton("BackToMenuButton", canvas, {0.5f, 0.5f}, {0.0f, -110.0f}, {320.0f, 80.0f},
                                 "MAIN MENU", MenuWidgets::Style::Primary, 32);
    // The lambda captures nothing, so it does not depend on the widgets helper, which is gone once
    // this function returns.
    back->onClick.AddListener([] { SceneManager::LoadScene("MainMenu"); });
}

}  // namespace

void BuildCampaignStandInScene(Scene& scene) {
    BuildStandIn(scene, "Campaign", "Level " + std::to_string(LevelSelection::LevelNo));
}

}  // namespace fc
