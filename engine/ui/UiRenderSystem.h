#pragma once

#include "engine/core/EngineSubsystem.h"
#include "engine/core/Ref.h"
#include "engine/render/SpriteBatch.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/UiDrawList.h"

#include <vector>

namespace fc {

class GameObject;
class Graphic;
class RenderSystem;

// Draws every active canvas, lowest sortingOrder first, into the screen's
// SpriteBatch: through the RenderSystem's overlay when there is one, else into
// its own batch (headless tests read it). Text and plain-colour images share
// the glyph atlas (it holds a white block), so a UI without sprite images is
// one draw call; sprite images split batches only where the texture changes.
// Graphics under a RectMask2D (a ScrollRect's viewport) are clipped to it.
class UiRenderSystem : public EngineSubsystem {
public:
    // Before the RenderSystem (1000), which draws the batch.
    static constexpr int executionOrder = 900;

    int order() const override { return executionOrder; }
    FramePhase profilePhase() const override { return FramePhase::Ui; }
    void OnRender() override;
    void OnShutdown() override;

    // Lays out and submits everything now.
    void Draw(SpriteBatch& batch);
    // At the next draw, builds the triangles (and the text's glyphs) of every
    // graphic under `root`, inactive ones included, and makes room for them
    // in the lists and the batch: a picture shown later (the splash's next
    // image) then allocates nothing when it first shows. Fixed layouts only:
    // a layout group's children are placed when they are active.
    void PrepareGraphics(GameObject& root);
    // What the last OnRender drew when no RenderSystem is running.
    const SpriteBatch& ownBatch() const { return batch; }
    GlyphAtlas& glyphAtlas() { return atlas; }
    const UiDrawList& drawList() const { return list; }

private:
    void Submit(SpriteBatch& out, const UiDrawList::Entry& entry);
    void RunPreparations(SpriteBatch& out);
    void ConnectOverlay(RenderSystem& renderer);

    GlyphAtlas atlas;
    SpriteBatch batch;
    UiDrawList list;
    std::vector<UiVertex> scratch;
    std::vector<Ref<GameObject>> toPrepare;
    std::vector<Graphic*> prepareScratch;
    RenderSystem* overlayOwner = nullptr;
    int overlayId = 0;
};

}  // namespace fc
