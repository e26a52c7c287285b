#pragma once

#include <cstdint>

namespace fc {

// The backend's records of uploaded data. Defined by the GL backend; the CPU
// objects (Texture2D, Mesh, RenderTexture) only hold a pointer and hand it
// back here when they die.
struct GpuTexture;
struct GpuMesh;
struct GpuRenderTarget;

// GL names belong to one context. Each context gets a generation number; a
// record made under an older (destroyed) context is freed without GL calls, and
// a new backend re-creates it on first use.
class GpuResources {
public:
    static void Release(GpuTexture* texture);
    static void Release(GpuMesh* mesh);
    static void Release(GpuRenderTarget* target);

    // While the context is lent to another thread (the loading animation),
    // releases keep their GL names and delete them when the hold ends, back
    // on the thread that has the context.
    static void HoldDeletes();
    static void EndHoldAndDelete();

    // The generation of the context now current, or 0 when none is.
    static std::uint32_t liveContext();
    static std::uint32_t BeginContext();  // returns the new generation
    static void EndContext();
};

}  // namespace fc
