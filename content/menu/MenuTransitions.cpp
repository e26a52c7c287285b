/*
 * Builds the screen transitions on a canvas of their own and stores them in MainMenu's fields. A
 * transition comes as two objects, one that covers the screen and one that uncovers it, made by
 * the same helper with a different `covering` flag. Half sets up what they share, and the fade,
 * wipe and tile helpers add the parts that their TransitionOverlay is to move. They are built
 * inactive, so nothing shows until something else turns one on.
 */
#include "content/menu/MenuArt.h"
#include "content/menu/MenuBuild.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/shell/MainMenu.h"
#include "game/shell/TransitionOverlay.h"

#include <cmath>

namespace fc {
namespace {

// Used for the tile anchors and for the Diagonal delays alike. A grid has 16 * 9 = 144 tiles, each
// with its own object and Image.
constexpr int gridColumns = 16;
constexpr int gridRows = 9;

// A full-screen overlay half, inactive. Its clear image takes every touch
// while it plays, so nothing is pressed twice during a transition.
GameObject* Half(MenuBuild& b, GameObject* canvas, const char* name, TransitionOverlay::Kind kind, bool covering) {
    RectTransform* rt = b.ui.Fill(name, canvas);
    GameObject* go = rt->gameObject();
    b.ui.Paint(go, Color(0, 0, 0, 0));
    auto* overlay = go->AddComponent<TransitionOverlay>();
    overlay->kind = kind;
    overlay->covering = covering;
    go->SetActive(false);
    return go;
}

GameObject* FadeHalf(MenuBuild& b, GameObject* canvas, const char* name, bool covering) {
    GameObject* go = Half(b, canvas, name, TransitionOverlay::Kind::Fade, covering);
    // Recolours the Image that Half already added; calling Paint again would add a second one. The
    // colour is opaque, and the CanvasGroup handed to the overlay is there to fade it.
    go->GetComponent<Image>()->SetColor(Color(0.02f, 0.03f, 0.02f, 1.0f));
    auto* group = go->AddComponent<CanvasGroup>();
    go->GetComponent<TransitionOverlay>()->group = group;
    return go;
}

// The amber edge sits on the bar's right side when covering and on its left when uncovering.
GameObject* WipeHalf(MenuBuild& b, GameObject* canvas, const char* name, bool covering) {
    GameObject* go = Half(b, canvas, name, TransitionOverlay::Kind::Wipe, covering);
    b.ui.Paint(b.ui.Fill("Bar", go)->gameObject(), MenuArt::oliveDark)->raycastTarget = false;
    // An amber leading edge.
    RectTransform* edge = b.ui.At("Edge", go, {covering ? 1.0f : 0.0f, 0.5f}, {0, 0}, {14.0f, 2000.0f});
    b.ui.Paint(edge->gameObject(), MenuArt::amber)->raycastTarget = false;
    return go;
}

// Square tiles over the screen; `delay` gives each its start (0..1).
template <typename Delay>
GameObject* TileHalf(MenuBuild& b, GameObject* canvas, const char* name, bool covering, const Color& colour,
                     Delay delay) {
    GameObject* go = Half(b, canvas, name, TransitionOverlay::Kind::Tiles, covering);
    auto* overlay = go->GetComponent<TransitionOverlay>();
    for (int row = 0; row < gridRows; ++row) {
        for (int column = 0; column < gridColumns; ++column) {
            const float w = 1.0f / gridColumns;
            const float h = 1.0f / gridRows;
            RectTransform* tile = b.ui.Fill("Tile", go);
            // Anchors are fractions of the overlay, so the grid fills a screen of any shape. Row 0
            // is at the bottom.
            tile->SetAnchors({column * w, row * h}, {(column + 1) * w, (row + 1) * h});
            // Tiles reach one unit past their cell on each side, so that neighbours overlap and no
            // seam shows between them.
            tile->SetOffsetMin({-1, -1});
            tile->SetOffsetMax({1, 1});
            b.ui.Paint(tile->gameObject(), colour)->raycastTarget = false;
            // The two lists must stay in step: tile n, counted as row * 16 + column, starts at
            // delay n.
            overlay->tiles.emplace_back(tile);
            overlay->tileDelays.push_back(delay(column, row));
        }
    }
    return go;
}

// Runs from 0 at the bottom left to 0.6 at the top right, where 15 + 8 = 23 equals the divisor.
// Stopping at 0.6 leaves the last tile some time to play.
float Diagonal(int column, int row) {
    return 0.6f * static_cast<float>(column + row) / static_cast<float>(gridColumns + gridRows - 2);
}

// A scattered order, the same every run.
float Scattered(int column, int row) {
    // The unsigned product may wrap, which is well defined and wanted here. Dropping the low 8
    // bits and taking the rest modulo 1000 gives 0 to 999, so delays stay below 0.6. Tile (1, 0)
    // gets 227 and so 0.1362.
    const unsigned h = static_cast<unsigned>(column * 73 + row * 151) * 2654435761u;
    return 0.6f * static_cast<float>((h >> 8) % 1000u) / 1000.0f;
}

// A still picture with no TransitionOverlay on it, so nothing in it moves by itself.
GameObject* TransitionPanel(MenuBuild& b, GameObject* canvas) {
    RectTransform* rt = b.ui.Fill("TransitionPanel", canvas);
    GameObject* go = rt->gameObject();
    b.ui.Paint(go, Color(0.75f, 0.75f, 0.75f), MenuArt::Camo(), false);
    RectTransform* band = b.ui.At("Band", go, {0.5f, 0.5f}, {0, 0}, {1400.0f, 150.0f});
    b.ui.Paint(band->gameObject(), MenuArt::shade)->raycastTarget = false;
    b.ui.Label("Title", band->gameObject(), "STAND BY", 64, MenuArt::sand);
    go->SetActive(false);
    return go;
}

}  // namespace

void BuildTransitionOverlays(MenuBuild& b) {
    GameObject* canvas = b.scene.CreateGameObject<RectTransform>("TransitionCanvas");
    // A high order keeps this canvas above those with a lower one.
    canvas->AddComponent<Canvas>()->sortingOrder = 100;
    auto* scaler = canvas->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->matchWidthOrHeight = 0.5f;

    // Dereferenced without a test, so the menu must be in `b` before this is called.
    MainMenu& m = *b.menu;
    // Both halves of a pair use the same look, so they match when one takes over from the other.
    m.fadeIn = FadeHalf(b, canvas, "FadeIn", true);
    m.fadeOut = FadeHalf(b, canvas, "FadeOut", false);
    m.WipeIN = WipeHalf(b, canvas, "WipeIn", true);
    m.WipeOut = WipeHalf(b, canvas, "WipeOut", false);
    m.DiagonalRectangleGridIN = TileHalf(b, canvas, "DiagonalRectangleGridIn", true, MenuArt::oliveDark, Diagonal);
    m.DiagonalRectangleGridOut = TileHalf(b, canvas, "DiagonalRectangleGridOut", false, MenuArt::oliveDark, Diagonal);
    m.RectangleGridIN = TileHalf(b, canvas, "RectangleGridIn", true, MenuArt::olive, Scattered);
    m.RectangleGridOut = TileHalf(b, canvas, "RectangleGridOut", false, MenuArt::olive, Scattered);
    m.TransitionPanel = TransitionPanel(b, canvas);
}

}  // namespace fc
