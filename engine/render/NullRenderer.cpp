/*
 * Counts what a frame would draw and, when a view or sprite batch has a render texture as target,
 * also paints it on the CPU. Statistics start afresh in BeginFrame and add up over the views and
 * sprite batches that follow. Counting comes before the target check, so drawing to the screen
 * still shows up in the numbers although no pixels are made.
 */
#include "engine/render/NullRenderer.h"

#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SpriteBatch.h"

namespace fc {

void NullRenderer::BeginFrame(int, int) {
    frameStats = RenderStats();
}

void NullRenderer::RenderView(const fc::RenderView& view, const DrawList& list) {
    CountView(view, list);
    // The calls the GL backend makes for the same list: one per instanced run
    // of items and of shadow casters, one per billboard run, plus the sky.
    frameStats.drawCalls += InstanceRunCount(list.opaque) + InstanceRunCount(list.transparent) +
                            static_cast<int>(list.billboardRuns.size());
    if (view.shadowsEnabled) frameStats.drawCalls += InstanceRunCount(list.shadowCasters);
    if (view.clearFlags == CameraClearFlags::Skybox) ++frameStats.drawCalls;
    for (const DrawItem& item : list.opaque) frameStats.triangles += item.mesh->triangleCount();
    for (const DrawItem& item : list.transparent) frameStats.triangles += item.mesh->triangleCount();
    if (view.shadowsEnabled)
        for (const ShadowCaster& caster : list.shadowCasters) frameStats.shadowTriangles += caster.mesh->triangleCount();

    if (!view.target) return;
    Texture2D& pixels = view.target->texture();
    raster.Begin(pixels, view.viewportX, view.viewportY, view.viewportWidth, view.viewportHeight);
    switch (view.clearFlags) {
        // Sky and solid colour replace both picture and depth; Depth keeps the picture so this
        // view is drawn over it, and Nothing keeps both.
        case CameraClearFlags::Skybox: raster.FillSky(view); raster.ClearDepth(); break;
        case CameraClearFlags::SolidColor: raster.Clear(view.backgroundColor); raster.ClearDepth(); break;
        case CameraClearFlags::Depth: raster.ClearDepth(); break;
        case CameraClearFlags::Nothing: break;
    }
    // Opaque items go first, so that transparent ones and then billboards are drawn over a
    // finished background.
    for (const DrawItem& item : list.opaque) raster.DrawItem(item, view);
    for (const DrawItem& item : list.transparent) raster.DrawItem(item, view);
    raster.DrawBillboards(list, view);
    view.target->cpuPixelsCurrent = true;
    pixels.Apply(false);
}

void NullRenderer::DrawSprites(const SpriteBatch& batch, RenderTexture* target, int, int) {
    frameStats.spriteDrawCalls += batch.drawCallCount();
    // The draw calls are already counted here, even for a null target.
    if (!target || batch.empty()) return;
    Texture2D& pixels = target->texture();
    raster.Begin(pixels, 0, 0, pixels.width(), pixels.height());
    raster.DrawSprites(batch);
    target->cpuPixelsCurrent = true;
    pixels.Apply(false);
}

// Nothing to fetch: the drawing above writes straight into the target's own texture.
bool NullRenderer::ReadBack(const RenderTexture&) { return true; }

}  // namespace fc
