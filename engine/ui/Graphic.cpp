/*
 * Caches the triangles of a UI element and rebuilds them through the subclass's OnPopulateMesh
 * when something they depend on has changed.
 */
#include "engine/ui/Graphic.h"

#include "engine/ui/RectTransform.h"

namespace fc {

RectTransform* Graphic::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

// The span views the cached vector, so it holds only until the next rebuild. Without a
// RectTransform the mesh is built for a default Rect.
std::span<const UiVertex> Graphic::GetMesh(const MeshContext& context) {
    const RectTransform* rt = rectTransform();
    const Rect r = rt ? rt->rect() : Rect{};
    if (dirty || !(r == meshRect) || meshScale != context.pixelScale || MeshOutdated(context)) {
        mesh.clear();  // keeps capacity
        OnPopulateMesh(mesh, r, context);
        meshRect = r;
        meshScale = context.pixelScale;
        dirty = false;
    }
    return mesh;
}

void Graphic::AddQuad(std::vector<UiVertex>& verts, const Rect& pos, const Rect& uv, const Color& color) {
    const UiVertex bl{{pos.xMin(), pos.yMin()}, {uv.xMin(), uv.yMin()}, color};
    const UiVertex tl{{pos.xMin(), pos.yMax()}, {uv.xMin(), uv.yMax()}, color};
    const UiVertex tr{{pos.xMax(), pos.yMax()}, {uv.xMax(), uv.yMax()}, color};
    const UiVertex br{{pos.xMax(), pos.yMin()}, {uv.xMax(), uv.yMin()}, color};
    // Two triangles sharing the bl-tr diagonal, six vertices without indices.
    verts.insert(verts.end(), {bl, tl, tr, bl, tr, br});
}

}  // namespace fc
