#include "engine/render/GlRenderer.h"

#include "engine/core/Time.h"
#include "engine/platform/Log.h"
#include "engine/platform/QualitySettings.h"
#include "engine/render/GlResources.h"
#include "engine/render/GlShaderSources.h"
#include "engine/render/GlWindscreenPass.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SpriteBatch.h"
#include "engine/render/Texture2D.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace fc {
namespace {

GLuint Compile(GLenum stage, const char* source, const char* label) {
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[1024] = {};
        glGetShaderInfoLog(shader, sizeof info, nullptr, info);
        Log::Error(std::string("GlRenderer: shader '") + label + "' does not compile: " + info);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint Link(const char* vertex, const char* fragment, const char* label) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertex, label);
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, label);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char info[1024] = {};
        glGetProgramInfoLog(program, sizeof info, nullptr, info);
        Log::Error(std::string("GlRenderer: program '") + label + "' does not link: " + info);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// The cofactor matrix of the upper 3x3: the inverse transpose times the
// determinant. Normals are renormalised in the shader, so only the sign of
// the determinant matters (mirrored objects).
void NormalMatrix(const Matrix4x4& m, float* out) {
    const float a = m(0, 0), b = m(0, 1), c = m(0, 2);
    const float d = m(1, 0), e = m(1, 1), f = m(1, 2);
    const float g = m(2, 0), h = m(2, 1), i = m(2, 2);
    const float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    const float s = det < 0.0f ? -1.0f : 1.0f;
    // Column-major, column k = (C0k, C1k, C2k) of the cofactor matrix C.
    const float cof[9] = {e * i - f * h, c * h - b * i, b * f - c * e, f * g - d * i, a * i - c * g,
                        c * d - a * f, d * h - e * g, b * g - a * h, a * e - b * d};
    for (int k = 0; k < 9; ++k) out[k] = s * cof[k];
}

// What the instanced attributes 4..10 read per drawn object.
struct InstanceData {
    float model[16];
    float normal[9];
};

// Points attributes 4..10 of the bound vertex array at `first` in the bound
// instance buffer (GL 3.3 has no base-instance draws).
void BindInstanceAttributes(std::size_t first) {
    const GLsizei stride = sizeof(InstanceData);
    const std::size_t base = first * sizeof(InstanceData);
    for (int column = 0; column < 4; ++column) {
        const GLuint location = 4 + column;
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(InstanceData, model) + column * 4 * sizeof(float)));
        glVertexAttribDivisor(location, 1);
    }
    for (int column = 0; column < 3; ++column) {
        const GLuint location = 8 + column;
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(InstanceData, normal) + column * 3 * sizeof(float)));
        glVertexAttribDivisor(location, 1);
    }
}

Mesh::SubMesh RangeOf(const Mesh& mesh, int subMesh) {
    return mesh.subMeshCount() > 0 ? mesh.GetSubMesh(subMesh)
                                   : Mesh::SubMesh{0, static_cast<int>(mesh.triangles().size())};
}

void DrawRun(const Mesh& mesh, int subMesh, std::size_t first, int count, GLuint instances) {
    // Fetch first: an upload binds the mesh's own buffers.
    const GLuint vao = GlResources::Mesh(mesh).vao;
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, instances);
    BindInstanceAttributes(first);
    const Mesh::SubMesh sm = RangeOf(mesh, subMesh);
    glDrawElementsInstanced(GL_TRIANGLES, sm.indexCount, GL_UNSIGNED_INT,
                            reinterpret_cast<void*>(static_cast<std::uintptr_t>(sm.indexStart) * sizeof(int)), count);
}

struct SurfaceUniforms {
    GLint viewProjection, shadowMatrix, uvTransform;
    GLint mainTex, emissionMap, shadowMap, colour, emission, lit, receiveShadows;
    GLint ambient, toSun, sunColour, shadows, shadowStrength, shadowTexel, shadowBias;
    GLint pointCount, pointPositionRange, pointColour, cameraPosition, fogMode, fogColour, fogParams;
};

struct BillboardVertex {
    float position[3];
    float uv[2];
    float colour[4];
};

}  // namespace

struct GlRenderer::Impl {
    bool ready = false;
    GLuint surface = 0, depth = 0, sky = 0, billboard = 0, sprite = 0;
    SurfaceUniforms su{};
    GLint depthLightViewProjection = -1;
    GLuint instanceVbo = 0;
    std::vector<InstanceData> instanceScratch;
    GLint skyInverse = -1, skyCamera = -1, skyTop = -1, skyHorizon = -1, skyBottom = -1;
    GLint billboardViewProjection = -1, billboardTexture = -1, billboardUseTexture = -1;
    GLint spriteTargetSize = -1, spriteTexture = -1;
    GLuint emptyVao = 0;
    GLuint billboardVao = 0, billboardVbo = 0;
    GLuint spriteVao = 0, spriteVbo = 0;
    Texture2D white{1, 1, TextureFormat::RGBA8};

    GLuint shadowFbo = 0, shadowTexture = 0;
    int shadowMapSize = 0;

    GLuint msaaFbo = 0, msaaColour = 0, msaaDepth = 0;
    int msaaSamples = 0, msaaWidth = 0, msaaHeight = 0;
    int maxSamples = 0;
    int screenWidth = 0, screenHeight = 0;

    std::vector<BillboardVertex> billboardScratch;
    GlWindscreenPass windscreens;

    GLuint ScreenFramebuffer() const { return msaaFbo; }
    GLuint TextureOrWhite(const Texture2D* t) {
        const GLuint id = t ? GlResources::Texture(*t) : 0;
        return id ? id : GlResources::Texture(white);
    }
    void EnsureShadowMap(int size);
    void EnsureMsaa(int samples, int width, int height);
    void BindTarget(RenderTexture* target);
    void DrawShadowPass(const fc::RenderView& view, const DrawList& list, RenderStats& stats);
    void SetViewUniforms(const fc::RenderView& view);
    void DrawSurfaces(const std::vector<DrawItem>& items, bool transparent, RenderStats& stats);
    void DrawSky(const fc::RenderView& view, RenderStats& stats);
    void DrawBillboards(const fc::RenderView& view, const DrawList& list, RenderStats& stats);
    void UploadInstances();
    void Destroy();
};

void GlRenderer::Impl::UploadInstances() {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    const GLsizeiptr bytes = static_cast<GLsizeiptr>(instanceScratch.size() * sizeof(InstanceData));
    // Orphan then fill: the driver need not wait for the previous pass's draws.
    glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, instanceScratch.data());
}

GlRenderer::GlRenderer() : impl(std::make_unique<Impl>()) {
    impl->white.SetPixel(0, 0, Color::white);
    impl->white.Apply();
}

GlRenderer::~GlRenderer() {
    if (impl->ready) impl->Destroy();
}

bool GlRenderer::Initialise() {
    Impl& g = *impl;
    if (epoxy_gl_version() < 33) {
        Log::Error("GlRenderer: OpenGL 3.3 is needed, the context offers " + std::to_string(epoxy_gl_version() / 10) +
                   "." + std::to_string(epoxy_gl_version() % 10));
        return false;
    }
    GpuResources::BeginContext();
    g.surface = Link(GlShaderSources::surfaceVertex, GlShaderSources::surfaceFragment, "surface");
    g.depth = Link(GlShaderSources::depthVertex, GlShaderSources::depthFragment, "depth");
    g.sky = Link(GlShaderSources::skyVertex, GlShaderSources::skyFragment, "sky");
    g.billboard = Link(GlShaderSources::billboardVertex, GlShaderSources::billboardFragment, "billboard");
    g.sprite = Link(GlShaderSources::spriteVertex, GlShaderSources::spriteFragment, "sprite");
    g.ready = true;  // from here on Destroy() frees whatever was made
    g.windscreens.Initialise();  // without it windscreens are simply not drawn
    if (!g.surface || !g.depth || !g.sky || !g.billboard || !g.sprite) {
        g.Destroy();
        return false;
    }
    const GLuint s = g.surface;
    SurfaceUniforms& u = g.su;
    u.viewProjection = glGetUniformLocation(s, "uViewProjection");
    u.shadowMatrix = glGetUniformLocation(s, "uShadowMatrix");
    u.uvTransform = glGetUniformLocation(s, "uUvTransform");
    u.mainTex = glGetUniformLocation(s, "uMainTex");
    u.emissionMap = glGetUniformLocation(s, "uEmissionMap");
    u.shadowMap = glGetUniformLocation(s, "uShadowMap");
    u.colour = glGetUniformLocation(s, "uColour");
    u.emission = glGetUniformLocation(s, "uEmission");
    u.lit = glGetUniformLocation(s, "uLit");
    u.receiveShadows = glGetUniformLocation(s, "uReceiveShadows");
    u.ambient = glGetUniformLocation(s, "uAmbient");
    u.toSun = glGetUniformLocation(s, "uToSun");
    u.sunColour = glGetUniformLocation(s, "uSunColour");
    u.shadows = glGetUniformLocation(s, "uShadows");
    u.shadowStrength = glGetUniformLocation(s, "uShadowStrength");
    u.shadowTexel = glGetUniformLocation(s, "uShadowTexel");
    u.shadowBias = glGetUniformLocation(s, "uShadowBias");
    u.pointCount = glGetUniformLocation(s, "uPointCount");
    u.pointPositionRange = glGetUniformLocation(s, "uPointPositionRange");
    u.pointColour = glGetUniformLocation(s, "uPointColour");
    u.cameraPosition = glGetUniformLocation(s, "uCameraPosition");
    u.fogMode = glGetUniformLocation(s, "uFogMode");
    u.fogColour = glGetUniformLocation(s, "uFogColour");
    u.fogParams = glGetUniformLocation(s, "uFogParams");
    glUseProgram(s);
    glUniform1i(u.mainTex, 0);
    glUniform1i(u.emissionMap, 1);
    glUniform1i(u.shadowMap, 2);

    g.depthLightViewProjection = glGetUniformLocation(g.depth, "uLightViewProjection");
    glGenBuffers(1, &g.instanceVbo);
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
    glUseProgram(g.billboard);
    glUniform1i(g.billboardTexture, 0);
    glUseProgram(g.sprite);
    glUniform1i(g.spriteTexture, 0);
    glUseProgram(0);

    glGenVertexArrays(1, &g.emptyVao);
    glGenVertexArrays(1, &g.billboardVao);
    glGenBuffers(1, &g.billboardVbo);
    glBindVertexArray(g.billboardVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.billboardVbo);
    const GLsizei bStride = sizeof(BillboardVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, bStride, reinterpret_cast<void*>(offsetof(BillboardVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, bStride, reinterpret_cast<void*>(offsetof(BillboardVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, bStride, reinterpret_cast<void*>(offsetof(BillboardVertex, colour)));

    glGenVertexArrays(1, &g.spriteVao);
    glGenBuffers(1, &g.spriteVbo);
    glBindVertexArray(g.spriteVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.spriteVbo);
    const GLsizei sStride = sizeof(UiVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sStride, reinterpret_cast<void*>(offsetof(UiVertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sStride, reinterpret_cast<void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sStride, reinterpret_cast<void*>(offsetof(UiVertex, color)));
    glBindVertexArray(0);

    glGetIntegerv(GL_MAX_SAMPLES, &g.maxSamples);
    // Front faces wind clockwise on screen (see Mesh.h).
    glFrontFace(GL_CW);
    if (glGetError() != GL_NO_ERROR) {
        Log::Error("GlRenderer: the context reported an error while setting up");
        g.Destroy();
        return false;
    }
    Log::Info("GlRenderer: " + contextDescription());
    return true;
}

std::string GlRenderer::contextDescription() const {
    auto text = [](GLenum name) {
        const GLubyte* s = glGetString(name);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return text(GL_VENDOR) + " / " + text(GL_RENDERER) + " / " + text(GL_VERSION);
}

int GlRenderer::msaaSamplesInUse() const { return impl->msaaSamples; }

void GlRenderer::Impl::Destroy() {
    windscreens.Destroy();
    const GLuint programs[] = {surface, depth, sky, billboard, sprite};
    for (GLuint p : programs)
        if (p) glDeleteProgram(p);
    surface = depth = sky = billboard = sprite = 0;
    glDeleteVertexArrays(1, &emptyVao);
    glDeleteVertexArrays(1, &billboardVao);
    glDeleteBuffers(1, &billboardVbo);
    glDeleteVertexArrays(1, &spriteVao);
    glDeleteBuffers(1, &spriteVbo);
    glDeleteBuffers(1, &instanceVbo);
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
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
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

void GlRenderer::Impl::EnsureMsaa(int samples, int width, int height) {
    samples = std::min(samples, maxSamples);
    if (samples < 2) samples = 0;
    if (samples == msaaSamples && width == msaaWidth && height == msaaHeight) return;
    if (msaaFbo) glDeleteFramebuffers(1, &msaaFbo);
    if (msaaColour) glDeleteRenderbuffers(1, &msaaColour);
    if (msaaDepth) glDeleteRenderbuffers(1, &msaaDepth);
    msaaFbo = msaaColour = msaaDepth = 0;
    msaaSamples = samples;
    msaaWidth = width;
    msaaHeight = height;
    if (samples == 0 || width <= 0 || height <= 0) return;
    glGenRenderbuffers(1, &msaaColour);
    glBindRenderbuffer(GL_RENDERBUFFER, msaaColour);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glGenRenderbuffers(1, &msaaDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    glGenFramebuffers(1, &msaaFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColour);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::Warning("GlRenderer: " + std::to_string(samples) + "x multisampling unavailable; drawing without it");
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        EnsureMsaa(0, width, height);
        maxSamples = 0;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderer::Impl::BindTarget(RenderTexture* target) {
    if (target) {
        glBindFramebuffer(GL_FRAMEBUFFER, GlResources::Target(*target).fbo);
        target->cpuPixelsCurrent = false;
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, ScreenFramebuffer());
    }
}

void GlRenderer::BeginFrame(int width, int height) {
    Impl& g = *impl;
    frameStats = RenderStats();
    if (!g.ready) return;
    g.screenWidth = width;
    g.screenHeight = height;
    g.EnsureMsaa(QualitySettings::current().msaaSamples, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, g.ScreenFramebuffer());
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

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
    glPolygonOffset(2.0f, 4.0f);
    glUseProgram(depth);
    glUniformMatrix4fv(depthLightViewProjection, 1, GL_FALSE, view.shadowViewProjection.data());
    const auto& casters = list.shadowCasters;
    instanceScratch.resize(casters.size());
    for (std::size_t i = 0; i < casters.size(); ++i)
        std::copy_n(casters[i].localToWorld->data(), 16, instanceScratch[i].model);
    UploadInstances();
    for (std::size_t first = 0; first < casters.size();) {
        std::size_t end = first + 1;
        while (end < casters.size() && SameInstanceRun(casters[first], casters[end])) ++end;
        DrawRun(*casters[first].mesh, casters[first].subMesh, first, static_cast<int>(end - first), instanceVbo);
        ++stats.drawCalls;
        first = end;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void GlRenderer::Impl::SetViewUniforms(const fc::RenderView& view) {
    const SurfaceUniforms& u = su;
    glUseProgram(surface);
    glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, view.viewProjection.data());
    glUniform3f(u.cameraPosition, view.cameraPosition.x, view.cameraPosition.y, view.cameraPosition.z);
    glUniform3f(u.ambient, view.ambient.r, view.ambient.g, view.ambient.b);
    if (view.hasSun) {
        glUniform3f(u.toSun, view.toSun.x, view.toSun.y, view.toSun.z);
        glUniform3f(u.sunColour, view.sunColor.r, view.sunColor.g, view.sunColor.b);
    } else {
        glUniform3f(u.toSun, 0.0f, 1.0f, 0.0f);
        glUniform3f(u.sunColour, 0.0f, 0.0f, 0.0f);
    }
    float positions[4 * 8] = {};
    float colours[3 * 8] = {};
    for (int i = 0; i < view.pointLightCount; ++i) {
        const PointLightData& p = view.pointLights[i];
        positions[i * 4 + 0] = p.position.x;
        positions[i * 4 + 1] = p.position.y;
        positions[i * 4 + 2] = p.position.z;
        positions[i * 4 + 3] = p.range;
        colours[i * 3 + 0] = p.color.r;
        colours[i * 3 + 1] = p.color.g;
        colours[i * 3 + 2] = p.color.b;
    }
    glUniform1i(u.pointCount, view.pointLightCount);
    glUniform4fv(u.pointPositionRange, 8, positions);
    glUniform3fv(u.pointColour, 8, colours);

    const bool shadows = view.shadowsEnabled && shadowMapSize > 0;
    glUniform1i(u.shadows, shadows ? 1 : 0);
    if (shadows) {
        glUniformMatrix4fv(u.shadowMatrix, 1, GL_FALSE, view.shadowViewProjection.data());
        glUniform1f(u.shadowStrength, view.shadowStrength);
        glUniform1f(u.shadowTexel, 1.0f / static_cast<float>(shadowMapSize));
        // The bias in metres (plus a texel and a half, which a sample can be
        // off by) in depth-buffer units.
        glUniform1f(u.shadowBias, (view.shadowBias + 1.5f * view.shadowTexelSize) / view.shadowDepthRange);
    } else {
        glUniformMatrix4fv(u.shadowMatrix, 1, GL_FALSE, Matrix4x4::identity.data());
    }
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, shadows ? shadowTexture : 0);
    glActiveTexture(GL_TEXTURE0);

    int fogMode = 0;
    if (view.fog) fogMode = view.fogMode == FogMode::Linear ? 1 : (view.fogMode == FogMode::Exponential ? 2 : 3);
    glUniform1i(u.fogMode, fogMode);
    glUniform3f(u.fogColour, view.fogColor.r, view.fogColor.g, view.fogColor.b);
    glUniform3f(u.fogParams, view.fogDensity, view.fogStart, view.fogEnd);
}

void GlRenderer::Impl::DrawSurfaces(const std::vector<DrawItem>& items, bool transparent, RenderStats& stats) {
    if (items.empty()) return;
    const SurfaceUniforms& u = su;
    glUseProgram(surface);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDepthMask(transparent ? GL_FALSE : GL_TRUE);
    if (transparent) glEnable(GL_BLEND);
    else glDisable(GL_BLEND);
    instanceScratch.resize(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Matrix4x4& world = *items[i].localToWorld;
        std::copy_n(world.data(), 16, instanceScratch[i].model);
        NormalMatrix(world, instanceScratch[i].normal);
    }
    UploadInstances();
    const Material* boundMaterial = nullptr;
    int receive = -1;
    for (std::size_t first = 0; first < items.size();) {
        const DrawItem& item = items[first];
        std::size_t end = first + 1;
        while (end < items.size() && SameInstanceRun(item, items[end])) ++end;
        if (GlWindscreenPass::Handles(item)) {  // drawn by its own pass
            first = end;
            continue;
        }
        const Material& m = *item.material;
        if (&m != boundMaterial) {
            boundMaterial = &m;
            const bool additive = m.shader == ShaderKind::Additive;
            if (transparent) glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
            glUniform1i(u.lit, m.shader == ShaderKind::Lit || m.shader == ShaderKind::Transparent ||
                                       m.shader == ShaderKind::Windscreen ? 1 : 0);
            glUniform4f(u.colour, m.color.r, m.color.g, m.color.b, m.color.a);
            glUniform3f(u.emission, m.emissionColor.r, m.emissionColor.g, m.emissionColor.b);
            glUniform4f(u.uvTransform, m.mainTextureScale.x, m.mainTextureScale.y, m.mainTextureOffset.x,
                        m.mainTextureOffset.y);
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, TextureOrWhite(m.emissionMap.get()));
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, TextureOrWhite(m.mainTexture.get()));
        }
        if (receive != (item.receiveShadows ? 1 : 0)) {
            receive = item.receiveShadows ? 1 : 0;
            glUniform1i(u.receiveShadows, receive);
        }
        const int count = static_cast<int>(end - first);
        DrawRun(*item.mesh, item.subMesh, first, count, instanceVbo);
        ++stats.drawCalls;
        stats.triangles += RangeOf(*item.mesh, item.subMesh).indexCount / 3 * count;
        first = end;
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void GlRenderer::Impl::DrawSky(const fc::RenderView& view, RenderStats& stats) {
    glUseProgram(sky);
    const Matrix4x4 inverse = view.viewProjection.inverse();
    glUniformMatrix4fv(skyInverse, 1, GL_FALSE, inverse.data());
    glUniform3f(skyCamera, view.cameraPosition.x, view.cameraPosition.y, view.cameraPosition.z);
    glUniform3f(skyTop, view.skyTop.r, view.skyTop.g, view.skyTop.b);
    glUniform3f(skyHorizon, view.skyHorizon.r, view.skyHorizon.g, view.skyHorizon.b);
    glUniform3f(skyBottom, view.skyBottom.r, view.skyBottom.g, view.skyBottom.b);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
    ++stats.drawCalls;
}

void GlRenderer::Impl::DrawBillboards(const fc::RenderView& view, const DrawList& list, RenderStats& stats) {
    if (list.billboards.empty()) return;
    billboardScratch.resize(list.billboards.size() * 6);
    for (std::size_t i = 0; i < list.billboards.size(); ++i) {
        const Billboard& b = list.billboards[i];
        const float radians = b.rotation * Mathf::Deg2Rad;
        const float cs = Mathf::Cos(radians), sn = Mathf::Sin(radians);
        const Vector3 r = (view.cameraRight * cs + view.cameraUp * sn) * (b.size * 0.5f);
        const Vector3 u = (view.cameraUp * cs - view.cameraRight * sn) * (b.size * 0.5f);
        const Vector3 corners[4] = {b.position - r - u, b.position - r + u, b.position + r + u, b.position + r - u};
        const float uvs[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        const int order[6] = {0, 1, 2, 0, 2, 3};
        for (int k = 0; k < 6; ++k) {
            BillboardVertex& v = billboardScratch[i * 6 + k];
            const Vector3& p = corners[order[k]];
            v.position[0] = p.x; v.position[1] = p.y; v.position[2] = p.z;
            v.uv[0] = uvs[order[k]][0]; v.uv[1] = uvs[order[k]][1];
            v.colour[0] = b.color.r; v.colour[1] = b.color.g; v.colour[2] = b.color.b; v.colour[3] = b.color.a;
        }
    }
    glBindVertexArray(billboardVao);
    glBindBuffer(GL_ARRAY_BUFFER, billboardVbo);
    // Orphan then fill: the driver need not wait for last frame's draws.
    const GLsizeiptr bytes = static_cast<GLsizeiptr>(billboardScratch.size() * sizeof(BillboardVertex));
    glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, billboardScratch.data());
    glUseProgram(billboard);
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
        glDrawArrays(GL_TRIANGLES, run.first * 6, run.count * 6);
        ++stats.drawCalls;
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void GlRenderer::RenderView(const fc::RenderView& view, const DrawList& list) {
    Impl& g = *impl;
    CountView(view, list);
    if (!g.ready) return;
    if (view.shadowsEnabled) g.DrawShadowPass(view, list, frameStats);

    g.BindTarget(view.target);
    glViewport(view.viewportX, view.viewportY, view.viewportWidth, view.viewportHeight);
    glScissor(view.viewportX, view.viewportY, view.viewportWidth, view.viewportHeight);
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    switch (view.clearFlags) {
        case CameraClearFlags::Skybox:
            glClear(GL_DEPTH_BUFFER_BIT);
            g.DrawSky(view, frameStats);
            break;
        case CameraClearFlags::SolidColor: {
            const Color& c = view.backgroundColor;
            glClearColor(c.r, c.g, c.b, c.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        }
        case CameraClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
        case CameraClearFlags::Nothing: break;
    }
    g.SetViewUniforms(view);
    g.DrawSurfaces(list.opaque, false, frameStats);
    g.DrawSurfaces(list.transparent, true, frameStats);
    frameStats.drawCalls += g.windscreens.Draw(view, list.transparent, static_cast<float>(Time::unscaledTime));
    g.DrawBillboards(view, list, frameStats);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
}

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
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(g.sprite);
    glUniform2f(g.spriteTargetSize, static_cast<float>(width), static_cast<float>(height));
    glBindVertexArray(g.spriteVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.spriteVbo);
    const auto verts = batch.vertices();
    const GLsizeiptr bytes = static_cast<GLsizeiptr>(verts.size() * sizeof(UiVertex));
    glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, verts.data());
    glActiveTexture(GL_TEXTURE0);
    for (const SpriteBatch::Batch& run : batch.batches()) {
        if (run.clipped) {
            const Rect& c = run.clipRect;
            glEnable(GL_SCISSOR_TEST);
            glScissor(Mathf::RoundToInt(c.x), Mathf::RoundToInt(c.y), Mathf::Max(0, Mathf::RoundToInt(c.width)),
                      Mathf::Max(0, Mathf::RoundToInt(c.height)));
        } else {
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

bool GlRenderer::ReadBack(const RenderTexture& target) {
    Impl& g = *impl;
    if (!g.ready) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, GlResources::Target(target).fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL rows run bottom-up, as Texture2D's do.
    auto& colour = const_cast<Texture2D&>(target.texture());
    glReadPixels(0, 0, target.width(), target.height(), GL_RGBA, GL_UNSIGNED_BYTE, colour.rawData().data());
    glBindFramebuffer(GL_FRAMEBUFFER, g.ScreenFramebuffer());
    return glGetError() == GL_NO_ERROR;
}

void GlRenderer::EndFrame() {
    Impl& g = *impl;
    if (!g.ready || !g.msaaFbo) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, g.msaaFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, g.msaaWidth, g.msaaHeight, 0, 0, g.msaaWidth, g.msaaHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace fc
