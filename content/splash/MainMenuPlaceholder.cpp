/*
 * Makes a camera with a plain backdrop and a scaled canvas holding a gradient and the title, with
 * nothing to press.
 */
#include "content/splash/MainMenuPlaceholder.h"

#include "content/splash/SplashArtwork.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace fc {

void BuildMainMenuPlaceholderScene(Scene& scene) {
    using namespace splash_art;
    Camera* camera = scene.CreateGameObject("Main Camera")->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color(0.05f, 0.06f, 0.05f);

    GameObject* canvas = scene.CreateGameObject<RectTransform>("MainMenuCanvas");
    canvas->AddComponent<Canvas>();
    auto* scaler = canvas->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1280.0f, 720.0f};
    // Halfway between matching the width and matching the height, so neither alone sets the scale
    // on other screen shapes.
    scaler->matchWidthOrHeight = 0.5f;
    Fill(canvas, "Background")->gameObject()->AddComponent<Image>()->SetSprite(
        VerticalGradient(Color(0.14f, 0.17f, 0.10f), Color(0.30f, 0.33f, 0.20f)));
    // Made after the background so that it lies on top. At the reference size the box is centred:
    // 40 + 1200 / 2 = 640 and 300 + 120 / 2 = 360.
    Label(canvas, "MainMenuTitle", "FRONTLINE CONVOY", 40, 300, 1200, 120, 88, Color(0.98f, 0.92f, 0.74f), true);
}

}  // namespace fc
