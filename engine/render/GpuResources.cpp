/*
 * Mirrors textures, meshes and render targets in GL, creating each record when a draw first asks
 * for it. A record carries the context generation it was made under, so the GlResources lookups
 * replace one left from an older context; textures and meshes also carry a content version, and a
 * mismatch triggers a new upload. Release deletes GL names only if their context is still live,
 * either at once or, during a hold, later in EndHoldAndDelete. The counters and held lists are
 * shared without a lock, so calls must not overlap between threads.
 */
#include "engine/render/GpuResources.h"

#include "engine/platform/Log.h"
#include "engine/render/GlResources.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"

#include <epoxy/gl.h>

#include <cstring>
#include <vector>

namespace fc {
namespace {

// Plain integers: safe to read during static destruction at exit.
std::uint32_t liveGeneration = 0;
// Not reset by EndContext, so a record from generation 1 cannot pass for one from generation 2.
std::uint32_t lastGeneration = 0;

// Zero means no context, so the first test keeps an unstamped record from matching when none is
// live.
bool Current(std::uint32_t context) { return context != 0 && context == liveGeneration; }

// GL names waiting for the context to come back (HoldDeletes).
struct HeldDeletes {
    bool holding = false;
    std::vector<GLuint> textures, buffers, arrays, framebuffers, renderbuffers;
};
// Built on first use. The Release functions check Current before calling this, so once the context
// has ended they do not touch a list that may already be destroyed at exit.
HeldDeletes& Held() {
    static HeldDeletes held;
    return held;
}

struct PackedVertex {
    float position[3];
    float normal[3];
    float uv[2];
    std::uint8_t colour[4];
};
// 12 + 12 + 8 + 4 bytes, with no padding; this size is also the stride given to GL.
static_assert(sizeof(PackedVertex) == 36);

// Adding 0.5 rounds to nearest: 0.5 becomes 128, and 1.0 gives 255.5, which truncates to 255
// without overflow.
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(Mathf::Clamp01(v) * 255.0f + 0.5f); }

// Sums the unnormalised cross product of each triangle into its three corners. That product's
// length is twice the triangle's area, so large faces weigh more in the smoothed normal.
void SmoothNormals(const fc::Mesh& mesh, std::vector<Vector3>& out) {
    const auto& p = mesh.vertices();
    const auto& t = mesh.triangles();
    out.assign(p.size(), Vector3::zero);
    // The bound skips an incomplete triangle at the end of the list.
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
        const Vector3 face = Vector3::Cross(p[t[i + 1]] - p[t[i]], p[t[i + 2]] - p[t[i]]);
        out[t[i]] += face;
        out[t[i + 1]] += face;
        out[t[i + 2]] += face;
    }
    for (Vector3& n : out) {
        const float length = n.magnitude();
        // A vertex used by no triangle, or whose faces cancel out, has zero length and gets up
        // instead of a division by zero.
        n = length > 0.0f ? n * (1.0f / length) : Vector3::up;
    }
}

// Rewrites the whole mesh into the record's existing buffers; the attribute layout set at creation
// stays valid because the buffer names do not change.
void UploadMesh(const fc::Mesh& mesh, GpuMesh& gpu) {
    static std::vector<PackedVertex> packed;  // reused: no allocation once grown
    static std::vector<Vector3> normals;
    const auto& p = mesh.vertices();
    // The mesh's normals count only if there is one per vertex; otherwise the comma expression
    // fills the scratch vector and yields it.
    const auto& n = mesh.normals().size() == p.size() ? mesh.normals() : (SmoothNormals(mesh, normals), normals);
    const auto& uv = mesh.uv();
    const auto& colours = mesh.colors();
    packed.resize(p.size());
    for (std::size_t i = 0; i < p.size(); ++i) {
        PackedVertex& v = packed[i];
        v.position[0] = p[i].x; v.position[1] = p[i].y; v.position[2] = p[i].z;
        v.normal[0] = n[i].x; v.normal[1] = n[i].y; v.normal[2] = n[i].z;
        // A short or missing UV or colour list is padded, with zero here and white below.
        const Vector2 t = i < uv.size() ? uv[i] : Vector2::zero;
        v.uv[0] = t.x; v.uv[1] = t.y;
        const Color c = i < colours.size() ? colours[i] : Color::white;
        v.colour[0] = ToByte(c.r); v.colour[1] = ToByte(c.g); v.colour[2] = ToByte(c.b); v.colour[3] = ToByte(c.a);
    }
    const int vertexBytes = static_cast<int>(packed.size() * sizeof(PackedVertex));
    const int indexBytes = static_cast<int>(mesh.triangles().size() * sizeof(int));
    // The element buffer binding is part of the vertex array, so this must come first or the index
    // buffer would be attached to another mesh's array.
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    const GLenum usage = mesh.isDynamic() ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    // A dynamic mesh's vertex store only grows: after 100 vertices (3600 bytes), 60 overwrite the
    // front 2160 and 120 reallocate to 4320. Static meshes reallocate on each upload.
    if (vertexBytes > gpu.vertexBytes || !mesh.isDynamic()) {
        glBufferData(GL_ARRAY_BUFFER, vertexBytes, packed.data(), usage);
        gpu.vertexBytes = vertexBytes;
    } else {
        glBufferSubData(GL_ARRAY_BUFFER, 0, vertexBytes, packed.data());
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
    // Unlike the vertices, any change in index size reallocates, even a smaller one.
    if (indexBytes != gpu.indexBytes || !mesh.isDynamic()) {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, indexBytes, mesh.triangles().data(), usage);
        gpu.indexBytes = indexBytes;
    } else {
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, indexBytes, mesh.triangles().data());
    }
}

// Needs the mesh's vertex array and vertex buffer bound, because each pointer call records the
// buffer bound at that moment.
void DescribeVertexLayout() {
    const GLsizei stride = sizeof(PackedVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(PackedVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(PackedVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(PackedVertex, uv)));
    glEnableVertexAttribArray(3);
    // GL_TRUE maps bytes 0..255 to 0..1 for the shader.
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(PackedVertex, colour)));
}

// Mipmap filters are legal for minifying only, and a texture without mips would be incomplete
// under one, so trilinear falls back to linear in both cases.
GLint FilterFor(const Texture2D& t, bool minifying) {
    switch (t.filterMode) {
        case FilterMode::Point: return GL_NEAREST;
        case FilterMode::Bilinear: return GL_LINEAR;
        case FilterMode::Trilinear: return minifying && t.mipChain() ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR;
    }
    return GL_LINEAR;
}

GLint WrapFor(TextureWrapMode mode) {
    switch (mode) {
        case TextureWrapMode::Repeat: return GL_REPEAT;
        case TextureWrapMode::Clamp: return GL_CLAMP_TO_EDGE;
        case TextureWrapMode::Mirror: return GL_MIRRORED_REPEAT;
    }
    return GL_CLAMP_TO_EDGE;
}

void UploadPixels(const Texture2D& t) {
    GLint internal = GL_RGBA8;
    GLenum format = GL_RGBA;
    switch (t.format()) {
        case TextureFormat::RGBA8: break;
        case TextureFormat::RGB8: internal = GL_RGB8; format = GL_RGB; break;
        case TextureFormat::R8: internal = GL_R8; format = GL_RED; break;
    }
    // Rows are tightly packed. With GL's default alignment of 4, a 5-pixel RGB row of 15 bytes
    // would be read as 16 and skew the image.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, internal, t.width(), t.height(), 0, format, GL_UNSIGNED_BYTE, t.rawData().data());
    // A font atlas (R8) samples as coverage in alpha, colour from the vertex.
    const GLint atlas[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    const GLint identity[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
    // Set for the other formats too, so a texture that stops being R8 loses the atlas mapping.
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, t.format() == TextureFormat::R8 ? atlas : identity);
    // The upload replaced level 0 only, so the smaller levels must be rebuilt from it each time.
    if (t.mipChain()) glGenerateMipmap(GL_TEXTURE_2D);
}

}  // namespace

std::uint32_t GpuResources::liveContext() { return liveGeneration; }

std::uint32_t GpuResources::BeginContext() {
    // Incremented first, so the first generation is 1 and 0 stays free to mean none.
    liveGeneration = ++lastGeneration;
    return liveGeneration;
}

void GpuResources::EndContext() { liveGeneration = 0; }

void GpuResources::HoldDeletes() { Held().holding = true; }

// Call with the context current on this thread again. If it has ended meanwhile, the names died
// with it and the lists are just emptied.
void GpuResources::EndHoldAndDelete() {
    HeldDeletes& h = Held();
    h.holding = false;
    if (liveGeneration != 0) {
        auto drop = [](std::vector<GLuint>& names, void (*del)(GLsizei, const GLuint*)) {
            if (!names.empty()) del(static_cast<GLsizei>(names.size()), names.data());
        };
        drop(h.textures, [](GLsizei n, const GLuint* v) { glDeleteTextures(n, v); });
        drop(h.buffers, [](GLsizei n, const GLuint* v) { glDeleteBuffers(n, v); });
        drop(h.arrays, [](GLsizei n, const GLuint* v) { glDeleteVertexArrays(n, v); });
        drop(h.framebuffers, [](GLsizei n, const GLuint* v) { glDeleteFramebuffers(n, v); });
        drop(h.renderbuffers, [](GLsizei n, const GLuint* v) { glDeleteRenderbuffers(n, v); });
    }
    // Emptied in either case, or a later hold would delete these names again after GL may have
    // reused them.
    h.textures.clear();
    h.buffers.clear();
    h.arrays.clear();
    h.framebuffers.clear();
    h.renderbuffers.clear();
}

// Frees the record but does not clear the owner's pointer, so a caller that lives on must set a
// new one, as the lookups below do.
void GpuResources::Release(GpuTexture* texture) {
    if (!texture) return;
    if (Current(texture->context) && texture->id) {
        if (Held().holding) Held().textures.push_back(texture->id);
        else glDeleteTextures(1, &texture->id);
    }
    delete texture;
}

void GpuResources::Release(GpuMesh* mesh) {
    if (!mesh) return;
    if (Current(mesh->context)) {
        if (Held().holding) {
            Held().arrays.push_back(mesh->vao);
            Held().buffers.push_back(mesh->vbo);
            Held().buffers.push_back(mesh->ibo);
        } else {
            glDeleteVertexArrays(1, &mesh->vao);
            glDeleteBuffers(1, &mesh->vbo);
            glDeleteBuffers(1, &mesh->ibo);
        }
    }
    delete mesh;
}

// The colour texture is not deleted here; it has its own GpuTexture record.
void GpuResources::Release(GpuRenderTarget* target) {
    if (!target) return;
    if (Current(target->context)) {
        if (Held().holding) {
            Held().framebuffers.push_back(target->fbo);
            if (target->depth) Held().renderbuffers.push_back(target->depth);
        } else {
            glDeleteFramebuffers(1, &target->fbo);
            // GL ignores the name 0, so a target without depth needs no test here.
            glDeleteRenderbuffers(1, &target->depth);
        }
    }
    delete target;
}

// Leaves the texture bound on the active unit, except for an empty one, which returns 0 and binds
// nothing.
unsigned GlResources::Texture(const Texture2D& t) {
    if (t.width() == 0 || t.height() == 0) return 0;
    GpuTexture* gpu = t.gpuTexture();
    if (gpu && !Current(gpu->context)) {
        GpuResources::Release(gpu);
        gpu = nullptr;
    }
    if (!gpu) {
        gpu = new GpuTexture();
        gpu->context = liveGeneration;
        glGenTextures(1, &gpu->id);
        t.SetGpuTexture(gpu);
    }
    glBindTexture(GL_TEXTURE_2D, gpu->id);
    // Once a render target owns the texture, CPU pixels are no longer uploaded, as they would
    // overwrite what was drawn.
    if (!gpu->targetOwned && gpu->version != t.contentVersion()) {
        UploadPixels(t);
        gpu->version = t.contentVersion();
    }
    const int filter = static_cast<int>(t.filterMode), wrap = static_cast<int>(t.wrapMode);
    if (gpu->filter != filter || gpu->wrap != wrap) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, FilterFor(t, true));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, FilterFor(t, false));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, WrapFor(t.wrapMode));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, WrapFor(t.wrapMode));
        gpu->filter = filter;
        gpu->wrap = wrap;
    }
    return gpu->id;
}

// The reference lasts until the record is released. The vertex array is bound here only on
// creation or upload, so callers must bind it themselves.
const GpuMesh& GlResources::Mesh(const fc::Mesh& mesh) {
    GpuMesh* gpu = mesh.gpuMesh();
    if (gpu && !Current(gpu->context)) {
        GpuResources::Release(gpu);
        gpu = nullptr;
    }
    if (!gpu) {
        gpu = new GpuMesh();
        gpu->context = liveGeneration;
        glGenVertexArrays(1, &gpu->vao);
        glGenBuffers(1, &gpu->vbo);
        glGenBuffers(1, &gpu->ibo);
        glBindVertexArray(gpu->vao);
        glBindBuffer(GL_ARRAY_BUFFER, gpu->vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu->ibo);
        DescribeVertexLayout();
        mesh.SetGpuMesh(gpu);
    }
    if (gpu->version != mesh.version()) {
        UploadMesh(mesh, *gpu);
        gpu->version = mesh.version();
    }
    return *gpu;
}

// Creation leaves the new framebuffer bound, but a later lookup binds nothing, so callers must
// bind the target they want.
const GpuRenderTarget& GlResources::Target(const RenderTexture& target) {
    GpuRenderTarget* gpu = target.gpuTarget();
    if (gpu && !Current(gpu->context)) {
        GpuResources::Release(gpu);
        gpu = nullptr;
    }
    if (gpu) return *gpu;
    gpu = new GpuRenderTarget();
    gpu->context = liveGeneration;
    const Texture2D& colour = target.texture();
    // The colour texture becomes the attachment; its CPU pixels are only a
    // read-back copy from now on.
    Texture(colour);
    GpuTexture* colourGpu = colour.gpuTexture();
    colourGpu->targetOwned = true;
    glBindTexture(GL_TEXTURE_2D, colourGpu->id);
    // Allocates storage without pixels, as RGBA8 whatever the CPU format; the contents are
    // undefined until something is drawn or cleared.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, colour.width(), colour.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &gpu->fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, gpu->fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colourGpu->id, 0);
    if (target.depth() > 0) {
        glGenRenderbuffers(1, &gpu->depth);
        glBindRenderbuffer(GL_RENDERBUFFER, gpu->depth);
        // Any depth other than 16, such as 32, gets 24 bits.
        glRenderbufferStorage(GL_RENDERBUFFER, target.depth() == 16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH_COMPONENT24,
                              colour.width(), colour.height());
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, gpu->depth);
    }
    // Failure is only logged. The record is stored all the same, so the message comes once per
    // record, not on each lookup.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Error("RenderTexture '" + target.name + "': the GPU refused this target's framebuffer");
    target.SetGpuTarget(gpu);
    return *gpu;
}

}  // namespace fc
