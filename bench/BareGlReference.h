#pragma once

#include "engine/render/DrawList.h"
#include "engine/render/RenderView.h"
#include "engine/render/SpriteBatch.h"

#include <memory>

namespace fc {

// What the bare program is asked to match: the lighting of our tier and the
// quality preset's shadow map and multisampling.
struct BareGlOptions {
    bool perVertexLighting = false;
    int shadowResolution = 0;  // 0: no shadow pass
    int msaaSamples = 0;
};

// The floor RenderBench measures our renderer against: a minimal OpenGL 3.3
// program that draws the same picture as one of our frames with nothing of
// ours in between. It copies a built draw list once (meshes into its own
// buffers, one instance buffer per mesh with matrix and colour, the billboard
// quads, the UI vertices and their textures), then each frame draws: the
// shadow pass (one instanced call per mesh), the surfaces (one instanced call
// per mesh), the sky where nothing covers it, the billboards and the UI, and
// resolves the multisampled screen. No culling, sorting or uploads per
// frame: the scene stands still. The caller presents (the same window swap
// as ours). Shares the context with our renderer and leaves the state ours
// relies on as it found it.
class BareGlReference {
public:
    BareGlReference();
    ~BareGlReference();
    BareGlReference(const BareGlReference&) = delete;
    BareGlReference& operator=(const BareGlReference&) = delete;

    // Needs the GL context current. False (and a reason) when a program does not build.
    bool Build(const RenderView& view, const DrawList& list, const SpriteBatch& sprites, const BareGlOptions& options,
               std::string& error);
    void DrawFrame(int screenWidth, int screenHeight);

    int drawCallsPerFrame() const;
    int texturedItemsIgnored() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace fc
