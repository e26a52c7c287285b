/*
 * Builds the splash: a camera, a scaled canvas with three full-screen pictures, and the Splash
 * component that is given their canvas groups to cycle through. Each picture function makes a
 * group, paints it from the sky forward and puts the title on last, so the order of calls is the
 * order of depth. Positions are in the 1280 x 720 reference units. The objects that outlive the
 * scene are spawned at the end, each only if none exists yet.
 */
#include "content/splash/SplashScene.h"

#include "content/splash/SplashArtwork.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ads/AdmobAdManager.h"
#include "game/ads/CallAds.h"
#include "game/ads/int_inliz.h"
#include "game/shell/Splash.h"
#include "services/ads/AdsConfig.h"
#include "services/ads/DefaultAdsService.h"

namespace fc {

namespace {

using namespace splash_art;

constexpr Color titleColour{0.98f, 0.92f, 0.74f, 1.0f};
constexpr Color shadowColour{0.0f, 0.0f, 0.0f, 0.55f};

void Title(GameObject* group, const char* tagline) {
    // The shadow goes in first, 5 units right of the title and 4 below it. Both need the same
    // text, size and box, or the shadow no longer fits.
    Label(group, "TitleShadow", "FRONTLINE CONVOY", 45, 536, 1200, 120, 88, shadowColour, true);
    Label(group, "Title", "FRONTLINE CONVOY", 40, 540, 1200, 120, 88, titleColour, true);
    Label(group, "Tagline", tagline, 40, 486, 1200, 50, 30, titleColour, false);
}

// Each picture's root needs the CanvasGroup added here, because BuildSplashScene fetches it from
// the returned object.
GameObject* Group(GameObject* canvas, const char* name) {
    GameObject* go = Fill(canvas, name)->gameObject();
    go->AddComponent<CanvasGroup>();
    return go;
}

// Dusk on the supply road: one truck against a low sun.
GameObject* DuskConvoy(GameObject* canvas) {
    GameObject* g = Group(canvas, "SplashDusk");
    Fill(g, "Sky")->gameObject()->AddComponent<Image>()->SetSprite(
        VerticalGradient(Color(0.10f, 0.11f, 0.26f), Color(0.96f, 0.56f, 0.24f)));
    Shape(g, "Sun", 820, 170, 240, 240, Color(1.0f, 0.80f, 0.42f), Disc());
    Shape(g, "FarHills", 0, 140, 1280, 230, Color(0.36f, 0.22f, 0.25f), Ridge(3));
    Shape(g, "NearHills", 0, 120, 1280, 150, Color(0.20f, 0.13f, 0.15f), Ridge(8));
    Shape(g, "Ground", 0, 0, 1280, 140, Color(0.13f, 0.10f, 0.09f));
    Shape(g, "Road", 0, 52, 1280, 50, Color(0.24f, 0.20f, 0.18f));
    // The last mark starts at 40 + 7 * 165 = 1195 and ends at 1275, just inside the width. At 74
    // to 80 high, the marks run along the middle of the road, which spans 52 to 102.
    for (int i = 0; i < 8; ++i) Shape(g, "RoadMark" + std::to_string(i), 40.0f + i * 165.0f, 74, 80, 6, Color(0.75f, 0.62f, 0.38f));
    // The glass is close to the sky's lower colour, so the cab window looks like an opening in the
    // dark shape.
    const TruckColours silhouette{Color(0.07f, 0.06f, 0.07f), Color(0.09f, 0.08f, 0.08f), Color(0.03f, 0.03f, 0.03f),
                                  Color(0.95f, 0.58f, 0.25f)};
    Truck(g, "Truck", 300, 70, 1.25f, silhouette);
    Title(g, "Deliver the cargo. Hold the line.");
    return g;
}

// The battle line at night: a soldier on watch under the moon.
GameObject* NightWatch(GameObject* canvas) {
    GameObject* g = Group(canvas, "SplashNight");
    Fill(g, "Sky")->gameObject()->AddComponent<Image>()->SetSprite(
        VerticalGradient(Color(0.03f, 0.05f, 0.08f), Color(0.18f, 0.26f, 0.20f)));
    Image* camo = Fill(g, "Camouflage")->gameObject()->AddComponent<Image>();
    camo->SetSprite(Camouflage());
    // A faint layer, 18% opaque, over the sky only; the moon and everything made later cover it.
    camo->SetColor(Color(1, 1, 1, 0.18f));
    Shape(g, "Moon", 180, 330, 130, 130, Color(0.92f, 0.94f, 0.84f), Disc());
    Shape(g, "Hills", 0, 90, 1280, 200, Color(0.08f, 0.12f, 0.09f), Ridge(17));
    Shape(g, "Ground", 0, 0, 1280, 100, Color(0.05f, 0.07f, 0.05f));
    // The 14 posts run from 20 to 20 + 13 * 95 = 1255. They reach from 90 to 136, so both wires,
    // at 104 and 120, cross them.
    for (int i = 0; i < 14; ++i) Shape(g, "WirePost" + std::to_string(i), 20.0f + i * 95.0f, 90, 6, 46, Color(0.03f, 0.04f, 0.03f));
    Shape(g, "Wire", 0, 120, 1280, 3, Color(0.03f, 0.04f, 0.03f));
    Shape(g, "WireLow", 0, 104, 1280, 3, Color(0.03f, 0.04f, 0.03f));
    Soldier(g, "Soldier", 880, 60, 1.0f, Color(0.06f, 0.09f, 0.07f));
    Title(g, "World War battles, wave after wave.");
    return g;
}

// A convoy crossing the desert in daylight.
GameObject* DesertConvoy(GameObject* canvas) {
    GameObject* g = Group(canvas, "SplashDesert");
    Fill(g, "Sky")->gameObject()->AddComponent<Image>()->SetSprite(
        VerticalGradient(Color(0.32f, 0.55f, 0.82f), Color(0.93f, 0.86f, 0.70f)));
    Shape(g, "Dunes", 0, 150, 1280, 200, Color(0.82f, 0.66f, 0.42f), Ridge(29));
    Shape(g, "Sand", 0, 0, 1280, 170, Color(0.78f, 0.62f, 0.38f));
    Shape(g, "Track", 0, 40, 1280, 70, Color(0.66f, 0.52f, 0.32f));
    const TruckColours olive{Color(0.33f, 0.37f, 0.20f), Color(0.42f, 0.40f, 0.27f), Color(0.08f, 0.08f, 0.08f),
                             Color(0.55f, 0.70f, 0.80f), true};
    // Smaller and higher reads as farther away, and all three stand within the track's band of 40
    // to 110. The scaled boxes do not overlap: the last ends at 374, the middle one at about 723
    // and the lead at 1180, so their order of creation does not matter here. Check this again when
    // moving or scaling one.
    Truck(g, "TruckLead", 740, 60, 1.0f, olive);
    Truck(g, "TruckMiddle", 380, 84, 0.78f, olive);
    Truck(g, "TruckLast", 110, 104, 0.6f, olive);
    Soldier(g, "Escort", 1184, 40, 0.36f, Color(0.26f, 0.30f, 0.16f));
    Title(g, "Five story levels. One long road.");
    return g;
}

}  // namespace

// Each marks itself DontDestroyOnLoad when it wakes.
void SpawnPersistentServices(Scene& scene) {
    // The three checks are separate, so a missing object is made even when the others already
    // stand, and building the splash again adds no second one. The ads config is loaded only when
    // the manager is missing, and the same config goes to the service and the manager.
    if (!AdmobAdManager::instance) {
        const AdsConfig config = AdsConfig::LoadDefault();
        InstallDefaultAdsService(config);  // the host has usually installed it already
        AdmobAdManager::Spawn(scene, config);
    }
    if (!CallAds::instance) scene.CreateGameObject("CallAds")->AddComponent<CallAds>();
    if (!int_inliz::instance) scene.CreateGameObject("int_inliz")->AddComponent<int_inliz>();
}

void BuildSplashScene(Scene& scene) {
    Camera* camera = scene.CreateGameObject("Main Camera")->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color(0.05f, 0.06f, 0.05f);

    GameObject* canvas = scene.CreateGameObject<RectTransform>("SplashCanvas");
    canvas->AddComponent<Canvas>();
    auto* scaler = canvas->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1280.0f, 720.0f};
    scaler->matchWidthOrHeight = 0.5f;

    // The component sits apart from the pictures: the cycle switches them off.
    Splash* splash = scene.CreateGameObject("Splash")->AddComponent<Splash>();
    // A braced list is evaluated from left to right, so the pictures are made, layered and listed
    // in this order. A new picture needs only its function added here.
    for (GameObject* group : {DuskConvoy(canvas), NightWatch(canvas), DesertConvoy(canvas)})
        splash->groups.push_back(group->GetComponent<CanvasGroup>());

    SpawnPersistentServices(scene);
}

}  // namespace fc
