/*
 * Turns the registered renderers, lights and particles into what one camera draws in a frame.
 * FillView resets the view and copies camera and scene settings into it, and the later steps read
 * and extend it: shadows need its position and far plane, and culling needs its matrices and the
 * shadow volume. Sorting comes last and makes items that can share an instanced call neighbours.
 * The list holds pointers to meshes, materials and matrices it does not own, so these must outlive
 * its use.
 */
#include "engine/render/DrawListBuilder.h"

#include "engine/core/GameObject.h"
#include "engine/platform/QualitySettings.h"
#include "engine/render/Frustum.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/render/BillboardCollector.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/RenderTexture.h"

#include <algorithm>
#include <cstring>

namespace fc {

// The order of the calls matters. GatherRenderers tests casters against the volume SetUpShadows
// made, and GatherPointLights counts up from the state FillView reset.
void DrawListBuilder::Build(const Camera& camera, RenderTexture* target, int frame, RenderView& view, DrawList& list) {
    list.Clear();
    FillView(camera, target, view);
    SetUpShadows(camera, view);
    GatherRenderers(camera, view, frame, list);
    GatherPointLights(camera, view);
    GatherParticles(camera, view, list);
    Sort(list);
}

void DrawListBuilder::FillView(const Camera& camera, RenderTexture* target, RenderView& view) {
    view = RenderView();
    view.camera = &camera;
    // An explicit target wins over the camera's own texture; with neither, the target stays null
    // and the sizes are those of the screen.
    view.target = target ? target : camera.targetTexture;
    view.targetWidth = view.target ? view.target->width() : camera.targetWidth();
    view.targetHeight = view.target ? view.target->height() : camera.targetHeight();

    // The camera's rect against the actual target (a capture may differ in size).
    const float w = static_cast<float>(view.targetWidth), h = static_cast<float>(view.targetHeight);
    const Rect r = camera.rect;
    // Edges are rounded, not widths, so cameras sharing an edge meet without gap or overlap:
    // halves of an 801 pixel target both round the same 400.5.
    const int x0 = Mathf::RoundToInt(Mathf::Clamp01(r.xMin()) * w);
    const int y0 = Mathf::RoundToInt(Mathf::Clamp01(r.yMin()) * h);
    const int x1 = Mathf::RoundToInt(Mathf::Clamp01(r.xMax()) * w);
    const int y1 = Mathf::RoundToInt(Mathf::Clamp01(r.yMax()) * h);
    view.viewportX = x0;
    view.viewportY = y0;
    view.viewportWidth = Mathf::Max(0, x1 - x0);
    view.viewportHeight = Mathf::Max(0, y1 - y0);

    const Transform* t = camera.transform();
    view.view = camera.worldToCameraMatrix();
    view.projection = camera.projectionMatrix();
    view.viewProjection = view.projection * view.view;
    view.cameraPosition = t->position();
    view.cameraRight = t->right();
    view.cameraUp = t->up();
    view.cameraForward = t->forward();
    view.nearClip = camera.nearClipPlane;
    view.farClip = camera.effectiveFarClipPlane();

    view.clearFlags = camera.clearFlags;
    view.backgroundColor = camera.backgroundColor;
    view.skyTop = RenderSettings::skyTopColor;
    view.skyHorizon = RenderSettings::skyHorizonColor;
    view.skyBottom = RenderSettings::skyBottomColor;
    view.ambient = RenderSettings::ambientLight;

    if (const Light* sun = RenderSettings::ActiveSun()) {
        view.hasSun = true;
        // The light shines along its forward axis, so the direction towards the sun is the
        // opposite.
        view.toSun = -sun->transform()->forward();
        view.sunColor = sun->color * sun->intensity;
    }

    view.fog = RenderSettings::fog;
    view.fogMode = RenderSettings::fogMode;
    view.fogColor = RenderSettings::fogColor;
    view.fogDensity = RenderSettings::fogDensity;
    view.fogStart = RenderSettings::fogStartDistance;
    view.fogEnd = RenderSettings::fogEndDistance;
}

void DrawListBuilder::SetUpShadows(const Camera& camera, RenderView& view) {
    const Light* sun = RenderSettings::ActiveSun();
    const QualityPreset& quality = QualitySettings::current();
    // Leaving here keeps the shadow fields as FillView reset them. A resolution of 0 must not get
    // past this point, because the texel size below divides by it, and the sphere is built from
    // the field of view, which an orthographic camera does not use.
    if (!sun || sun->shadows == LightShadows::None || quality.shadowResolution <= 0 || camera.orthographic) return;

    const float reach = Mathf::Min(view.farClip, quality.shadowDistance > 0.0f ? quality.shadowDistance : 60.0f);
    // A sphere around the slice of the view that gets shadows; its size does
    // not change as the camera turns, so shadow edges do not swim.
    const float halfH = Mathf::Tan(camera.fieldOfView * 0.5f * Mathf::Deg2Rad) * reach;
    const float halfW = halfH * camera.aspect();
    // The sphere is centred halfway along the reach, so its radius is the distance from there to a
    // far corner. With reach 40, a 90 degree view and aspect 1, both half extents are 40 and the
    // radius is sqrt(1600 + 1600 + 400) = 60.
    const float radius = Mathf::Sqrt(halfW * halfW + halfH * halfH + reach * reach * 0.25f);
    Vector3 centre = view.cameraPosition + view.cameraForward * (reach * 0.5f);

    const Quaternion lightRotation = sun->transform()->rotation();
    // Snap the centre to whole shadow texels in light space.
    const float texel = 2.0f * radius / static_cast<float>(quality.shadowResolution);
    Vector3 local = Quaternion::Inverse(lightRotation) * centre;
    // As the camera moves, the shadow map then shifts by whole texels, and a still edge keeps
    // falling on the same ones. Radius 60 at 2048 texels makes a texel about 0.0586, so x 0.15
    // snaps down to 0.117. Light-space z is left alone, since it does not move the texel grid.
    local.x = Mathf::Floor(local.x / texel) * texel;
    local.y = Mathf::Floor(local.y / texel) * texel;
    centre = lightRotation * local;

    // Casters up to `backReach` towards the sun still throw shadows into the sphere.
    const float backReach = radius + 200.0f;
    const Vector3 eye = centre - (lightRotation * Vector3::forward) * backReach;
    const Matrix4x4 lightView = Matrix4x4::WorldToCamera(eye, lightRotation);
    // For radius 60 the eye sits 260 in front of the centre, so the sphere spans depths 200 to 320
    // and the far plane at 320 just closes behind it.
    const Matrix4x4 lightProjection = Matrix4x4::Ortho(-radius, radius, -radius, radius, 0.1f, backReach + radius);
    view.shadowsEnabled = true;
    view.shadowResolution = quality.shadowResolution;
    view.shadowViewProjection = lightProjection * lightView;
    view.shadowStrength = Mathf::Clamp01(sun->shadowStrength);
    view.shadowBias = sun->shadowBias;
    // Far minus near of the projection above; it must change together with those two planes.
    view.shadowDepthRange = backReach + radius - 0.1f;
    view.shadowTexelSize = texel;
    view.shadowReach = reach;
    view.shadowSweep = backReach + radius;
}

namespace {

// The part of the view that shows shadows: the view volume cut at the shadow
// reach. A caster matters only if the shadow it throws (its bounding sphere
// swept away from the sun) can reach that part.
class ShadowReceivers {
public:
    ShadowReceivers(const Camera& camera, const RenderView& view) : enabled(view.shadowsEnabled) {
        if (!enabled) return;
        // The camera's own perspective with the far plane pulled in to the shadow reach. The Max
        // keeps the far plane beyond the near one when the reach is very short.
        const Matrix4x4 cut = Matrix4x4::Perspective(Mathf::Clamp(camera.fieldOfView, 0.01f, 179.0f), camera.aspect(),
                                                     camera.nearClipPlane,
                                                     Mathf::Max(view.shadowReach, camera.nearClipPlane + 0.01f));
        slice = Frustum(cut * view.view);
        // Points away from the sun, the way a shadow falls, for the full depth of the light
        // volume.
        sweep = view.toSun * -view.shadowSweep;
    }

    bool MayShadow(const Bounds& box) const {
        if (!enabled) return true;
        // The length of the extents is the radius of the sphere around the box: extents (1, 2, 2)
        // give 3.
        return slice.IntersectsSwept(box.center, box.extents.magnitude(), sweep);
    }

private:
    bool enabled;
    Frustum slice;
    Vector3 sweep;
};

// Below this fraction of half the view height a round primitive is drawn with
// its low-detail twin: about 3 % of the screen, where the facets cannot show.
constexpr float lowDetailScreenFraction = 0.05f;

const Mesh* DetailFor(const Mesh* mesh, const Bounds& box, float distance, float halfViewAt1m) {
    // The box's bounding radius is compared with a share of the half view height at that distance.
    // With a 60 degree view at 100 m the limit is 0.05 * 0.577 * 100, about 2.9 m. The floor on
    // distance keeps the limit above zero when the camera is at the box centre. Meshes without a
    // twin are returned unchanged.
    if (box.extents.magnitude() >= lowDetailScreenFraction * halfViewAt1m * Mathf::Max(distance, 1e-3f)) return mesh;
    const Mesh* low = PrimitiveMesh::LowDetailFor(mesh);
    return low ? low : mesh;
}
}  // namespace

void DrawListBuilder::GatherRenderers(const Camera& camera, const RenderView& view, int frame, DrawList& list) {
    const Frustum frustum(view.viewProjection);
    // Meaningful only when shadows are enabled, which is why the caster test checks that flag
    // first.
    const Frustum shadowVolume(view.shadowViewProjection);
    const ShadowReceivers receivers(camera, view);
    // Half the view height one metre away (orthographic: the fixed half height, at any distance).
    const float halfViewAt1m =
        camera.orthographic ? 0.0f : Mathf::Tan(Mathf::Clamp(camera.fieldOfView, 0.01f, 179.0f) * 0.5f * Mathf::Deg2Rad);
    for (MeshRenderer* renderer : RenderRegistry::renderers()) {
        const GameObject* go = renderer->gameObject();
        if (!camera.cullingMask.Contains(go->layer())) continue;
        const Mesh* mesh = renderer->mesh();
        if (!mesh || mesh->triangleCount() == 0) continue;
        ++list.consideredRenderers;

        const Bounds box = renderer->bounds();
        const Matrix4x4* world = &renderer->transform()->localToWorldMatrix();
        // A mesh that reports no submeshes is still drawn once, as submesh 0.
        const int subMeshes = Mathf::Max(1, mesh->subMeshCount());
        const float distance = (box.center - view.cameraPosition).magnitude();
        const Mesh* drawn = camera.orthographic ? mesh : DetailFor(mesh, box, distance, halfViewAt1m);
        // Casters are gathered before the view test, because an object outside the view can still
        // throw its shadow into it.
        if (view.shadowsEnabled && renderer->castShadows && shadowVolume.Intersects(box) &&
            receivers.MayShadow(box)) {
            // A shadow's outline hides the facets: the coarse twin is enough.
            const Mesh* low = PrimitiveMesh::LowDetailFor(mesh);
            for (int s = 0; s < subMeshes; ++s)
                if (!renderer->MaterialFor(s).isTransparent()) list.shadowCasters.push_back({low ? low : mesh, world, s});
        }
        if (!frustum.Intersects(box)) {
            ++list.culledRenderers;
            continue;
        }
        ++list.visibleRenderers;
        renderer->MarkVisible(frame);
        for (int s = 0; s < subMeshes; ++s) {
            const Material& material = renderer->MaterialFor(s);
            DrawItem item{drawn, &material, world, s, distance, renderer->receiveShadows};
            // Needs the finished item, as the key hashes the mesh actually drawn: the full mesh
            // and its twin do not share a run. Transparent items keep key 0, since their sort does
            // not read it.
            if (!material.isTransparent()) item.batchKey = BatchKey(item);
            (material.isTransparent() ? list.transparent : list.opaque).push_back(item);
        }
    }
}

void DrawListBuilder::GatherPointLights(const Camera&, RenderView& view) {
    const Frustum frustum(view.viewProjection);
    // Runs parallel to view.pointLights and holds squared distances, nearest first; every shift
    // must move both arrays together.
    std::array<float, Light::maxPointLights> distances{};
    for (const Light* light : RenderRegistry::lights()) {
        if (light->type != LightType::Point || light->intensity <= 0.0f || light->range <= 0.0f) continue;
        const Vector3 p = light->transform()->position();
        if (!frustum.Intersects(p, light->range)) continue;
        const float d = (p - view.cameraPosition).sqrMagnitude();
        // Keep the nearest ones: insertion into a short sorted array.
        int slot = view.pointLightCount;
        if (slot == Light::maxPointLights) {
            // When the array is full, a light no nearer than the last one is skipped; otherwise it
            // takes over the last slot and the farthest light drops out.
            if (d >= distances[slot - 1]) continue;
            --slot;
        } else {
            ++view.pointLightCount;
        }
        // Moves farther lights back one place until the new one fits. Were the limit 3, with 4, 9
        // and 25 kept, a light at 16 would replace 25 and stop behind 9.
        while (slot > 0 && distances[slot - 1] > d) {
            distances[slot] = distances[slot - 1];
            view.pointLights[slot] = view.pointLights[slot - 1];
            --slot;
        }
        distances[slot] = d;
        view.pointLights[slot] = {p, light->range, light->color * light->intensity};
    }
}

void DrawListBuilder::GatherParticles(const Camera& camera, const RenderView& view, DrawList& list) {
    BillboardCollector::Gather(camera, view, list);
}

namespace {

// Each step depends on the hash so far, so the same values mixed in another order give a different
// result. BatchKey must therefore keep one fixed order.
std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}

// Copies the float's bit pattern with memcpy, which avoids an aliasing violation. The upper 32
// bits are zero, so two floats can be packed into one word.
std::uint64_t Bits(float f) {
    std::uint32_t u = 0;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

}  // namespace

std::uint64_t DrawListBuilder::BatchKey(const DrawItem& item) {
    const Material& m = *item.material;
    // Everything SameInstanceRun compares, so equal states get equal keys.
    std::uint64_t h = 0;
    h = Mix(h, reinterpret_cast<std::uintptr_t>(m.mainTexture.get()));
    h = Mix(h, reinterpret_cast<std::uintptr_t>(m.emissionMap.get()));
    h = Mix(h, reinterpret_cast<std::uintptr_t>(item.mesh));
    h = Mix(h, static_cast<std::uint64_t>(item.subMesh));
    h = Mix(h, item.receiveShadows ? 1u : 0u);
    // x fills the low half and y the high half, so one Mix covers both.
    h = Mix(h, Bits(m.mainTextureScale.x) | Bits(m.mainTextureScale.y) << 32);
    h = Mix(h, Bits(m.mainTextureOffset.x) | Bits(m.mainTextureOffset.y) << 32);
    // Clamped to 16 bits, so an out-of-range queue cannot wrap round and sort at the wrong end.
    const std::uint64_t queue = static_cast<std::uint64_t>(std::clamp(m.effectiveRenderQueue(), 0, 0xffff));
    const std::uint64_t shader = static_cast<std::uint64_t>(m.shader) & 0xf;
    // Queue in bits 48 to 63, shader in 44 to 47, hash below. Queue 2000 therefore sorts before
    // 2001 whatever the shader or hash. A hash collision cannot merge different states, because
    // runs are decided by SameInstanceRun; it can only split them into more runs.
    return queue << 48 | shader << 44 | (h & ((std::uint64_t(1) << 44) - 1));
}

void DrawListBuilder::Sort(DrawList& list) {
    // Within a run, near to far: a software rasteriser skips shading hidden pixels.
    std::sort(list.opaque.begin(), list.opaque.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.batchKey != b.batchKey) return a.batchKey < b.batchKey;
        if (a.distance != b.distance) return a.distance < b.distance;
        // The material id settles equal distances, so their order does not depend on where the
        // items stood before.
        return a.material->id() < b.material->id();
    });
    // Same-mesh casters side by side: the GL backend draws each run at once.
    std::sort(list.shadowCasters.begin(), list.shadowCasters.end(), [](const ShadowCaster& a, const ShadowCaster& b) {
        // The order of the mesh addresses has no meaning of its own; it only brings equal meshes
        // together.
        return a.mesh != b.mesh ? a.mesh < b.mesh : a.subMesh < b.subMesh;
    });
    std::sort(list.transparent.begin(), list.transparent.end(), [](const DrawItem& a, const DrawItem& b) {
        const int qa = a.material->effectiveRenderQueue(), qb = b.material->effectiveRenderQueue();
        if (qa != qb) return qa < qb;
        // Blending needs what lies behind to be drawn first, so within a queue an item at 20 m
        // goes before one at 5 m. Billboards need no pass here, as each run was sorted when it was
        // gathered.
        return a.distance > b.distance;
    });
}

}  // namespace fc
