/*
 * Turns the active UI into clipped, tinted triangles once per frame. OnRender either leaves the
 * drawing to a callback registered with the RenderSystem or fills its own batch, and both ways end
 * in Draw. Draw settles canvases and layout, builds the draw list and submits each entry through
 * the shared scratch buffer.
 */
#include "engine/ui/UiRenderSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace fc {

void UiRenderSystem::OnRender() {
    Engine* engine = Engine::Current();
    if (RenderSystem* renderer = engine ? engine->GetSubsystem<RenderSystem>() : nullptr) {
        // The renderer fills its batch from the overlay inside its own render step.
        if (overlayOwner != renderer) ConnectOverlay(*renderer);
        return;
    }
    batch.Begin();
    Draw(batch);
    batch.End();
}

void UiRenderSystem::OnShutdown() {
    Engine* engine = Engine::Current();
    RenderSystem* renderer = engine ? engine->GetSubsystem<RenderSystem>() : nullptr;
    // The callback captures this, so it must leave the renderer before the system goes away. The
    // id means something only to the renderer that issued it.
    if (renderer && renderer == overlayOwner) renderer->RemoveOverlay(overlayId);
    overlayOwner = nullptr;
}

void UiRenderSystem::ConnectOverlay(RenderSystem& renderer) {
    overlayId = renderer.AddOverlay([this](SpriteBatch& out) { Draw(out); });
    overlayOwner = &renderer;
}

void UiRenderSystem::Draw(SpriteBatch& out) {
    // The order matters: layout needs the canvas sizes, and both preparations and the draw list
    // need the final rects.
    Canvas::UpdateAllRoots();
    LayoutRebuilder::Run();
    if (!toPrepare.empty()) RunPreparations(out);
    list.Build();
    // At most one clip is pushed at a time, and -1 stands for none. Entries with clips -1, 0, 0, 1
    // push 0 once, pop it, push 1, and the pop after the loop balances that.
    int clip = -1;
    for (const UiDrawList::Entry& entry : list.entries()) {
        if (entry.clip != clip) {
            if (clip >= 0) out.PopClipRect();
            if (entry.clip >= 0) out.PushClipRect(list.clips()[entry.clip]);
            clip = entry.clip;
        }
        Submit(out, entry);
    }
    if (clip >= 0) out.PopClipRect();
    // Building meshes may add glyphs to the atlas, so its texture is updated once, after the last
    // mesh.
    atlas.ApplyIfDirty();
}

void UiRenderSystem::PrepareGraphics(GameObject& root) { toPrepare.emplace_back(&root); }

void UiRenderSystem::RunPreparations(SpriteBatch& out) {
    int vertices = 0;
    int graphics = 0;
    std::size_t largest = 0;
    for (const Ref<GameObject>& root : toPrepare) {
        // The root may have been destroyed between the request and this draw.
        if (!root) continue;
        prepareScratch.clear();
        root->GetComponentsInChildren<Graphic>(prepareScratch, true);
        for (Graphic* g : prepareScratch) {
            const RectTransform* rt = g->rectTransform();
            if (!rt) continue;
            const float scale = std::fabs(rt->lossyScale().x);
            const std::size_t n = g->GetMesh({&atlas, scale > 1e-6f ? scale : 1.0f}).size();
            vertices += static_cast<int>(n);
            // The batch holds all meshes together but scratch one at a time: meshes of 6 and 54
            // vertices reserve 60 there and 54 here.
            largest = std::max(largest, n);
            ++graphics;
        }
    }
    toPrepare.clear();
    list.Reserve(graphics);
    out.Reserve(vertices, graphics);
    scratch.reserve(largest);
}

void UiRenderSystem::Submit(SpriteBatch& out, const UiDrawList::Entry& entry) {
    Graphic* g = entry.graphic;
    const RectTransform* rt = g->rectTransform();
    if (!rt) return;
    Color color = g->drawColor();
    color.a *= entry.alpha;
    // Invisible graphics still take touches (UiDrawList), but cost no triangles.
    if (color.a <= 0.0f) return;
    // A scale near zero falls back to 1, so the mesh is not built for a degenerate size.
    // Preparation uses the same rule and thus asks for the same mesh.
    const float scale = std::fabs(rt->lossyScale().x);
    const std::span<const UiVertex> mesh = g->GetMesh({&atlas, scale > 1e-6f ? scale : 1.0f});
    if (mesh.empty()) return;
    const Texture2D* texture = g->mainTexture();
    const bool plain = texture == nullptr;
    if (plain) texture = &atlas.texture();
    const Vector2 white = atlas.whiteUv();
    const Matrix4x4& m = rt->localToWorldMatrix();
    scratch.clear();
    for (const UiVertex& v : mesh) {
        const Vector3 p = m.MultiplyPoint3x4(Vector3(v.pos.x, v.pos.y, 0.0f));
        // An untextured graphic samples the atlas's white spot at each vertex, which leaves just
        // its colour visible.
        scratch.push_back({{p.x, p.y}, plain ? white : v.uv, v.color * color});
    }
    out.DrawTriangles(texture, scratch.data(), static_cast<int>(scratch.size()));
}

}  // namespace fc
