// A benchmark may use the backends directly: this is the bare-library side of
// RenderBench's comparison (see BareGlReference.h).
#include "bench/BareGlReference.h"

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture2D.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace fc {
namespace {

// ---- shaders: the same lighting, fog and shadow maths as ours, one program per feature set ----

constexpr const char* lighting = R"(
uniform vec3 uAmbient;
uniform vec3 uToSun;
uniform vec3 uSunColour;
uniform int uPointCount;
uniform vec4 uPointPositionRange[8];
uniform vec3 uPointColour[8];
vec3 PointLights(vec3 world, vec3 n) {
    vec3 light = vec3(0.0);
    for (int i = 0; i < uPointCount; ++i) {
        vec3 d = uPointPositionRange[i].xyz - world;
        float dist = length(d);
        float fall = clamp(1.0 - dist / uPointPositionRange[i].w, 0.0, 1.0);
        light += uPointColour[i] * max(dot(n, d / max(dist, 1e-4)), 0.0) * fall * fall;
    }
    return light;
}
)";

// Has no #version line because Build puts one in front, together with the defines and the lighting
// chunk. The mat4 at location 2 takes locations 2 to 5, one per column, which is why the colour
// sits at 6. With PER_VERTEX the sun term stays apart from the other light, so that the fragment
// stage can still shadow the sun alone.
constexpr const char* surfaceVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 aModel;
layout(location = 6) in vec4 aColour;
uniform mat4 uViewProjection;
uniform mat4 uShadowMatrix;
uniform vec3 uCameraPosition;
out vec4 vColour;
out float vFogDistance;
out vec4 vShadow;
#ifdef PER_VERTEX
out vec3 vLight;
out vec3 vSun;
out float vFacing;
#else
out vec3 vWorld;
out vec3 vNormal;
#endif
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vColour = aColour;
    vFogDistance = length(world.xyz - uCameraPosition);
    vShadow = uShadowMatrix * world;
    // Uniform scale in the bench scene: the model matrix turns normals right.
    vec3 n = normalize(mat3(aModel) * aNormal);
#ifdef PER_VERTEX
    vFacing = max(dot(n, uToSun), 0.0);
    vSun = uSunColour * vFacing;
    vLight = uAmbient + PointLights(world.xyz, n);
#else
    vWorld = world.xyz;
    vNormal = n;
#endif
    gl_Position = uViewProjection * world;
}
)";

// SunShadow averages four taps set 0.75 texel from the centre. With two of the four lit and a
// strength of 0.6 the result is mix(1, 0.5, 0.6) = 0.7. The bias grows from one to three times
// uShadowBias as the surface turns away from the sun, and points outside the map count as lit. Fog
// keeps exp(-k * k) of the surface colour, about 37% at k = 1.
constexpr const char* surfaceFragment = R"(
in vec4 vColour;
in float vFogDistance;
in vec4 vShadow;
uniform vec3 uFogColour;
uniform float uFogDensity;
#ifdef SHADOWS
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;
uniform float uShadowTexel;
uniform float uShadowBias;
float SunShadow(float facing) {
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float ref = p.z - uShadowBias * (1.0 + 2.0 * (1.0 - facing));
    float o = uShadowTexel * 0.75;
    float lit = texture(uShadowMap, vec3(p.xy + vec2(-o, -o), ref)) + texture(uShadowMap, vec3(p.xy + vec2(o, -o), ref)) +
                texture(uShadowMap, vec3(p.xy + vec2(-o, o), ref)) + texture(uShadowMap, vec3(p.xy + vec2(o, o), ref));
    return mix(1.0, lit * 0.25, uShadowStrength);
}
#else
float SunShadow(float facing) { return 1.0; }
#endif
#ifdef PER_VERTEX
in vec3 vLight;
in vec3 vSun;
in float vFacing;
#else
in vec3 vWorld;
in vec3 vNormal;
#endif
out vec4 fragColour;
void main() {
#ifdef PER_VERTEX
    vec3 light = vLight + vSun * SunShadow(vFacing);
#else
    vec3 n = normalize(vNormal);
    float facing = max(dot(n, uToSun), 0.0);
    vec3 light = uAmbient + uSunColour * facing * SunShadow(facing) + PointLights(vWorld, n);
#endif
    vec3 colour = vColour.rgb * light;
#ifdef FOG
    float k = uFogDensity * vFogDistance;
    colour = mix(uFogColour, colour, exp(-k * k));
#endif
    fragColour = vec4(colour, vColour.a);
}
)";

// Uses the same locations 0 and 2 as the surface shader, so vertex arrays from UploadMesh serve
// both passes; the normal and colour streams are simply not read.
constexpr const char* depthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in mat4 aModel;
uniform mat4 uLightViewProjection;
void main() { gl_Position = uLightViewProjection * aModel * vec4(aPosition, 1.0); }
)";
// Writes no colour: the shadow framebuffer has only a depth attachment, which the rasteriser fills
// by itself.
constexpr const char* depthFragment = "#version 330 core\nvoid main() {}\n";

// Needs no vertex buffer: vertex ids 0, 1 and 2 give (-1,-1), (3,-1) and (-1,3), one triangle that
// covers the whole screen. With z = w = 1 it lies on the far plane, so the depth test keeps it
// behind the surfaces already drawn. The direction is the unprojected far point minus the camera
// position.
constexpr const char* skyVertex = R"(#version 330 core
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;
out vec3 vDirection;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 far = uInverseViewProjection * vec4(p, 1.0, 1.0);
    vDirection = far.xyz / far.w - uCameraPosition;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";
// Exponents below 1 make the colour leave the horizon quickly: at y = 0.25 the mix is already
// about 0.44 towards uTop, and at y = -0.25 about 0.57 towards uBottom.
constexpr const char* skyFragment = R"(#version 330 core
in vec3 vDirection;
uniform vec3 uTop, uHorizon, uBottom;
out vec4 fragColour;
void main() {
    float y = normalize(vDirection).y;
    vec3 c = y >= 0.0 ? mix(uHorizon, uTop, pow(clamp(y, 0.0, 1.0), 0.6))
                      : mix(uHorizon, uBottom, pow(clamp(-y, 0.0, 1.0), 0.4));
    fragColour = vec4(c, 1.0);
}
)";

// Positions arrive in world space, since Build has already turned the quads to the camera, so
// there is no model matrix.
constexpr const char* billboardVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColour;
void main() { vUv = aUv; vColour = aColour; gl_Position = uViewProjection * vec4(aPosition, 1.0); }
)";
// A round soft spot without a texture: full alpha up to 0.35 of the radius, then a smooth fall to
// zero at the middle of the quad's edges. The corners, at about 1.41, are fully transparent.
constexpr const char* billboardFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColour;
out vec4 fragColour;
void main() {
    vec4 c = vColour;
    c.a *= 1.0 - smoothstep(0.35, 1.0, length(vUv * 2.0 - 1.0));
    fragColour = c;
}
)";

// Maps pixels to clip space with the origin at the bottom left: on a target 1920 wide, x = 960
// becomes 0, and y = 0 becomes -1. glScissor counts from the same corner, so clip rectangles need
// no flip.
constexpr const char* spriteVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
uniform vec2 uTargetSize;
out vec2 vUv;
out vec4 vColour;
void main() { vUv = aUv; vColour = aColour; gl_Position = vec4(aPosition / uTargetSize * 2.0 - 1.0, 0.0, 1.0); }
)";
// One program serves images, single-channel atlases and plain quads: the swizzle set in TextureFor
// and the white texture make all three look like RGBA here.
constexpr const char* spriteFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColour;
uniform sampler2D uTexture;
out vec4 fragColour;
void main() { fragColour = vColour * texture(uTexture, vUv); }
)";

// Returns a shader that the caller must delete, or 0 with the driver's log in error. On success
// error is left as it was.
GLuint Compile(GLenum stage, const std::string& source, std::string& error) {
    GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[1024] = {};
        glGetShaderInfoLog(shader, sizeof info, nullptr, info);
        error = info;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Returns a program that the caller owns, or 0 with the log in error. The fragment stage is not
// compiled after a failed vertex stage, so the vertex log is not overwritten.
GLuint Link(const std::string& vertex, const std::string& fragment, std::string& error) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertex, error);
    const GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, fragment, error) : 0;
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Attached shaders are only marked for deletion here; GL frees them together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char info[1024] = {};
        glGetProgramInfoLog(program, sizeof info, nullptr, info);
        error = info;
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// Uploaded as it stands: 20 floats, 80 bytes, with the colour at byte 64. UploadMesh describes
// this layout to GL through offsetof, so a new field needs a look at the attribute set-up there.
struct Instance {
    float model[16];
    float colour[4];
};

// One mesh in its own buffers, with the instances that draw it.
struct MeshBatch {
    // Plain GL names without a destructor, so the struct can be copied into a vector;
    // Impl::Destroy deletes them from the lists.
    GLuint vao = 0, vbo = 0, ibo = 0, instances = 0;
    GLsizei indexCount = 0;
    GLsizei instanceCount = 0;
    // Selects the pass that draws the batch; additive matters only in the transparent pass, where
    // it picks the blend function.
    bool transparent = false;
    bool additive = false;
};

// A range of the sprite vertex buffer drawn with one texture. The texture is borrowed from Impl's
// cache or is the white one, so it must not be deleted through a run.
struct SpriteRun {
    GLuint texture = 0;
    GLint first = 0;
    GLsizei count = 0;
    bool clipped = false;
    // Read only when clipped is true.
    Rect clip;
};

// Nine tightly packed floats, 36 bytes, with uv at byte 12 and colour at byte 20.
struct BillboardVertex {
    float position[3];
    float uv[2];
    float colour[4];
};

}  // namespace

// Holds every GL object of the reference. A name of 0 means not created, and Destroy relies on
// that, so an instance that was never built makes no GL calls when it goes away.
struct BareGlReference::Impl {
    BareGlOptions options;
    GLuint surface = 0, depth = 0, sky = 0, billboard = 0, sprite = 0;
    std::vector<MeshBatch> meshes;        // opaque, then transparent
    std::vector<MeshBatch> casterMeshes;  // the shadow pass's own instance sets
    GLuint emptyVao = 0;
    GLuint billboardVao = 0, billboardVbo = 0;
    std::vector<std::pair<GLint, GLsizei>> billboardRuns;  // first vertex, count
    // Runs parallel to billboardRuns: entry i holds the blend mode of run i.
    std::vector<bool> billboardAdditive;
    GLuint spriteVao = 0, spriteVbo = 0;
    std::vector<SpriteRun> spriteRuns;
    // Keyed by address, so a texture shared by several runs is uploaded once. Later changes to its
    // pixels are not picked up.
    std::map<const Texture2D*, GLuint> textures;
    GLuint white = 0;
    GLuint shadowFbo = 0, shadowMap = 0;
    // Stay 0 when fewer than two samples are asked for; DrawFrame then renders straight into
    // framebuffer 0.
    GLuint msaaFbo = 0, msaaColour = 0, msaaDepth = 0;
    int msaaWidth = 0, msaaHeight = 0;
    int texturedIgnored = 0;
    // Copied in Build and reused by each DrawFrame, so camera, lights and fog stay fixed between
    // frames.
    RenderView view;

    GLuint TextureFor(const Texture2D* t);
    void UploadMesh(const Mesh& mesh, int subMesh, MeshBatch& batch, const std::vector<Instance>& instances);
    void EnsureMsaa(int width, int height);
    void Destroy();
};

// Gives the GL texture for t, uploading it at first use. Null yields the white texture, so Build
// has to create that one before it collects the sprite runs.
GLuint BareGlReference::Impl::TextureFor(const Texture2D* t) {
    if (!t) return white;
    auto found = textures.find(t);
    if (found != textures.end()) return found->second;
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    // Rows are tightly packed, while GL expects them to start at multiples of 4 bytes by default:
    // an RGB row 5 pixels wide has 15 bytes, and GL would step 16.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const bool atlas = t->format() == TextureFormat::R8;
    const GLenum format = atlas ? GL_RED : (t->format() == TextureFormat::RGB8 ? GL_RGB : GL_RGBA);
    // Three-channel images are also stored as RGBA8; GL fills in an alpha of 1.
    glTexImage2D(GL_TEXTURE_2D, 0, atlas ? GL_R8 : GL_RGBA8, t->width(), t->height(), 0, format, GL_UNSIGNED_BYTE,
                 t->rawData().data());
    // Makes a single-channel atlas read as white with its value in alpha, so the vertex colour
    // tints it and the sprite shader needs no special case.
    const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    if (atlas) glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    // Only level 0 is uploaded. The default minifying filter expects mipmaps and would leave the
    // texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    textures[t] = id;
    return id;
}

// Builds the vertex array for one submesh and its instances. Positions and normals are
// interleaved, six floats to a vertex, and the vertices of the whole mesh are uploaded so that the
// submesh's indices stay valid unchanged.
void BareGlReference::Impl::UploadMesh(const Mesh& mesh, int subMesh, MeshBatch& batch,
                                       const std::vector<Instance>& instances) {
    std::vector<float> vertices;
    const auto& p = mesh.vertices();
    const auto& n = mesh.normals();
    vertices.reserve(p.size() * 6);
    for (std::size_t i = 0; i < p.size(); ++i) {
        // Meshes with missing normals get an upward one, which keeps the buffer at six floats per
        // vertex.
        const Vector3 normal = i < n.size() ? n[i] : Vector3::up;
        vertices.insert(vertices.end(), {p[i].x, p[i].y, p[i].z, normal.x, normal.y, normal.z});
    }
    // A mesh without submeshes is drawn whole: its range is the full triangle list.
    const Mesh::SubMesh range = mesh.subMeshCount() > 0 ? mesh.GetSubMesh(subMesh)
                                                         : Mesh::SubMesh{0, static_cast<int>(mesh.triangles().size())};
    glGenVertexArrays(1, &batch.vao);
    glGenBuffers(1, &batch.vbo);
    glGenBuffers(1, &batch.ibo);
    glGenBuffers(1, &batch.instances);
    // Bound before the attribute set-up, because the vertex array records the attribute pointers
    // and the index buffer that follow.
    glBindVertexArray(batch.vao);
    glBindBuffer(GL_ARRAY_BUFFER, batch.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, batch.ibo);
    // Only the submesh's own indices are copied, so draws start at offset 0 in this buffer
    // whatever indexStart was.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(range.indexCount * sizeof(int)),
                 mesh.triangles().data() + range.indexStart, GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, batch.instances);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)), instances.data(),
                 GL_STATIC_DRAW);
    // A matrix attribute is set up one column at a time: column 2 goes to location 4 at byte 32.
    // The divisor of 1 moves on once per instance; without it the matrix would change with each
    // vertex.
    for (int column = 0; column < 4; ++column) {
        glEnableVertexAttribArray(2 + column);
        glVertexAttribPointer(2 + column, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(offsetof(Instance, model) + column * 4 * sizeof(float)));
        glVertexAttribDivisor(2 + column, 1);
    }
    glEnableVertexAttribArray(6);
    glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(offsetof(Instance, colour)));
    glVertexAttribDivisor(6, 1);
    // Unbound so that later index buffer bindings do not end up in this vertex array.
    glBindVertexArray(0);
    batch.indexCount = range.indexCount;
    batch.instanceCount = static_cast<GLsizei>(instances.size());
}

// Makes no GL calls, so the object can exist before there is a context; Build is the first to need
// one.
BareGlReference::BareGlReference() : impl(std::make_unique<Impl>()) {}

// The context that Build used must still be current here, since the GL objects are deleted now.
BareGlReference::~BareGlReference() { impl->Destroy(); }

// Mirrors the draws that DrawFrame issues; the 1 is the sky. With 3 caster batches, 5 mesh
// batches, 2 billboard runs and 4 sprite runs it gives 15, or 12 without shadows. Clears and the
// multisample resolve are not counted. A new pass in DrawFrame has to be added here too.
int BareGlReference::drawCallsPerFrame() const {
    const int shadow = impl->options.shadowResolution > 0 ? static_cast<int>(impl->casterMeshes.size()) : 0;
    return shadow + static_cast<int>(impl->meshes.size()) + 1 + static_cast<int>(impl->billboardRuns.size()) +
           static_cast<int>(impl->spriteRuns.size());
}

// Counts items, not distinct materials, and an item with both a main texture and an emission map
// counts once.
int BareGlReference::texturedItemsIgnored() const { return impl->texturedIgnored; }

// Turns one captured frame into static GPU buffers that DrawFrame replays. It needs a current GL
// context and must succeed before the first DrawFrame. Matrices, colours and vertices are copied,
// so the lists are not read again afterwards. Call it once per object, because it appends to the
// batch lists. On failure it returns false with the reason in error, and the destructor releases
// what was made.
bool BareGlReference::Build(const RenderView& view, const DrawList& list, const SpriteBatch& sprites,
                            const BareGlOptions& options, std::string& error) {
    Impl& g = *impl;
    g.options = options;
    g.view = view;
    // GLSL wants #version ahead of everything but comments and blank space, so the string starts
    // with it and the defines follow.
    std::string defines = "#version 330 core\n";
    if (options.perVertexLighting) defines += "#define PER_VERTEX\n";
    if (options.shadowResolution > 0) defines += "#define SHADOWS\n";
    if (view.fog) defines += "#define FOG\n";
    // The lighting chunk always goes to the vertex stage. The fragment stage gets it only for
    // per-pixel lighting, as the per-vertex variant uses none of its uniforms or functions there.
    g.surface = Link(defines + lighting + surfaceVertex, defines + (options.perVertexLighting ? "" : lighting) + surfaceFragment,
                     error);
    g.depth = Link(depthVertex, depthFragment, error);
    g.sky = Link(skyVertex, skyFragment, error);
    g.billboard = Link(billboardVertex, billboardFragment, error);
    g.sprite = Link(spriteVertex, spriteFragment, error);
    // All five programs are tried before this test, so after several failures error holds the log
    // of the last one.
    if (!g.surface || !g.depth || !g.sky || !g.billboard || !g.sprite) return false;

    // White for untextured sprites.
    const std::uint8_t whitePixel[4] = {255, 255, 255, 255};
    // One opaque white pixel: multiplying by it leaves the vertex colour unchanged.
    glGenTextures(1, &g.white);
    glBindTexture(GL_TEXTURE_2D, g.white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, whitePixel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // One instanced call per mesh: every item of the mesh, its colour per instance.
    auto group = [&](const std::vector<DrawItem>& items, bool transparent) {
        // Keyed by mesh and submesh, so 40 items that share both become one batch with an instance
        // count of 40.
        std::map<std::pair<const Mesh*, int>, std::vector<Instance>> byMesh;
        std::map<std::pair<const Mesh*, int>, bool> additive;
        for (const DrawItem& item : items) {
            // Textures are not drawn on meshes here, only the material's colour; the count shows
            // how many items that affects.
            if (item.material->mainTexture || item.material->emissionMap) ++g.texturedIgnored;
            Instance instance;
            // The item only points to its matrix, so the 16 floats are copied out.
            std::copy_n(item.localToWorld->data(), 16, instance.model);
            const Color& c = item.material->color;
            instance.colour[0] = c.r;
            instance.colour[1] = c.g;
            instance.colour[2] = c.b;
            instance.colour[3] = c.a;
            byMesh[{item.mesh, item.subMesh}].push_back(instance);
            additive[{item.mesh, item.subMesh}] = item.material->shader == ShaderKind::Additive;
        }
        for (const auto& [key, instances] : byMesh) {
            MeshBatch batch;
            batch.transparent = transparent;
            batch.additive = additive[key];
            g.UploadMesh(*key.first, key.second, batch, instances);
            g.meshes.push_back(batch);
        }
    };
    group(list.opaque, false);
    group(list.transparent, true);
    // Casters get batches of their own, because the shadow pass may need other instances than the
    // visible lists hold. Without shadows nothing is built here and DrawFrame skips the pass.
    if (options.shadowResolution > 0) {
        std::map<std::pair<const Mesh*, int>, std::vector<Instance>> byMesh;
        for (const ShadowCaster& caster : list.shadowCasters) {
            // Zeroed because casters have no colour and the depth shader does not read it.
            Instance instance{};
            std::copy_n(caster.localToWorld->data(), 16, instance.model);
            byMesh[{caster.mesh, caster.subMesh}].push_back(instance);
        }
        for (const auto& [key, instances] : byMesh) {
            MeshBatch batch;
            g.UploadMesh(*key.first, key.second, batch, instances);
            g.casterMeshes.push_back(batch);
        }
        glGenTextures(1, &g.shadowMap);
        glBindTexture(GL_TEXTURE_2D, g.shadowMap);
        // The null pointer only reserves storage; DrawFrame clears and fills the map each frame.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, options.shadowResolution, options.shadowResolution, 0,
                     GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Needed for the sampler2DShadow in the surface shader: a lookup returns the result of a
        // comparison instead of a depth, 1 where the reference is at or nearer than the stored
        // depth. Linear filtering can then blend neighbouring results.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &g.shadowFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, g.shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, g.shadowMap, 0);
        // There is no colour attachment, so colour output and reading are turned off; otherwise
        // the framebuffer could count as incomplete. The setting belongs to this framebuffer and
        // leaves the default one alone.
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // Billboards: built once, facing the camera as it stands.
    std::vector<BillboardVertex> quads;
    for (const Billboard& b : list.billboards) {
        // The roll turns the camera's right and up axes within the view plane, and each is scaled
        // to half the size. At 90 degrees r points along the camera's up and u along its left.
        const float radians = b.rotation * Mathf::Deg2Rad;
        const float cs = Mathf::Cos(radians), sn = Mathf::Sin(radians);
        const Vector3 r = (view.cameraRight * cs + view.cameraUp * sn) * (b.size * 0.5f);
        const Vector3 u = (view.cameraUp * cs - view.cameraRight * sn) * (b.size * 0.5f);
        // Order before roll: bottom left, top left, top right, bottom right. The uvs follow the
        // same order.
        const Vector3 corners[4] = {b.position - r - u, b.position - r + u, b.position + r + u, b.position + r - u};
        const float uvs[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        // Two triangles that share the diagonal from corner 0 to corner 2. There is no index
        // buffer, so corners 0 and 2 are stored twice.
        for (int k : {0, 1, 2, 0, 2, 3}) {
            quads.push_back({{corners[k].x, corners[k].y, corners[k].z},
                             {uvs[k][0], uvs[k][1]},
                             {b.color.r, b.color.g, b.color.b, b.color.a}});
        }
    }
    for (const BillboardRun& run : list.billboardRuns) {
        // Runs count billboards while GL counts vertices, six to a billboard: first 10 and count 4
        // become vertex 60 and 24 vertices.
        g.billboardRuns.emplace_back(run.first * 6, run.count * 6);
        g.billboardAdditive.push_back(run.additive);
    }
    glGenVertexArrays(1, &g.billboardVao);
    glGenBuffers(1, &g.billboardVbo);
    glBindVertexArray(g.billboardVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.billboardVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads.size() * sizeof(BillboardVertex)), quads.data(),
                 GL_STATIC_DRAW);
    const GLsizei bStride = sizeof(BillboardVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, bStride, reinterpret_cast<void*>(offsetof(BillboardVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, bStride, reinterpret_cast<void*>(offsetof(BillboardVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, bStride, reinterpret_cast<void*>(offsetof(BillboardVertex, colour)));

    // The UI as our batch holds it.
    glGenVertexArrays(1, &g.spriteVao);
    glGenBuffers(1, &g.spriteVbo);
    glBindVertexArray(g.spriteVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.spriteVbo);
    // The batch's vertices are uploaded without conversion. Offsets come from UiVertex itself, but
    // its pos, uv and color must remain two, two and four floats.
    const auto verts = sprites.vertices();
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(UiVertex)), verts.data(), GL_STATIC_DRAW);
    const GLsizei sStride = sizeof(UiVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sStride, reinterpret_cast<void*>(offsetof(UiVertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sStride, reinterpret_cast<void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sStride, reinterpret_cast<void*>(offsetof(UiVertex, color)));
    glBindVertexArray(0);
    // Runs keep the batch's order, which matters because UI is drawn without a depth test and
    // later runs cover earlier ones.
    for (const SpriteBatch::Batch& run : sprites.batches())
        g.spriteRuns.push_back({g.TextureFor(run.texture), run.firstVertex, run.vertexCount, run.clipped, run.clipRect});

    // The core profile refuses to draw without a bound vertex array, even for the sky, which reads
    // no attributes.
    glGenVertexArrays(1, &g.emptyVao);
    // Sampler uniforms are part of the program, so setting them once is enough: unit 2 for the
    // shadow map, unit 0 for sprites. In a build without shadows the location is -1, which GL
    // ignores.
    glUseProgram(g.surface);
    glUniform1i(glGetUniformLocation(g.surface, "uShadowMap"), 2);
    glUseProgram(g.sprite);
    glUniform1i(glGetUniformLocation(g.sprite, "uTexture"), 0);
    glUseProgram(0);
    // The comma expression stores the message and yields false. Error flags outlast the call that
    // raised them, so an error left over from before Build is reported here as well.
    return glGetError() == GL_NO_ERROR || (error = "a GL error while building", false);
}

// Makes the multisampled target match the frame size. It does nothing when the size is unchanged
// or fewer than two samples are asked for; after a resize it deletes the old target first.
void BareGlReference::Impl::EnsureMsaa(int width, int height) {
    if (options.msaaSamples < 2 || (msaaFbo && width == msaaWidth && height == msaaHeight)) return;
    if (msaaFbo) glDeleteFramebuffers(1, &msaaFbo);
    if (msaaColour) glDeleteRenderbuffers(1, &msaaColour);
    if (msaaDepth) glDeleteRenderbuffers(1, &msaaDepth);
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // Limited to what the driver allows: 16 requested with a maximum of 8 gives 8. Colour and
    // depth must use the same count for the framebuffer to be complete.
    const int samples = std::min(options.msaaSamples, static_cast<int>(maxSamples));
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
    msaaWidth = width;
    msaaHeight = height;
}

// Draws the built scene in a fixed order: shadow map, opaque meshes, sky, transparent meshes,
// billboards, UI, then the multisample resolve. Each pass relies on state left by the one before,
// so moving a pass means checking its depth, culling and blending settings. Sizes are in pixels.
void BareGlReference::DrawFrame(int width, int height) {
    Impl& g = *impl;
    const RenderView& v = g.view;
    glFrontFace(GL_CW);  // our meshes wind clockwise, as ours draws them
    // The scissor rectangle also limits clears, so it must be off before the first one.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);

    if (g.options.shadowResolution > 0) {
        glBindFramebuffer(GL_FRAMEBUFFER, g.shadowFbo);
        glViewport(0, 0, g.options.shadowResolution, g.options.shadowResolution);
        // glClear leaves depth untouched while depth writes are off, so the mask is set first.
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        // Faces turned away from the light cast shadows too, including those of thin or open
        // meshes.
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pushes the stored depth slightly away from the light, more on steep slopes, so that
        // surfaces do not shadow themselves.
        glPolygonOffset(2.0f, 4.0f);
        glUseProgram(g.depth);
        // The same matrix goes to the surface shader as uShadowMatrix; the depths could not be
        // compared otherwise.
        glUniformMatrix4fv(glGetUniformLocation(g.depth, "uLightViewProjection"), 1, GL_FALSE,
                           v.shadowViewProjection.data());
        for (const MeshBatch& m : g.casterMeshes) {
            glBindVertexArray(m.vao);
            glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr, m.instanceCount);
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
    }

    g.EnsureMsaa(width, height);
    // With no multisampled target the name is 0, the default framebuffer, and the resolve at the
    // end is skipped.
    glBindFramebuffer(GL_FRAMEBUFFER, g.msaaFbo);
    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // Surfaces: the view's uniforms, then one call per mesh.
    const GLuint s = g.surface;
    glUseProgram(s);
    // A uniform that the chosen variant does not use has location -1, and GL ignores writes to it.
    // That is why the fog values can be set without checking for fog.
    auto at = [s](const char* name) { return glGetUniformLocation(s, name); };
    glUniformMatrix4fv(at("uViewProjection"), 1, GL_FALSE, v.viewProjection.data());
    glUniformMatrix4fv(at("uShadowMatrix"), 1, GL_FALSE, v.shadowViewProjection.data());
    glUniform3f(at("uCameraPosition"), v.cameraPosition.x, v.cameraPosition.y, v.cameraPosition.z);
    glUniform3f(at("uAmbient"), v.ambient.r, v.ambient.g, v.ambient.b);
    glUniform3f(at("uToSun"), v.toSun.x, v.toSun.y, v.toSun.z);
    glUniform3f(at("uSunColour"), v.sunColor.r, v.sunColor.g, v.sunColor.b);
    // Room for eight lights, at four floats and three floats each, matching the arrays in the
    // shader. pointLightCount must not exceed eight.
    float positions[32] = {}, colours[24] = {};
    for (int i = 0; i < v.pointLightCount; ++i) {
        const PointLightData& p = v.pointLights[i];
        positions[i * 4 + 0] = p.position.x;
        positions[i * 4 + 1] = p.position.y;
        positions[i * 4 + 2] = p.position.z;
        positions[i * 4 + 3] = p.range;
        colours[i * 3 + 0] = p.color.r;
        colours[i * 3 + 1] = p.color.g;
        colours[i * 3 + 2] = p.color.b;
    }
    glUniform1i(at("uPointCount"), v.pointLightCount);
    glUniform4fv(at("uPointPositionRange"), 8, positions);
    glUniform3fv(at("uPointColour"), 8, colours);
    glUniform3f(at("uFogColour"), v.fogColor.r, v.fogColor.g, v.fogColor.b);
    glUniform1f(at("uFogDensity"), v.fogDensity);
    if (g.options.shadowResolution > 0) {
        glUniform1f(at("uShadowStrength"), v.shadowStrength);
        // The size of one texel in the map's 0 to 1 coordinates, 1/2048 for a map 2048 wide.
        glUniform1f(at("uShadowTexel"), 1.0f / static_cast<float>(g.options.shadowResolution));
        // Adds one and a half texels to the bias and converts the sum to the map's 0 to 1 depth: a
        // bias of 0.05, a texel of 0.1 and a range of 100 give 0.002.
        glUniform1f(at("uShadowBias"), (v.shadowBias + 1.5f * v.shadowTexelSize) / v.shadowDepthRange);
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, g.shadowMap);
        // Back to unit 0, so later texture bindings do not replace the shadow map.
        glActiveTexture(GL_TEXTURE0);
    }
    glEnable(GL_DEPTH_TEST);
    // Equal depth has to pass: the sky lies at exactly 1.0, the value the buffer was cleared to.
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    auto drawMeshes = [&g](bool transparent) {
        for (const MeshBatch& m : g.meshes) {
            if (m.transparent != transparent) continue;
            // Alpha scales the source in both modes; additive batches keep the full background
            // instead of fading it.
            if (transparent) glBlendFunc(GL_SRC_ALPHA, m.additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
            glBindVertexArray(m.vao);
            glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr, m.instanceCount);
        }
    };
    drawMeshes(false);

    // The sky where nothing opaque is.
    glUseProgram(g.sky);
    // Lets the sky shader turn screen corners back into world positions.
    const Matrix4x4 inverse = v.viewProjection.inverse();
    glUniformMatrix4fv(glGetUniformLocation(g.sky, "uInverseViewProjection"), 1, GL_FALSE, inverse.data());
    glUniform3f(glGetUniformLocation(g.sky, "uCameraPosition"), v.cameraPosition.x, v.cameraPosition.y,
                v.cameraPosition.z);
    glUniform3f(glGetUniformLocation(g.sky, "uTop"), v.skyTop.r, v.skyTop.g, v.skyTop.b);
    glUniform3f(glGetUniformLocation(g.sky, "uHorizon"), v.skyHorizon.r, v.skyHorizon.g, v.skyHorizon.b);
    glUniform3f(glGetUniformLocation(g.sky, "uBottom"), v.skyBottom.r, v.skyBottom.g, v.skyBottom.b);
    // Stays off until the UI is done: the sky, transparent meshes and billboards are tested
    // against opaque depth but do not hide one another through it.
    glDepthMask(GL_FALSE);
    // The sky triangle winds counter-clockwise, which is the back side under GL_CW, so culling
    // would remove it.
    glDisable(GL_CULL_FACE);
    glBindVertexArray(g.emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);

    // The uniforms set for the opaque pass are still in the program, so only the program has to be
    // bound again.
    glUseProgram(s);
    glEnable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    drawMeshes(true);

    glUseProgram(g.billboard);
    glUniformMatrix4fv(glGetUniformLocation(g.billboard, "uViewProjection"), 1, GL_FALSE, v.viewProjection.data());
    glDisable(GL_CULL_FACE);
    glBindVertexArray(g.billboardVao);
    for (std::size_t i = 0; i < g.billboardRuns.size(); ++i) {
        glBlendFunc(GL_SRC_ALPHA, g.billboardAdditive[i] ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        glDrawArrays(GL_TRIANGLES, g.billboardRuns[i].first, g.billboardRuns[i].second);
    }

    glDisable(GL_DEPTH_TEST);
    // Colour blends as usual, while alpha uses a source factor of one. Over the cleared alpha of 1
    // a sprite with alpha 0.5 leaves 0.5 + 0.5 = 1; the plain function would leave 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(g.sprite);
    glUniform2f(glGetUniformLocation(g.sprite, "uTargetSize"), static_cast<float>(width), static_cast<float>(height));
    glBindVertexArray(g.spriteVao);
    glActiveTexture(GL_TEXTURE0);
    for (const SpriteRun& run : g.spriteRuns) {
        if (run.clipped) {
            glEnable(GL_SCISSOR_TEST);
            // The casts drop fractions, so a clip edge at 10.7 starts at pixel 10.
            glScissor(static_cast<GLint>(run.clip.x), static_cast<GLint>(run.clip.y), static_cast<GLsizei>(run.clip.width),
                      static_cast<GLsizei>(run.clip.height));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glBindTexture(GL_TEXTURE_2D, run.texture);
        glDrawArrays(GL_TRIANGLES, run.first, run.count);
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    // Writes are turned on again, as they were off since the sky.
    glDepthMask(GL_TRUE);

    if (g.msaaFbo) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, g.msaaFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Resolves the samples into the default framebuffer. Both rectangles are equal because a
        // multisample resolve cannot scale.
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindVertexArray(0);
    glUseProgram(0);
}

// Releases all GL objects and resets their names, so a second call finds nothing to delete.
void BareGlReference::Impl::Destroy() {
    for (GLuint p : {surface, depth, sky, billboard, sprite})
        if (p) glDeleteProgram(p);
    surface = depth = sky = billboard = sprite = 0;
    for (std::vector<MeshBatch>* list : {&meshes, &casterMeshes}) {
        for (MeshBatch& m : *list) {
            glDeleteVertexArrays(1, &m.vao);
            glDeleteBuffers(1, &m.vbo);
            glDeleteBuffers(1, &m.ibo);
            glDeleteBuffers(1, &m.instances);
        }
        list->clear();
    }
    // The white texture is not in this map and is deleted on its own; sprite runs only borrow
    // names from either.
    for (auto& [texture, id] : textures) glDeleteTextures(1, &id);
    textures.clear();
    if (white) glDeleteTextures(1, &white);
    if (emptyVao) glDeleteVertexArrays(1, &emptyVao);
    if (billboardVao) glDeleteVertexArrays(1, &billboardVao);
    if (billboardVbo) glDeleteBuffers(1, &billboardVbo);
    if (spriteVao) glDeleteVertexArrays(1, &spriteVao);
    if (spriteVbo) glDeleteBuffers(1, &spriteVbo);
    if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
    if (shadowMap) glDeleteTextures(1, &shadowMap);
    if (msaaFbo) glDeleteFramebuffers(1, &msaaFbo);
    if (msaaColour) glDeleteRenderbuffers(1, &msaaColour);
    if (msaaDepth) glDeleteRenderbuffers(1, &msaaDepth);
    white = emptyVao = billboardVao = billboardVbo = spriteVao = spriteVbo = 0;
    shadowFbo = shadowMap = msaaFbo = msaaColour = msaaDepth = 0;
}

}  // namespace fc
