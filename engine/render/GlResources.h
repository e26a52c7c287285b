#pragma once

#include "engine/render/GpuResources.h"

#include <cstdint>

namespace fc {

class Mesh;
class RenderTexture;
class Texture2D;

// The GL backend's upload records (GL names kept as plain unsigned so this
// header needs no GL header).
struct GpuTexture {
    unsigned id = 0;
    std::uint32_t context = 0;
    std::uint32_t version = 0;  // of the Texture2D last uploaded
    int filter = -1;            // sampler state last applied
    int wrap = -1;
    bool targetOwned = false;  // a render target's colour buffer: never uploaded from the CPU
};

struct GpuMesh {
    unsigned vao = 0;
    unsigned vbo = 0;
    unsigned ibo = 0;
    std::uint32_t context = 0;
    std::uint32_t version = 0;
    int vertexBytes = 0;
    int indexBytes = 0;
};

struct GpuRenderTarget {
    unsigned fbo = 0;
    unsigned depth = 0;
    std::uint32_t context = 0;
};

// Brings a CPU object's GPU copy up to date in the current context and
// returns it. Only the GL backend calls these, with its context current.
class GlResources {
public:
    // The texture's GL name (0 for an empty texture: use a fallback).
    static unsigned Texture(const Texture2D& texture);
    static const GpuMesh& Mesh(const fc::Mesh& mesh);
    static const GpuRenderTarget& Target(const RenderTexture& target);
};

}  // namespace fc
