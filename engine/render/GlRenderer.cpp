/*
 * Draws views with OpenGL 3.3: shadow casters into a depth map, then opaque surfaces, sky,
 * transparent surfaces, windscreens and billboards; sprites come in a separate call. Initialise
 * has to succeed first, and BeginFrame has to come before a frame's views, because it picks the
 * stream buffers and clears the screen. EndFrame copies the multisampled picture to the window.
 * Surface shaders are built on demand from a feature key, and runs of like items become one
 * instanced call. The bound program and the view's uniforms are cached, so code that binds a
 * program must keep boundProgram in step.
 */
#include "engine/render/GlRenderer.h"

#include "engine/core/Time.h"
#include "engine/platform/Log.h"
#include "engine/platform/QualitySettings.h"
#include "engine/render/GlProgram.h"
#include "engine/render/GlResources.h"
#include "engine/render/GlShaderSources.h"
#include "engine/render/GlWindscreenPass.h"
#include "engine/render/RenderTier.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SpriteBatch.h"
#include "engine/render/Texture2D.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace fc {
namespace {

GLuint Link(const char* vertex, const char* fragment, const char* label) {
    return LinkGlProgram(vertex, fragment, "GlRenderer", label);
}

// What the instanced attributes 4..9 read per drawn object: its matrix and
// its material's colours (so materials differing only in colour share a
// call). Normals are turned in the shader from the matrix itself.
struct InstanceData {
    // 16 + 4 + 3 floats make a stride of 92 bytes. A field added here also needs an attribute in
    // BindInstanceAttributes.
    float model[16];
    float tint[4];
    float emission[3];
};

// Points attributes 4..9 of the bound vertex array at `first` in the bound
// instance buffer (GL 3.3 has no base-instance draws).
void BindInstanceAttributes(std::size_t first) {
    const GLsizei stride = sizeof(InstanceData);
    // The run's start is folded into the attribute pointers: first = 10 begins at byte 920.
    const std::size_t base = first * sizeof(InstanceData);
    auto attribute = [&](GLuint location, GLint size, std::size_t offset) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offset));
        // Advances once per instance instead of once per vertex.
        glVertexAttribDivisor(location, 1);
    };
    // A matrix takes one location per column: 4 to 7, at byte offsets 0, 16, 32 and 48.
    for (int column = 0; column < 4; ++column)
        attribute(4 + column, 4, offsetof(InstanceData, model) + column * 4 * sizeof(float));
    attribute(8, 4, offsetof(InstanceData, tint));
    attribute(9, 3, offsetof(InstanceData, emission));
}

// One corner of a particle quad, already placed in the world by DrawBillboards; nine floats, 36
// bytes.
struct BillboardVertex {
    float position[3];
    float uv[2];
    float colour[4];
};

// Attributes 0..2 of the bound vertex array from the bound buffer.
void PointBillboardVertices() {
    // glVertexAttribPointer records the buffer bound at that moment, so this has to run again
    // after each Upload, which may hand out a different buffer.
    const GLsizei stride = sizeof(BillboardVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(BillboardVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(BillboardVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(BillboardVertex, colour)));
}

// The sprite counterpart of PointBillboardVertices, with two position floats instead of three.
// DrawSprites calls it after each upload, while the loading animation's vertex array keeps the
// pointers it was given once.
void PointUiVertices() {
    const GLsizei stride = sizeof(UiVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, color)));
}

// A mesh without submeshes counts as one range over its whole index list, and the submesh number
// is then ignored.
Mesh::SubMesh RangeOf(const Mesh& mesh, int subMesh) {
    return mesh.subMeshCount() > 0 ? mesh.GetSubMesh(subMesh)
                                   : Mesh::SubMesh{0, static_cast<int>(mesh.triangles().size())};
}

// Draws `count` instances of one submesh, reading their data from entry `first` of `instances`
// onwards. It leaves the mesh's vertex array bound with attributes 4..9 pointing at this run, so
// the next run has to point them again.
void DrawRun(const Mesh& mesh, int subMesh, std::size_t first, int count, GLuint instances) {
    // Fetch first: an upload binds the mesh's own buffers.
    const GLuint vao = GlResources::Mesh(mesh).vao;
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, instances);
    BindInstanceAttributes(first);
    const Mesh::SubMesh sm = RangeOf(mesh, subMesh);
    // The index offset is given in bytes: an indexStart of 300 begins at byte 1200.
    glDrawElementsInstanced(GL_TRIANGLES, sm.indexCount, GL_UNSIGNED_INT,
                            reinterpret_cast<void*>(static_cast<std::uintptr_t>(sm.indexStart) * sizeof(int)), count);
}

// One compiled variant of the surface program (see GlShaderSources).
namespace variant {
// Bits of a surface key, turned into #defines by VariantSource. Bits 5 and 6 (32 and 64) hold the
// fog mode, which is why the flags jump from 16 to 128.
constexpr unsigned perVertex = 1, lit = 2, mainTex = 4, emissionMap = 8, shadows = 16, emission = 128,
                   vertexColour = 256;
constexpr unsigned fogShift = 5;  // two bits: the fog mode
// With 256 as the highest bit, keys run from 0 to 511 and index `surfaces` directly. Another flag
// has to raise this, or the modulo in Surface would fold different keys together.
constexpr unsigned count = 512;
}  // namespace variant

// A variant with its uniform locations. An id of 0 with `failed` unset means it has not been tried
// yet. A location stays -1 where the variant has no such active uniform, and GL ignores values
// sent to -1.
struct SurfaceProgram {
    GLuint id = 0;
    bool failed = false;
    GLint viewProjection = -1, shadowMatrix = -1, uvTransform = -1, cameraPosition = -1;
    GLint ambient = -1, toSun = -1, sunColour = -1, pointCount = -1, pointPositionRange = -1, pointColour = -1;
    GLint shadowStrength = -1, shadowTexel = -1, shadowBias = -1, fogColour = -1, fogParams = -1;
    std::uint32_t viewStamp = 0;  // the view whose uniforms it holds
};

// Assembles one stage's source. The version line comes first, as GLSL demands, and the defines
// come before the code that tests them.
std::string VariantSource(unsigned key, bool vertexStage) {
    std::string source = "#version 330 core\n";
    auto define = [&source](const char* name) { source += std::string("#define ") + name + "\n"; };
    if (key & variant::perVertex) define("PER_VERTEX");
    if (key & variant::lit) define("LIT");
    if (key & variant::mainTex) define("MAIN_TEX");
    if (key & variant::emissionMap) define("EMISSION_MAP");
    if (key & variant::shadows) define("SHADOWS");
    if (key & variant::emission) define("EMISSION");
    if (key & variant::vertexColour) define("VERTEX_COLOUR");
    // Defined for every key, as a number from 0 to 3: key 102 gives (102 >> 5) & 3 = 3.
    source += "#define FOG_MODE " + std::to_string((key >> variant::fogShift) & 3u) + "\n";
    // The lights are worked out in the vertex stage per vertex, else per pixel.
    const bool lightsHere = (key & variant::lit) && (vertexStage == ((key & variant::perVertex) != 0));
    if (lightsHere) source += GlShaderSources::surfaceLighting;
    source += vertexStage ? GlShaderSources::surfaceVertex : GlShaderSources::surfaceFragment;
    return source;
}

// Names a variant in Link's error lines so that a failed build can be traced to its key: 102 reads
// "surface lit textured fog 3".
std::string VariantLabel(unsigned key) {
    std::string label = "surface";
    if (key & variant::perVertex) label += " per-vertex";
    if (key & variant::lit) label += " lit";
    if (key & variant::mainTex) label += " textured";
    if (key & variant::emissionMap) label += " emission-map";
    if (key & variant::shadows) label += " shadowed";
    if (key & variant::emission) label += " emissive";
    if (key & variant::vertexColour) label += " vertex-coloured";
    label += " fog " + std::to_string((key >> variant::fogShift) & 3u);
    return label;
}


// Vertex data written every frame. Re-specifying a buffer each time (the
// usual "orphaning") makes a software rasteriser allocate and fault in fresh
// pages every frame; instead each use of a frame takes the next buffer of its
// frame's set, three frames in turn (so a GPU still drawing the previous
// frames is not waited for), and a buffer only ever grows.
class StreamBuffers {
public:
    // Moves to the next set, 0, 1, 2 and round again, and starts from its first buffer. The set
    // returned to was last written three frames earlier.
    void BeginFrame() {
        frame = (frame + 1) % frameCount;
        next = 0;
    }
    // Leaves the buffer bound to GL_ARRAY_BUFFER.
    GLuint Upload(const void* data, std::size_t bytes) {
        std::vector<Slot>& slots = frames[std::size_t(frame)];
        // Buffers are handed out in call order, so the n-th upload of a frame reuses the n-th
        // buffer of its set. When frames are alike, the sizes soon settle.
        if (next == slots.size()) slots.emplace_back();
        Slot& slot = slots[next++];
        if (!slot.id) glGenBuffers(1, &slot.id);
        glBindBuffer(GL_ARRAY_BUFFER, slot.id);
        if (bytes > slot.capacity) {
            // Half as much again, and at least 4096 bytes: an upload of 10000 bytes makes a buffer
            // of 15000, so slow growth does not reallocate each time. The old contents are lost,
            // which is harmless as the upload rewrites them.
            slot.capacity = std::max<std::size_t>(bytes + bytes / 2, 4096);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(slot.capacity), nullptr, GL_STREAM_DRAW);
        }
        if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
        return slot.id;
    }
    // Needs the context current. The sets are left empty, so later uploads would simply make new
    // buffers.
    void Destroy() {
        for (auto& slots : frames) {
            for (Slot& slot : slots)
                if (slot.id) glDeleteBuffers(1, &slot.id);
            slots.clear();
        }
    }

private:
    struct Slot {
        GLuint id = 0;
        // Bytes allocated, not bytes in use.
        std::size_t capacity = 0;
    };
    static constexpr int frameCount = 3;
    std::array<std::vector<Slot>, frameCount> frames;
    int frame = 0;
    // The slot the next Upload takes; when it equals the size of the set, Upload adds a slot.
    std::size_t next = 0;
};

}  // namespace

// What the renderer keeps between calls. The GL names belong to the context that was current in
// Initialise, and 0 stands for not made. `ready` is set once the fixed programs have been
// requested and is cleared by Destroy.
struct GlRenderer::Impl {
    bool ready = false;
    GLuint depth = 0, sky = 0, billboard = 0, sprite = 0;
    std::array<SurfaceProgram, variant::count> surfaces{};
    std::optional<LightingMode> lightingOverride;  // benchmarks and tests; else the tier's
    LightingMode Lighting() const { return lightingOverride ? *lightingOverride : tier.Lighting(); }
    RenderTier tier;
    std::uint32_t viewStamp = 0;  // bumped per RenderView
    // The program last bound here, so that UseSurface can skip a needless glUseProgram; 0 means
    // not known. Code that binds a program by another route must update or clear this, or the next
    // surface may draw with the wrong one.
    GLuint boundProgram = 0;
    GLint depthLightViewProjection = -1;
    StreamBuffers stream;
    GLuint instanceVbo = 0;  // this pass's instances (a stream buffer)
    // Entry i belongs to item i of the list being drawn, so a run's first item number is also its
    // instance offset. It is kept between passes to reuse its memory.
    std::vector<InstanceData> instanceScratch;
    GLint skyInverse = -1, skyCamera = -1, skyTop = -1, skyHorizon = -1, skyBottom = -1;
    GLint billboardViewProjection = -1, billboardTexture = -1, billboardUseTexture = -1;
    GLint spriteTargetSize = -1, spriteTexture = -1;
    // A core profile refuses to draw without a vertex array, even when no buffer is read, as for
    // the sky and the warm-up.
    GLuint emptyVao = 0;
    GLuint billboardVao = 0;
    GLuint spriteVao = 0;
    Texture2D white{1, 1, TextureFormat::RGBA8};

    GLuint shadowFbo = 0, shadowTexture = 0;
    // Side of the shadow map in texels; the drawing code uses the map only when this is above 0.
    int shadowMapSize = 0;

    GLuint msaaFbo = 0, msaaColour = 0, msaaDepth = 0;
    int msaaSamples = 0, msaaWidth = 0, msaaHeight = 0;
    // The driver's limit, read in Initialise. EnsureMsaa sets it to 0 when a framebuffer turns out
    // unusable, which stops further attempts.
    int maxSamples = 0;
    int screenWidth = 0, screenHeight = 0;
    bool screenDepthCleared = false;  // BeginFrame cleared it; no view has drawn on the screen since

    // Variants still to compile and run once while the first frames are
    // drawn (the splash), so the first frames of a 3D scene do not pay for it.
    std::vector<unsigned> warmUpQueue;
    GLuint warmUpFbo = 0, warmUpColour = 0;
    int framesBegun = 0;

    std::vector<BillboardVertex> billboardScratch;
    GlWindscreenPass windscreens;

    // The loading animation's own objects: it draws on another thread, so it
    // shares nothing that the frame's drawing changes.
    GLuint loadingVao = 0, loadingVbo = 0;
    // Names noted by PrepareLoadingAnimation, so the animation's thread needs no texture lookups.
    // The textures are not this pair's to delete.
    GLuint loadingPicture = 0, loadingWhite = 0;

    // The multisampled framebuffer if there is one, else 0, which is the window itself.
    GLuint ScreenFramebuffer() const { return msaaFbo; }
    // Falls back to white for a null texture and also for one without a GL name. Binding 0 instead
    // would sample as black and darken whatever is multiplied by it.
    GLuint TextureOrWhite(const Texture2D* t) {
        const GLuint id = t ? GlResources::Texture(*t) : 0;
        return id ? id : GlResources::Texture(white);
    }
    unsigned VariantFor(const Material& m, bool receiveShadows, const fc::RenderView& view) const;
    SurfaceProgram* Surface(unsigned key);
    void UseSurface(SurfaceProgram& program, const fc::RenderView& view);
    void QueueWarmUp();
    void WarmUpOne();
    void EnsureShadowMap(int size);
    void EnsureMsaa(int samples, int width, int height);
    void BindTarget(RenderTexture* target);
    void DrawShadowPass(const fc::RenderView& view, const DrawList& list, RenderStats& stats);
    void DrawSurfaces(const fc::RenderView& view, const std::vector<DrawItem>& items, bool transparent,
                      RenderStats& stats);
    void DrawSky(const fc::RenderView& view, RenderStats& stats);
    void DrawBillboards(const fc::RenderView& view, const DrawList& list, RenderStats& stats);
    void UploadInstances();
    void Destroy();
};

// Sends the whole pass's instances in one upload. Call it once instanceScratch is filled and
// before the pass's first DrawRun, which reads from instanceVbo.
void GlRenderer::Impl::UploadInstances() {
    instanceVbo = stream.Upload(instanceScratch.data(), instanceScratch.size() * sizeof(InstanceData));
}

GlRenderer::GlRenderer() : impl(std::make_unique<Impl>()) {
    impl->white.SetPixel(0, 0, Color::white);
    impl->white.Apply();
}

// A failed Initialise leaves `ready` false with its objects already freed, so GL is called here
// only for a working renderer. The context must then still be current.
GlRenderer::~GlRenderer() {
    if (impl->ready) impl->Destroy();
}

// Needs the context current. It returns false, with whatever it made freed again, when GL is too
// old, when a fixed program or the plain lit surface does not build, or when GL has flagged an
// error.
bool GlRenderer::Initialise() {
    Impl& g = *impl;
    // epoxy gives the version as ten times the major number plus the minor: 3.3 is 33 and 4.6 is
    // 46.
    if (epoxy_gl_version() < 33) {
        Log::Error("GlRenderer: OpenGL 3.3 is needed, the context offers " + std::to_string(epoxy_gl_version() / 10) +
                   "." + std::to_string(epoxy_gl_version() % 10));
        return false;
    }
    // Destroy makes the matching EndContext call. The version test comes first, so a refused
    // context needs no teardown.
    GpuResources::BeginContext();
    g.depth = Link(GlShaderSources::depthVertex, GlShaderSources::depthFragment, "depth");
    g.sky = Link(GlShaderSources::skyVertex, GlShaderSources::skyFragment, "sky");
    g.billboard = Link(GlShaderSources::billboardVertex, GlShaderSources::billboardFragment, "billboard");
    g.sprite = Link(GlShaderSources::spriteVertex, GlShaderSources::spriteFragment, "sprite");
    g.ready = true;  // from here on Destroy() frees whatever was made
    g.windscreens.Initialise();  // without it windscreens are simply not drawn
    // The plainest surface variant must build, or nothing can be drawn.
    if (!g.depth || !g.sky || !g.billboard || !g.sprite || !g.Surface(variant::lit)) {
        g.Destroy();
        return false;
    }
    g.depthLightViewProjection = glGetUniformLocation(g.depth, "uLightViewProjection");
    g.skyInverse = glGetUniformLocation(g.sky, "uInverseViewProjection");
    g.skyCamera = glGetUniformLocation(g.sky, "uCameraPosition");
    g.skyTop = glGetUniformLocation(g.sky, "uTop");
    g.skyHorizon = glGetUniformLocation(g.sky, "uHorizon");
    g.skyBottom = glGetUniformLocation(g.sky, "uBottom");
    g.billboardViewProjection = glGetUniformLocation(g.billboard, "uViewProjection");
    g.billboardTexture = glGetUniformLocation(g.billboard, "uTexture");
    g.billboardUseTexture = glGetUniformLocation(g.billboard, "uUseTexture");
    g.spriteTargetSize = glGetUniformLocation(g.sprite, "uTargetSize");
    g.spriteTexture = glGetUniformLocation(g.sprite, "uTexture");
    // Sampler settings are stored in the program, so naming texture unit 0 once holds for all
    // later draws.
    glUseProgram(g.billboard);
    glUniform1i(g.billboardTexture, 0);
    glUseProgram(g.sprite);
    glUniform1i(g.spriteTexture, 0);
    glUseProgram(0);

    glGenVertexArrays(1, &g.emptyVao);
    // Their buffers come from the stream each frame (PointBillboardVertices, PointUiVertices).
    glGenVertexArrays(1, &g.billboardVao);
    glGenVertexArrays(1, &g.spriteVao);

    glGetIntegerv(GL_MAX_SAMPLES, &g.maxSamples);
    // Front faces wind clockwise on screen (see Mesh.h).
    glFrontFace(GL_CW);
    if (glGetError() != GL_NO_ERROR) {
        Log::Error("GlRenderer: the context reported an error while setting up");
        g.Destroy();
        return false;
    }
    Log::Info("GlRenderer: " + contextDescription());
    const GLubyte* rendererName = glGetString(GL_RENDERER);
    // The tier has to be in place before QueueWarmUp, which asks Lighting() for the mode and so
    // falls back on the tier.
    g.tier = RenderTier::For(rendererName ? reinterpret_cast<const char*>(rendererName) : "");
    g.tier.Apply();
    g.QueueWarmUp();
    return true;
}

// An empty value returns to the tier's mode. The change shows from the next surfaces drawn;
// warm-ups already queued keep their keys.
void GlRenderer::SetLightingMode(std::optional<LightingMode> mode) { impl->lightingOverride = mode; }

LightingMode GlRenderer::lightingMode() const { return impl->Lighting(); }

const RenderTier& GlRenderer::tier() const { return impl->tier; }

std::string GlRenderer::description() const { return std::string("opengl, ") + impl->tier.Describe(); }

int GlRenderer::surfaceVariantsBuilt() const {
    int built = 0;
    for (const SurfaceProgram& p : impl->surfaces) built += p.id != 0;
    return built;
}

int GlRenderer::warmUpsPending() const { return static_cast<int>(impl->warmUpQueue.size()); }

// Finds the program for a key, building it on first use. This can happen in the middle of a pass.
// A variant that fails is remembered and gives null from then on, so it is compiled and logged
// once and callers must test the result.
SurfaceProgram* GlRenderer::Impl::Surface(unsigned key) {
    SurfaceProgram& p = surfaces[key % variant::count];
    if (p.id) return &p;
    if (p.failed) return nullptr;
    const std::string vertex = VariantSource(key, true);
    const std::string fragment = VariantSource(key, false);
    const std::string label = VariantLabel(key);
    p.id = Link(vertex.c_str(), fragment.c_str(), label.c_str());
    if (!p.id) {
        p.failed = true;  // logged by Link; its items are skipped from now on
        return nullptr;
    }
    const GLuint id = p.id;
    p.viewProjection = glGetUniformLocation(id, "uViewProjection");
    p.shadowMatrix = glGetUniformLocation(id, "uShadowMatrix");
    p.uvTransform = glGetUniformLocation(id, "uUvTransform");
    p.cameraPosition = glGetUniformLocation(id, "uCameraPosition");
    p.ambient = glGetUniformLocation(id, "uAmbient");
    p.toSun = glGetUniformLocation(id, "uToSun");
    p.sunColour = glGetUniformLocation(id, "uSunColour");
    p.pointCount = glGetUniformLocation(id, "uPointCount");
    p.pointPositionRange = glGetUniformLocation(id, "uPointPositionRange");
    p.pointColour = glGetUniformLocation(id, "uPointColour");
    p.shadowStrength = glGetUniformLocation(id, "uShadowStrength");
    p.shadowTexel = glGetUniformLocation(id, "uShadowTexel");
    p.shadowBias = glGetUniformLocation(id, "uShadowBias");
    p.fogColour = glGetUniformLocation(id, "uFogColour");
    p.fogParams = glGetUniformLocation(id, "uFogParams");
    // glUniform acts on the current program, so the new one is bound for a moment and the cached
    // one put back. Without that, boundProgram would no longer match GL in the middle of a pass.
    // Units 0, 1 and 2 are those DrawSurfaces binds to.
    glUseProgram(id);
    glUniform1i(glGetUniformLocation(id, "uMainTex"), 0);
    glUniform1i(glGetUniformLocation(id, "uEmissionMap"), 1);
    glUniform1i(glGetUniformLocation(id, "uShadowMap"), 2);
    glUseProgram(boundProgram);
    // RenderView raises the renderer's stamp before it draws, so 0 makes the first UseSurface send
    // the view's uniforms.
    p.viewStamp = 0;
    return &p;
}

// Works out the key from the material, the view and the shadow flag. DrawSurfaces then adds the
// bits that depend on the mesh and on the whole run.
unsigned GlRenderer::Impl::VariantFor(const Material& m, bool receiveShadows, const fc::RenderView& view) const {
    unsigned key = 0;
    // Only these two kinds get the lit, per-vertex and shadow bits; other kinds, Additive among
    // them, are drawn unlit.
    const bool isLit = m.shader == ShaderKind::Lit || m.shader == ShaderKind::Transparent;
    if (isLit) key |= variant::lit;
    if (isLit && Lighting() == LightingMode::PerVertex) key |= variant::perVertex;
    // An empty texture samples as white: the same as none.
    if (m.mainTexture && m.mainTexture->width() > 0) key |= variant::mainTex;
    if (m.emissionMap && m.emissionMap->width() > 0) key |= variant::emissionMap | variant::emission;
    // shadowMapSize is settled by the shadow pass, which RenderView runs before any surface is
    // drawn. Without a map the plain variant is chosen.
    if (isLit && receiveShadows && view.shadowsEnabled && shadowMapSize > 0) key |= variant::shadows;
    if (view.fog) {
        // 0 stays for no fog, 1 is linear, 2 exponential and 3 any other mode. Mode 3 adds 3 << 5
        // = 96 to the key.
        const unsigned fog = view.fogMode == FogMode::Linear ? 1u : (view.fogMode == FogMode::Exponential ? 2u : 3u);
        key |= fog << variant::fogShift;
    }
    return key;
}

// The variants the first scenes are most likely to need at the preset in use:
// lit and unlit, plain and textured, with and without the sun's shadow, clear
// and with the usual fog.
void GlRenderer::Impl::QueueWarmUp() {
    // Two fog modes times four bases make 8 keys, and each lit base adds a shadowed twin per fog
    // mode, so 12 with shadows on. WarmUpOne takes from the back, so the last key pushed, unlit
    // and textured with fog 3, is built first.
    warmUpQueue.clear();
    const bool shadowsToo = QualitySettings::current().shadowResolution > 0;
    const unsigned lightingBit = Lighting() == LightingMode::PerVertex ? variant::perVertex : 0u;
    for (unsigned fog : {0u, 3u}) {
        for (unsigned base : {variant::lit | lightingBit, variant::lit | lightingBit | variant::mainTex, 0u,
                              variant::mainTex}) {
            const unsigned key = base | (fog << variant::fogShift);
            warmUpQueue.push_back(key);
            if (shadowsToo && (base & variant::lit)) warmUpQueue.push_back(key | variant::shadows);
        }
    }
}

// One triangle into a one-pixel target: drivers that compile a program's
// final code at its first draw (software rasterisers do) do it now.
void GlRenderer::Impl::WarmUpOne() {
    if (warmUpQueue.empty()) return;
    // Removed before it is built, so a variant that fails does not come round again.
    const unsigned key = warmUpQueue.back();
    warmUpQueue.pop_back();
    SurfaceProgram* p = Surface(key);
    if (!p) return;
    if (!warmUpFbo) {
        glGenRenderbuffers(1, &warmUpColour);
        glBindRenderbuffer(GL_RENDERBUFFER, warmUpColour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 1, 1);
        glGenFramebuffers(1, &warmUpFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, warmUpFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, warmUpColour);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, warmUpFbo);
    glViewport(0, 0, 1, 1);
    // Not restored afterwards: the surface, sky, billboard and sprite passes each set depth test,
    // culling and blending for themselves.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(p->id);
    boundProgram = p->id;
    // UseSurface was bypassed, so the next real use has to send the view's uniforms.
    p->viewStamp = 0;
    glActiveTexture(GL_TEXTURE2);
    // Before the first shadow pass there is no map yet; texture 0 will do, as the pixel drawn is
    // never shown.
    glBindTexture(GL_TEXTURE_2D, (key & variant::shadows) && shadowTexture ? shadowTexture : 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, TextureOrWhite(nullptr));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, TextureOrWhite(nullptr));
    // No buffers bound: every attribute reads its default, which is enough to run it.
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    // BeginFrame had already chosen the screen and its viewport when it called this, so both are
    // put back.
    glBindFramebuffer(GL_FRAMEBUFFER, ScreenFramebuffer());
    glViewport(0, 0, screenWidth, screenHeight);
}


// Needs the context current; a name for which GL returns null shows as "?".
std::string GlRenderer::contextDescription() const {
    auto text = [](GLenum name) {
        const GLubyte* s = glGetString(name);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return text(GL_VENDOR) + " / " + text(GL_RENDERER) + " / " + text(GL_VERSION);
}

int GlRenderer::msaaSamplesInUse() const { return impl->msaaSamples; }

// Needs the context current. Initialise also calls it when setup stops half way, so it has to cope
// with objects that were never made.
void GlRenderer::Impl::Destroy() {
    windscreens.Destroy();
    const GLuint programs[] = {depth, sky, billboard, sprite};
    for (GLuint p : programs)
        if (p) glDeleteProgram(p);
    depth = sky = billboard = sprite = 0;
    for (SurfaceProgram& p : surfaces) {
        if (p.id) glDeleteProgram(p.id);
        // Resetting the whole entry also clears `failed`, so a later Initialise tries each variant
        // afresh.
        p = SurfaceProgram();
    }
    if (warmUpFbo) glDeleteFramebuffers(1, &warmUpFbo);
    if (warmUpColour) glDeleteRenderbuffers(1, &warmUpColour);
    warmUpFbo = warmUpColour = 0;
    warmUpQueue.clear();
    tier.Withdraw();
    // GL ignores the name 0, so no test is needed when setup stopped before these were made.
    glDeleteVertexArrays(1, &emptyVao);
    glDeleteVertexArrays(1, &billboardVao);
    glDeleteVertexArrays(1, &spriteVao);
    if (loadingVao) glDeleteVertexArrays(1, &loadingVao);
    if (loadingVbo) glDeleteBuffers(1, &loadingVbo);
    loadingVao = loadingVbo = 0;
    stream.Destroy();
    // Size 0 deletes the map and makes no new one; the multisample call below works the same way.
    EnsureShadowMap(0);
    EnsureMsaa(0, 0, 0);
    // The white texture's record belongs to this context; free it now.
    white.SetPixel(0, 0, Color::white);
    if (GpuTexture* t = white.gpuTexture()) {
        GpuResources::Release(t);
        white.SetGpuTexture(nullptr);
    }
    GpuResources::EndContext();
    ready = false;
}

// Replaces the shadow map when the size changes; a size of 0 or less only deletes it. After making
// one it leaves framebuffer 0 bound, so the caller has to bind its own target next.
void GlRenderer::Impl::EnsureShadowMap(int size) {
    if (size == shadowMapSize) return;
    if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
    if (shadowTexture) glDeleteTextures(1, &shadowTexture);
    shadowFbo = shadowTexture = 0;
    shadowMapSize = size;
    if (size <= 0) return;
    glGenTextures(1, &shadowTexture);
    glBindTexture(GL_TEXTURE_2D, shadowTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // Linear filtering with compare mode gives 2x2 PCF in hardware.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A lookup now returns the result of a comparison instead of a depth: 1 where the reference
    // depth is at or before the stored one, 0 behind it.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
    // There is no colour attachment, and GL 3.3 treats the framebuffer as incomplete while its
    // draw or read buffer names one that is missing. The setting belongs to the framebuffer, so
    // once is enough.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("GlRenderer: a " + std::to_string(size) + " shadow map is not supported; shadows off");
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        EnsureShadowMap(0);
        shadowMapSize = -size;  // do not retry every frame
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Keeps the multisampled screen buffers in step with the settings and window size. The request is
// clamped first: 8 samples with a limit of 4 gives 4, and 1 gives 0. With 0, msaaFbo stays 0 and
// drawing goes straight to the window.
void GlRenderer::Impl::EnsureMsaa(int samples, int width, int height) {
    samples = std::min(samples, maxSamples);
    if (samples < 2) samples = 0;
    // Compared after clamping, so a request above the limit does not rebuild the buffers each
    // frame.
    if (samples == msaaSamples && width == msaaWidth && height == msaaHeight) return;
    if (msaaFbo) glDeleteFramebuffers(1, &msaaFbo);
    if (msaaColour) glDeleteRenderbuffers(1, &msaaColour);
    if (msaaDepth) glDeleteRenderbuffers(1, &msaaDepth);
    msaaFbo = msaaColour = msaaDepth = 0;
    // Recorded even if nothing is made below, so the same request returns early next time.
    msaaSamples = samples;
    msaaWidth = width;
    msaaHeight = height;
    if (samples == 0 || width <= 0 || height <= 0) return;
    glGenRenderbuffers(1, &msaaColour);
    glBindRenderbuffer(GL_RENDERBUFFER, msaaColour);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glGenRenderbuffers(1, &msaaDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth);
    // Must use the same sample count as the colour buffer, or the framebuffer is incomplete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    glGenFramebuffers(1, &msaaFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColour);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::Warning("GlRenderer: " + std::to_string(samples) + "x multisampling unavailable; drawing without it");
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // Frees the unusable buffers but keeps the window size on record. With maxSamples at 0
        // below, the next frame's request clamps to 0, matches, and returns at once.
        EnsureMsaa(0, width, height);
        maxSamples = 0;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderer::Impl::BindTarget(RenderTexture* target) {
    if (target) {
        glBindFramebuffer(GL_FRAMEBUFFER, GlResources::Target(*target).fbo);
        // Whatever is drawn next makes the pixels held on the CPU out of date.
        target->cpuPixelsCurrent = false;
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, ScreenFramebuffer());
    }
}

void GlRenderer::BeginFrame(int width, int height) {
    Impl& g = *impl;
    // Reset even when not ready, because RenderView and DrawSprites add to the statistics before
    // they test that.
    frameStats = RenderStats();
    if (!g.ready) return;
    g.screenWidth = width;
    g.screenHeight = height;
    g.stream.BeginFrame();
    g.boundProgram = 0;  // another user of the context may have changed it
    g.screenDepthCleared = true;
    g.EnsureMsaa(QualitySettings::current().msaaSamples, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, g.ScreenFramebuffer());
    glViewport(0, 0, width, height);
    // glClear obeys both the scissor box and the depth mask, so these are opened first; otherwise
    // part of the screen or its depth could keep the last frame's contents.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // From the second frame on, so the first one is presented without delay.
    if (++g.framesBegun > 1 && !g.warmUpQueue.empty()) g.WarmUpOne();
}

// Fills the shadow map with the casters' depth as seen through the sun's matrix. It leaves its own
// framebuffer and viewport set, so RenderView binds the view's target only afterwards.
void GlRenderer::Impl::DrawShadowPass(const fc::RenderView& view, const DrawList& list, RenderStats& stats) {
    EnsureShadowMap(view.shadowResolution);
    if (shadowMapSize <= 0) return;
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, shadowMapSize, shadowMapSize);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    // Both faces: thin planes and open meshes cast too.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth back by an amount that grows with slope, so that lit surfaces do not
    // shadow themselves.
    glPolygonOffset(2.0f, 4.0f);
    glUseProgram(depth);
    boundProgram = depth;
    glUniformMatrix4fv(depthLightViewProjection, 1, GL_FALSE, view.shadowViewProjection.data());
    const auto& casters = list.shadowCasters;
    // Only the matrices are written in this pass; tint and emission keep whatever they held.
    instanceScratch.resize(casters.size());
    for (std::size_t i = 0; i < casters.size(); ++i)
        std::copy_n(casters[i].localToWorld->data(), 16, instanceScratch[i].model);
    UploadInstances();
    for (std::size_t first = 0; first < casters.size();) {
        // A run is a stretch of neighbours matching its first item. If casters 0 to 4 match and 5
        // does not, one call draws 5 instances and the next run starts at instance 5. Unsorted
        // lists still draw correctly, only with more calls.
        std::size_t end = first + 1;
        while (end < casters.size() && SameInstanceRun(casters[first], casters[end])) ++end;
        const int count = static_cast<int>(end - first);
        DrawRun(*casters[first].mesh, casters[first].subMesh, first, count, instanceVbo);
        ++stats.drawCalls;
        // Three indices to a triangle: 300 indices drawn 5 times count as 500.
        stats.shadowTriangles += RangeOf(*casters[first].mesh, casters[first].subMesh).indexCount / 3 * count;
        first = end;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// Binds a surface variant and, the first time it is used for this view, gives
// it the view's matrices, lights, shadow and fog.
void GlRenderer::Impl::UseSurface(SurfaceProgram& p, const fc::RenderView& view) {
    if (boundProgram != p.id) {
        glUseProgram(p.id);
        boundProgram = p.id;
    }
    // The uniforms below belong to the view and not to the item, so a variant used again in the
    // same view costs at most the bind.
    if (p.viewStamp == viewStamp) return;
    p.viewStamp = viewStamp;
    glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, view.viewProjection.data());
    glUniform3f(p.cameraPosition, view.cameraPosition.x, view.cameraPosition.y, view.cameraPosition.z);
    glUniform3f(p.ambient, view.ambient.r, view.ambient.g, view.ambient.b);
    if (view.hasSun) {
        glUniform3f(p.toSun, view.toSun.x, view.toSun.y, view.toSun.z);
        glUniform3f(p.sunColour, view.sunColor.r, view.sunColor.g, view.sunColor.b);
    } else {
        // Black removes the sun's share whatever its direction; the vector is merely kept at unit
        // length.
        glUniform3f(p.toSun, 0.0f, 1.0f, 0.0f);
        glUniform3f(p.sunColour, 0.0f, 0.0f, 0.0f);
    }
    // Room for eight lights, so pointLightCount must not exceed 8. Position and range share four
    // floats, colour takes three, and the unused tail is sent as zeros.
    float positions[4 * 8] = {};
    float colours[3 * 8] = {};
    for (int i = 0; i < view.pointLightCount; ++i) {
        const PointLightData& l = view.pointLights[i];
        positions[i * 4 + 0] = l.position.x;
        positions[i * 4 + 1] = l.position.y;
        positions[i * 4 + 2] = l.position.z;
        positions[i * 4 + 3] = l.range;
        colours[i * 3 + 0] = l.color.r;
        colours[i * 3 + 1] = l.color.g;
        colours[i * 3 + 2] = l.color.b;
    }
    glUniform1i(p.pointCount, view.pointLightCount);
    glUniform4fv(p.pointPositionRange, 8, positions);
    glUniform3fv(p.pointColour, 8, colours);
    // Variants without the shadow matrix skip this block, and with it the division by
    // shadowDepthRange. For example, a bias of 0.05 with texels of 0.02 over a range of 100
    // becomes 0.08 / 100 = 0.0008.
    if (p.shadowMatrix >= 0) {
        glUniformMatrix4fv(p.shadowMatrix, 1, GL_FALSE, view.shadowViewProjection.data());
        glUniform1f(p.shadowStrength, view.shadowStrength);
        glUniform1f(p.shadowTexel, shadowMapSize > 0 ? 1.0f / static_cast<float>(shadowMapSize) : 0.0f);
        // The bias in metres (plus a texel and a half, which a sample can be
        // off by) in depth-buffer units.
        glUniform1f(p.shadowBias, (view.shadowBias + 1.5f * view.shadowTexelSize) / view.shadowDepthRange);
    }
    glUniform3f(p.fogColour, view.fogColor.r, view.fogColor.g, view.fogColor.b);
    glUniform3f(p.fogParams, view.fogDensity, view.fogStart, view.fogEnd);
}

// Draws one list in its given order as instanced runs. All instances are uploaded once and each
// run reads its own slice. Transparent items are tested against depth but do not write it, so they
// cannot hide what is blended after them. Sorting is the list builder's job; the order matters for
// blending.
void GlRenderer::Impl::DrawSurfaces(const fc::RenderView& view, const std::vector<DrawItem>& items, bool transparent,
                                    RenderStats& stats) {
    if (items.empty()) return;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDepthMask(transparent ? GL_FALSE : GL_TRUE);
    if (transparent) glEnable(GL_BLEND);
    else glDisable(GL_BLEND);
    instanceScratch.resize(items.size());
    // Filled per item, since the materials within one run may differ in colour.
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Matrix4x4& world = *items[i].localToWorld;
        InstanceData& d = instanceScratch[i];
        std::copy_n(world.data(), 16, d.model);
        const Material& m = *items[i].material;
        d.tint[0] = m.color.r;
        d.tint[1] = m.color.g;
        d.tint[2] = m.color.b;
        d.tint[3] = m.color.a;
        d.emission[0] = m.emissionColor.r;
        d.emission[1] = m.emissionColor.g;
        d.emission[2] = m.emissionColor.b;
    }
    UploadInstances();
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, view.shadowsEnabled && shadowMapSize > 0 ? shadowTexture : 0);
    // Unit 0 stays active from here on; the main texture bind in the loop relies on it.
    glActiveTexture(GL_TEXTURE0);
    for (std::size_t first = 0; first < items.size();) {
        const DrawItem& item = items[first];
        std::size_t end = first + 1;
        while (end < items.size() && SameInstanceRun(item, items[end])) ++end;
        if (GlWindscreenPass::Handles(item)) {  // drawn by its own pass
            // The skipped items keep their places in the instance buffer, so the offsets of later
            // runs still fit.
            first = end;
            continue;
        }
        const Material& m = *item.material;
        // The first item speaks for the run: its shader kind, textures, UV transform and shadow
        // flag are used for all the instances. Only matrix, tint and emission are read per item.
        unsigned key = VariantFor(m, item.receiveShadows, view);
        if (!item.mesh->colors().empty()) key |= variant::vertexColour;
        // Emission goes per instance: the run needs it if any of its items glows.
        for (std::size_t i = first; i < end && !(key & variant::emission); ++i) {
            const Color& e = items[i].material->emissionColor;
            if (e.r > 0.0f || e.g > 0.0f || e.b > 0.0f) key |= variant::emission;
        }
        SurfaceProgram* program = Surface(key);
        if (!program) {  // failed to build: logged once, skipped
            first = end;
            continue;
        }
        UseSurface(*program, view);
        // Additive keeps the background in full, while the others fade it by one minus alpha: an
        // alpha of 0.25 leaves 75 percent of it.
        if (transparent) glBlendFunc(GL_SRC_ALPHA, m.shader == ShaderKind::Additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        // Sent again for each textured run, because it comes from the material and UseSurface
        // covers only what belongs to the view. Both maps share the one transform.
        if (key & (variant::mainTex | variant::emissionMap)) {
            glUniform4f(program->uvTransform, m.mainTextureScale.x, m.mainTextureScale.y, m.mainTextureOffset.x,
                        m.mainTextureOffset.y);
        }
        if (key & variant::emissionMap) {
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, TextureOrWhite(m.emissionMap.get()));
            glActiveTexture(GL_TEXTURE0);
        }
        if (key & variant::mainTex) glBindTexture(GL_TEXTURE_2D, TextureOrWhite(m.mainTexture.get()));
        const int count = static_cast<int>(end - first);
        DrawRun(*item.mesh, item.subMesh, first, count, instanceVbo);
        ++stats.drawCalls;
        stats.triangles += RangeOf(*item.mesh, item.subMesh).indexCount / 3 * count;
        first = end;
    }
    // Put back on, as a later depth clear would have no effect with writes off.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// After the opaque surfaces, at the far plane: only uncovered pixels are shaded.
void GlRenderer::Impl::DrawSky(const fc::RenderView& view, RenderStats& stats) {
    glUseProgram(sky);
    boundProgram = sky;
    // Takes clip positions back to the world, the reverse of the matrix the other passes send.
    const Matrix4x4 inverse = view.viewProjection.inverse();
    glUniformMatrix4fv(skyInverse, 1, GL_FALSE, inverse.data());
    glUniform3f(skyCamera, view.cameraPosition.x, view.cameraPosition.y, view.cameraPosition.z);
    glUniform3f(skyTop, view.skyTop.r, view.skyTop.g, view.skyTop.b);
    glUniform3f(skyHorizon, view.skyHorizon.r, view.skyHorizon.g, view.skyHorizon.b);
    glUniform3f(skyBottom, view.skyBottom.r, view.skyBottom.g, view.skyBottom.b);
    glEnable(GL_DEPTH_TEST);
    // Cleared depth equals that of the far plane, so a strict less-than test would reject the sky
    // everywhere.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glBindVertexArray(emptyVao);
    // No buffer is attached, so the shader has to derive the three corners from the vertex number.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
    ++stats.drawCalls;
}

// Expands each particle into two camera-facing triangles on the CPU, uploads them together and
// draws them run by run. It tests depth without writing it, so particles go behind solid surfaces
// but do not cut into each other.
void GlRenderer::Impl::DrawBillboards(const fc::RenderView& view, const DrawList& list, RenderStats& stats) {
    if (list.billboards.empty()) return;
    // As large as the list may grow (its capacity), so more particles later cost no allocation.
    if (billboardScratch.capacity() < list.billboards.capacity() * 6)
        billboardScratch.reserve(list.billboards.capacity() * 6);
    billboardScratch.resize(list.billboards.size() * 6);
    for (std::size_t i = 0; i < list.billboards.size(); ++i) {
        const Billboard& b = list.billboards[i];
        const float radians = b.rotation * Mathf::Deg2Rad;
        const float cs = Mathf::Cos(radians), sn = Mathf::Sin(radians);
        // Half-size axes of the quad, turned within the camera plane. At 0 degrees r points right
        // and u up; at 90 degrees r points up and u left.
        const Vector3 r = (view.cameraRight * cs + view.cameraUp * sn) * (b.size * 0.5f);
        const Vector3 u = (view.cameraUp * cs - view.cameraRight * sn) * (b.size * 0.5f);
        const Vector3 corners[4] = {b.position - r - u, b.position - r + u, b.position + r + u, b.position + r - u};
        const float uvs[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        // Two triangles sharing corners 0 and 2. Culling is off in this pass, so their winding
        // does not matter.
        const int order[6] = {0, 1, 2, 0, 2, 3};
        for (int k = 0; k < 6; ++k) {
            BillboardVertex& v = billboardScratch[i * 6 + k];
            const Vector3& p = corners[order[k]];
            v.position[0] = p.x; v.position[1] = p.y; v.position[2] = p.z;
            v.uv[0] = uvs[order[k]][0]; v.uv[1] = uvs[order[k]][1];
            v.colour[0] = b.color.r; v.colour[1] = b.color.g; v.colour[2] = b.color.b; v.colour[3] = b.color.a;
        }
    }
    // The order matters: the vertex array is bound first, Upload leaves its buffer bound, and the
    // pointers then record that buffer in that array.
    glBindVertexArray(billboardVao);
    stream.Upload(billboardScratch.data(), billboardScratch.size() * sizeof(BillboardVertex));
    PointBillboardVertices();
    glUseProgram(billboard);
    boundProgram = billboard;
    glUniformMatrix4fv(billboardViewProjection, 1, GL_FALSE, view.viewProjection.data());
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    for (const BillboardRun& run : list.billboardRuns) {
        glBlendFunc(GL_SRC_ALPHA, run.additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        glUniform1i(billboardUseTexture, run.texture ? 1 : 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, TextureOrWhite(run.texture));
        // Runs count billboards, at six vertices each: first 10 and count 5 draw vertices 60 to
        // 89.
        glDrawArrays(GL_TRIANGLES, run.first * 6, run.count * 6);
        ++stats.drawCalls;
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void GlRenderer::RenderView(const fc::RenderView& view, const DrawList& list) {
    Impl& g = *impl;
    // Comes before the ready test, so it also runs when nothing can be drawn.
    CountView(view, list);
    if (!g.ready) return;
    // Has to come first: it changes framebuffer, viewport and scissor state, and it settles
    // shadowMapSize, which VariantFor reads.
    if (view.shadowsEnabled) g.DrawShadowPass(view, list, frameStats);

    g.BindTarget(view.target);
    glViewport(view.viewportX, view.viewportY, view.viewportWidth, view.viewportHeight);
    // glClear ignores the viewport, so the scissor box is what keeps a view's clear inside its own
    // part of the target.
    glScissor(view.viewportX, view.viewportY, view.viewportWidth, view.viewportHeight);
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    // Makes the uniforms held by every surface program stale, so each is refreshed at its first
    // use in this view.
    ++g.viewStamp;
    // The first view on the screen finds its depth cleared by BeginFrame.
    const bool depthClean = !view.target && g.screenDepthCleared;
    // Whatever the clear flags, this view may write depth, so later views on the screen cannot
    // count on the frame's clear.
    if (!view.target) g.screenDepthCleared = false;
    switch (view.clearFlags) {
        case CameraClearFlags::Skybox:  // the sky follows the opaques
            if (!depthClean) glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::SolidColor: {
            const Color& c = view.backgroundColor;
            glClearColor(c.r, c.g, c.b, c.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        }
        case CameraClearFlags::Depth:
            if (!depthClean) glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Nothing: break;
    }
    g.DrawSurfaces(view, list.opaque, false, frameStats);
    if (view.clearFlags == CameraClearFlags::Skybox) g.DrawSky(view, frameStats);
    // After the sky, so that blending finds it already in the background.
    g.DrawSurfaces(view, list.transparent, true, frameStats);
    frameStats.drawCalls += g.windscreens.Draw(view, list.transparent, static_cast<float>(Time::unscaledTime));
    g.boundProgram = 0;  // the windscreen pass binds its own program
    g.DrawBillboards(view, list, frameStats);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
}

// Draws a sprite batch over a whole target, or the screen when target is null, in batch order and
// without depth. Nothing is drawn for an empty batch or size, though spriteDrawCalls is still
// counted; drawCalls counts only calls really issued.
void GlRenderer::DrawSprites(const SpriteBatch& batch, RenderTexture* target, int width, int height) {
    Impl& g = *impl;
    frameStats.spriteDrawCalls += batch.drawCallCount();
    if (!g.ready || batch.empty() || width <= 0 || height <= 0) return;
    g.BindTarget(target);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha gets its own factors so that it builds up correctly in a render target. A sprite of
    // alpha 0.5 over an empty one leaves 0.5 * 1 + 0 * 0.5 = 0.5; the colour factors would give
    // 0.25.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(g.sprite);
    g.boundProgram = g.sprite;
    glUniform2f(g.spriteTargetSize, static_cast<float>(width), static_cast<float>(height));
    glBindVertexArray(g.spriteVao);
    const auto verts = batch.vertices();
    g.stream.Upload(verts.data(), verts.size() * sizeof(UiVertex));
    PointUiVertices();
    glActiveTexture(GL_TEXTURE0);
    for (const SpriteBatch::Batch& run : batch.batches()) {
        if (run.clipped) {
            const Rect& c = run.clipRect;
            glEnable(GL_SCISSOR_TEST);
            // Rounded to whole pixels, with negative sizes raised to 0 because glScissor rejects
            // them with an error.
            glScissor(Mathf::RoundToInt(c.x), Mathf::RoundToInt(c.y), Mathf::Max(0, Mathf::RoundToInt(c.width)),
                      Mathf::Max(0, Mathf::RoundToInt(c.height)));
        } else {
            // Needed per run, as the one before may have been clipped.
            glDisable(GL_SCISSOR_TEST);
        }
        glBindTexture(GL_TEXTURE_2D, g.TextureOrWhite(run.texture));
        glDrawArrays(GL_TRIANGLES, run.firstVertex, run.vertexCount);
        ++frameStats.drawCalls;
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

// Copies a target's pixels into its texture's CPU storage, waiting for pending drawing to finish.
// It ends with the screen framebuffer bound again.
bool GlRenderer::ReadBack(const RenderTexture& target) {
    Impl& g = *impl;
    if (!g.ready) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, GlResources::Target(target).fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL rows run bottom-up, as Texture2D's do.
    auto& colour = const_cast<Texture2D&>(target.texture());
    // Four bytes per pixel: a 256 by 128 target writes 131072 bytes, which rawData must already
    // have room for.
    glReadPixels(0, 0, target.width(), target.height(), GL_RGBA, GL_UNSIGNED_BYTE, colour.rawData().data());
    glBindFramebuffer(GL_FRAMEBUFFER, g.ScreenFramebuffer());
    // GL keeps an error until it is fetched, so one flagged before this call also gives false.
    return glGetError() == GL_NO_ERROR;
}

namespace {
constexpr int spinnerDots = 12;
// One quad for the picture and twelve for the dots: 6 * 13 = 78 vertices.
constexpr int loadingVertices = 6 * (1 + spinnerDots);
}  // namespace

// Does the texture lookups and object creation ahead of time, so that DrawLoadingFrame only uses
// names fixed here. Call it first, and start the animation only if it returns true.
bool GlRenderer::PrepareLoadingAnimation(const RenderTexture& picture) {
    Impl& g = *impl;
    if (!g.ready) return false;
    g.loadingPicture = GlResources::Texture(picture.texture());
    g.loadingWhite = g.TextureOrWhite(nullptr);
    g.boundProgram = 0;  // the animation binds its own; the cache is not to be trusted after it
    // Made once and kept until Destroy. Vertex arrays are not shared between contexts, so the
    // animation's thread has to draw with this same context current.
    if (!g.loadingVao) {
        glGenVertexArrays(1, &g.loadingVao);
        glGenBuffers(1, &g.loadingVbo);
        glBindVertexArray(g.loadingVao);
        glBindBuffer(GL_ARRAY_BUFFER, g.loadingVbo);
        // The size never changes, so the pointers recorded below stay valid and each animation
        // frame only replaces the contents.
        glBufferData(GL_ARRAY_BUFFER, loadingVertices * sizeof(UiVertex), nullptr, GL_STREAM_DRAW);
        PointUiVertices();
        glBindVertexArray(0);
    }
    glFinish();  // the picture is complete before another thread samples it
    return g.loadingPicture != 0;
}

// The picture over the whole window and a ring of dots turning at its lower
// right, brightest at the head. Runs on the loading animation's thread.
void GlRenderer::DrawLoadingFrame(float seconds, int width, int height) {
    Impl& g = *impl;
    std::array<UiVertex, loadingVertices> v{};
    // `at` counts quads, so 3 fills vertices 18 to 23. y runs upwards, matching the picture's
    // bottom-up rows.
    auto quad = [&v](int at, float x0, float y0, float x1, float y1, const Color& c) {
        const UiVertex bl{{x0, y0}, {0, 0}, c}, tl{{x0, y1}, {0, 1}, c}, tr{{x1, y1}, {1, 1}, c}, br{{x1, y0}, {1, 0}, c};
        const UiVertex corners[6] = {bl, tl, tr, bl, tr, br};
        for (int k = 0; k < 6; ++k) v[std::size_t(at * 6 + k)] = corners[k];
    };
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    quad(0, 0, 0, w, h, Color::white);
    // Sizes follow the window's height: 1080 gives 6 pixels, while 720 and anything lower gives 4.
    const float unit = std::max(4.0f, h / 180.0f);
    // At 1920 by 1080 the ring's centre is (1848, 72), measured from the bottom left.
    const Vector2 centre(w - 12.0f * unit, 12.0f * unit);
    const float head = seconds * 1.5f * spinnerDots;  // one and a half turns a second
    for (int i = 0; i < spinnerDots; ++i) {
        // Starts at the top and goes clockwise, as sine drives x and cosine y; dot 3 is at the
        // right.
        const float angle = 2.0f * Mathf::PI * static_cast<float>(i) / spinnerDots;
        const Vector2 p = centre + Vector2(Mathf::Sin(angle), Mathf::Cos(angle)) * (5.0f * unit);
        // How many dots this one trails the head. With the head at 2, dot 5 gives -3, and since
        // fmod keeps the sign, 12 is added to make 9. Its glow is then 0.25 and its alpha 0.4375.
        float behind = std::fmod(head - static_cast<float>(i), static_cast<float>(spinnerDots));
        if (behind < 0.0f) behind += spinnerDots;
        const float glow = 1.0f - behind / spinnerDots;
        quad(1 + i, p.x - unit, p.y - unit, p.x + unit, p.y + unit, Color(1.0f, 0.92f, 0.7f, 0.25f + 0.75f * glow));
    }
    // Straight to the window, bypassing the multisampled buffer, so EndFrame is not needed to show
    // it.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // boundProgram is left alone, as it belongs to the frame's drawing; PrepareLoadingAnimation
    // and BeginFrame set it to 0 for this reason.
    glUseProgram(g.sprite);
    glUniform2f(g.spriteTargetSize, w, h);
    glBindVertexArray(g.loadingVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.loadingVbo);
    glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(v), v.data());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, g.loadingPicture);
    // Picture and dots need different textures, hence two calls: vertices 0 to 5, then 6 to 77.
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glBindTexture(GL_TEXTURE_2D, g.loadingWhite);
    glDrawArrays(GL_TRIANGLES, 6, 6 * spinnerDots);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

// Resolves the multisampled screen into the window. Without msaaFbo the frame was drawn there
// directly and nothing is left to do.
void GlRenderer::EndFrame() {
    Impl& g = *impl;
    if (!g.ready || !g.msaaFbo) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, g.msaaFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Source and destination have equal sizes because GL cannot scale while resolving samples. The
    // blit also obeys the scissor test, which RenderView and DrawSprites leave off.
    glBlitFramebuffer(0, 0, g.msaaWidth, g.msaaHeight, 0, 0, g.msaaWidth, g.msaaHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace fc
