/*
 * Assembles a playable bomb-defusing exercise: camera and ground, a whole and a ruined bank in the
 * same place, two soldiers, a note with the code, two result cards and the bomb. The ruin and both
 * cards are built at the start but left inactive, so that ending the drill only has to switch
 * objects on and off. The bomb comes last, because the BombWiring given to BuildBombRig points at
 * the finished objects. The winning card travels in it as the ending folder, while the losing card
 * is shown by the failFn callback.
 */
#include "content/bomb/BombDrillScene.h"

#include "content/battle/models/EffectModels.h"
#include "content/battle/models/ModelParts.h"
#include "content/bomb/BombRig.h"
#include "content/common/Stage.h"
#include "content/menu/MenuArt.h"
#include "content/menu/MenuWidgets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "kits/character/SoldierModel.h"

#include <string>

namespace fc {
namespace {

using Style = MenuWidgets::Style;

// Feeds both the note and the wiring, so the code the player reads is the one the bomb is given.
constexpr const char* drillCode = "7220";
// A world position. It lines up with the table, at x 0 and z -3.6 in the bank's own space, only
// because the bank's root stays at the origin.
const Vector3 bombSpot{0.0f, 0.78f, -3.6f};  // on the table by the bank's door

const Color stone{0.78f, 0.74f, 0.66f, 1.0f};
const Color roofGrey{0.42f, 0.42f, 0.44f, 1.0f};
const Color doorDark{0.16f, 0.13f, 0.10f, 1.0f};
const Color brass{0.80f, 0.64f, 0.25f, 1.0f};
const Color wood{0.42f, 0.30f, 0.17f, 1.0f};

void SetLook(Scene& scene) {
    Stage::SetLook({.ambient = Color(0.40f, 0.40f, 0.44f),
                    .skyTop = Color(0.30f, 0.46f, 0.72f),
                    .skyHorizon = Color(0.84f, 0.80f, 0.72f),
                    .skyBottom = Color(0.40f, 0.38f, 0.32f),
                    .fog = Color(0.80f, 0.78f, 0.72f),
                    .fogDensity = 0.008f});
    Stage::AddSun(scene, {.name = "DrillSun", .euler = {38.0f, 25.0f, 0.0f}, .color = Color(1.0f, 0.95f, 0.86f)});
}

// A stone bank with columns, its door and a brass sign plate.
GameObject* Bank(Scene& scene, const char* name, bool wrecked) {
    // Both variants put body, steps, door and columns at the same coordinates, so that exchanging
    // them looks like one building being wrecked. What differs is the shade, the tilt of the
    // columns and the parts added in the two branches below.
    GameObject* bank = scene.CreateGameObject(name);
    const Color body = wrecked ? Shade(stone, 0.55f) : stone;
    AddPart(scene, bank, PrimitiveType::Box, "Body", {0.0f, 3.0f, 2.0f}, {12.0f, 6.0f, 8.0f}, body);
    AddPart(scene, bank, PrimitiveType::Box, "Steps", {0.0f, 0.2f, -2.6f}, {8.0f, 0.4f, 1.4f}, Shade(body, 0.9f));
    AddPart(scene, bank, PrimitiveType::Box, "Door", {0.0f, 1.6f, -2.02f}, {1.8f, 2.8f, 0.1f}, doorDark);
    for (int i = 0; i < 4; ++i) {
        const float x = -4.5f + 3.0f * static_cast<float>(i);
        // Even columns lean by 8 degrees about X and odd ones by -6, so the row looks broken; the
        // last one also rolls by 25. Column 3 thus gets {-6, 0, 25}.
        const Vector3 tilt = wrecked ? Vector3{i % 2 == 0 ? 8.0f : -6.0f, 0.0f, i == 3 ? 25.0f : 4.0f} : Vector3{};
        AddPart(scene, bank, PrimitiveType::Cylinder, "Column", {x, 2.6f, -2.7f}, {0.6f, 2.2f, 0.6f}, body, tilt);
    }
    if (wrecked) {
        // The portico has come down in slabs; rubble, fire and smoke.
        AddPart(scene, bank, PrimitiveType::Box, "FallenPortico", {-1.5f, 0.6f, -4.2f}, {7.0f, 0.6f, 1.6f},
                Shade(roofGrey, 0.5f), {6.0f, 12.0f, -14.0f});
        // Position and angles come from k alone, so the heap is the same in each run. Block 4 lies
        // at x 0, z -4.6 - 0.5 = -5.1, turned by 68 and 164 degrees.
        for (int k = 0; k < 9; ++k) {
            AddPart(scene, bank, PrimitiveType::Box, "Rubble",
                    {-4.0f + static_cast<float>(k), 0.25f, -4.6f - (k % 3) * 0.5f}, {0.7f, 0.5f, 0.6f},
                    Shade(body, 0.8f), {static_cast<float>(k * 17), static_cast<float>(k * 41), 9.0f});
        }
        // The front of this dark slab is at z -2.09, just ahead of the door's -2.07, so it hides
        // the door and reads as a hole.
        AddPart(scene, bank, PrimitiveType::Box, "Breach", {0.0f, 2.2f, -2.03f}, {4.2f, 3.8f, 0.12f},
                Color(0.05f, 0.04f, 0.03f, 1.0f));
        MakeFire(scene, {.size = 2.4f}, bank)->transform()->SetLocalPosition({0.0f, 0.4f, -3.0f});
        MakeSmokeColumn(scene, {.size = 3.0f}, bank)->transform()->SetLocalPosition({0.5f, 4.0f, -1.0f});
        ApplyWreck(bank);
    } else {
        AddPart(scene, bank, PrimitiveType::Box, "Portico", {0.0f, 5.1f, -2.7f}, {10.8f, 0.8f, 1.6f}, roofGrey);
        AddPart(scene, bank, PrimitiveType::Box, "Sign", {0.0f, 5.1f, -3.52f}, {4.0f, 0.5f, 0.04f}, brass);
        // The table belongs to the whole bank only and disappears with it.
        AddPart(scene, bank, PrimitiveType::Box, "Table", {0.0f, 0.7f, -3.6f}, {1.0f, 0.06f, 0.6f}, wood);
        for (float x : {-0.42f, 0.42f})
            for (float z : {-0.24f, 0.24f})
                AddPart(scene, bank, PrimitiveType::Box, "Leg", {x, 0.34f, -3.6f + z}, {0.05f, 0.68f, 0.05f}, wood);
    }
    return bank;
}

GameObject* Friends(Scene& scene) {
    // The friends have a root of their own, outside both banks, so exchanging the banks does not
    // hide them.
    GameObject* friends = scene.CreateGameObject("Friends");
    const Vector3 spots[] = {{-2.6f, 0.0f, -5.6f}, {2.4f, 0.0f, -6.0f}};
    for (int i = 0; i < 2; ++i) {
        GameObject* friendSoldier = MakeSoldier(scene, SoldierDef{}, friends, "Friend" + std::to_string(i));
        // The one on the left turns right and the one on the right turns left, so both look in
        // towards the bomb.
        friendSoldier->transform()->SetLocalPositionAndRotation(spots[i], Quaternion::Euler(0.0f, i == 0 ? 30.0f : -25.0f, 0.0f));
    }
    return friends;
}

// Builds a dimming layer over the whole canvas with a card in its middle, and leaves it hidden for
// the caller to show. Both buttons load a scene by name, so a retry starts from a fresh build and
// nothing here needs resetting.
GameObject* ResultPanel(MenuWidgets& ui, GameObject* canvas, const char* name, const char* title, const char* line,
                        const Color& colour) {
    GameObject* panel = ui.Fill(name, canvas)->gameObject();
    ui.Paint(panel, Color(0, 0, 0, 0.35f));
    RectTransform* card = ui.At("Card", panel, {0.5f, 0.5f}, {0.0f, 0.0f}, {640.0f, 340.0f});
    ui.Paint(card->gameObject(), MenuArt::panel, MenuArt::Plate());
    ui.LabelAt("Title", card->gameObject(), {0.5f, 1.0f}, {0.0f, -28.0f}, {600.0f, 90.0f}, title, 60, colour);
    ui.LabelAt("Line", card->gameObject(), {0.5f, 1.0f}, {0.0f, -120.0f}, {600.0f, 50.0f}, line, 26, MenuArt::sand,
               TextAnchor::MiddleCenter, false);
    Button* retry = ui.MakeButton("RetryButton", card->gameObject(), {0.5f, 0.0f}, {-150.0f, 36.0f}, {260.0f, 80.0f},
                                  "TRY AGAIN", Style::Primary, 30);
    ui.OnClick(retry, [] { SceneManager::LoadScene("BombDrill"); });
    Button* menu = ui.MakeButton("MenuButton", card->gameObject(), {0.5f, 0.0f}, {150.0f, 36.0f}, {260.0f, 80.0f},
                                 "MENU", Style::Dark, 30);
    ui.OnClick(menu, [] { SceneManager::LoadScene("MainMenu"); });
    panel->SetActive(false);
    return panel;
}

}  // namespace

void BuildBombDrillScene(Scene& scene) {
    SetLook(scene);
    const Vector3 eye{3.5f, 3.2f, -17.0f};
    Stage::AddCamera(scene, {.name = "DrillCamera", .eye = eye, .rotation = Stage::Facing(eye, {0.0f, 2.2f, -1.0f}),
                             .fieldOfView = 55.0f});
    Stage::AddGround(scene, scene.CreateGameObject("Square"), "Ground", {0.0f, 0.0f, -4.0f}, 50.0f, 50.0f,
                     Color(0.52f, 0.50f, 0.46f, 1.0f));

    GameObject* intact = Bank(scene, "BankOriginal", false);
    GameObject* ruin = Bank(scene, "BankExplode", true);
    ruin->SetActive(false);
    GameObject* friends = Friends(scene);

    GameObject* canvas = scene.CreateGameObject<RectTransform>("DrillCanvas");
    canvas->AddComponent<Canvas>()->sortingOrder = 40;
    auto* scaler = canvas->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->matchWidthOrHeight = 0.5f;
    MenuWidgets ui(scene);
    RectTransform* note = ui.At("DrillIntel", canvas, {0.0f, 1.0f}, {24.0f, -24.0f}, {330.0f, 100.0f});
    ui.Paint(note->gameObject(), MenuArt::sand, MenuArt::Plate());
    std::string intel = "INTEL: THE CODE IS ";
    intel += drillCode;
    ui.Label("Text", note->gameObject(), intel, 26, MenuArt::ink);
    GameObject* defused = ResultPanel(ui, canvas, "DrillCompletePanel", "BOMB DEFUSED", "The red wire it was. Well done.",
                                      MenuArt::gold);
    GameObject* failed = ResultPanel(ui, canvas, "DrillFailedPanel", "BOOM", "The bank is gone. Try again.", MenuArt::alert);

    BombWiring wiring;
    // As a child of the whole bank, the bomb goes out of sight whenever that bank is made
    // inactive.
    wiring.bombParent = intact;
    wiring.position = bombSpot;
    wiring.code = drillCode;
    wiring.bankOriginal = intact;
    wiring.bankExplode = ruin;
    wiring.friends = friends;
    wiring.endingFolder = defused;
    // The callbacks below can run long after this function has returned, so they hold Refs and
    // test them before use, in case a panel has been destroyed by then.
    Ref<GameObject> failPanel = failed;
    Ref<GameObject> notePanel = note->gameObject();
    // Shows no card itself: the winning card is the ending folder set above. Failure has no such
    // folder, which is why failFn shows its own.
    wiring.level.completeFn = [notePanel] {
        if (notePanel) notePanel->SetActive(false);
        Log::Info("BombDrill: complete");
    };
    wiring.level.failFn = [failPanel, notePanel] {
        if (notePanel) notePanel->SetActive(false);
        if (failPanel) failPanel->SetActive(true);
        Log::Info("BombDrill: failed");
    };
    // The wiring must be complete by now, since its fields are read while the rig is built. The
    // returned handles are not needed here.
    BuildBombRig(scene, wiring);
}

}  // namespace fc
