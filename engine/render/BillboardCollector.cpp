/*
 * Fills the billboard part of a draw list from the particle systems of the running engine. Each
 * system on a visible layer appends its surviving particles to one shared array, sorts just that
 * stretch, and records it as a run with its texture and blend mode. Runs follow the order of
 * systems(); they are not sorted against each other.
 */
#include "engine/render/BillboardCollector.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Frustum.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemSubsystem.h"

#include <algorithm>

namespace fc {

void BillboardCollector::Gather(const Camera& camera, const RenderView& view, DrawList& list) {
    Engine* engine = Engine::Current();
    // Look up only: a scene without particles should not grow a subsystem.
    const ParticleSystemSubsystem* particles = engine ? engine->GetSubsystem<ParticleSystemSubsystem>() : nullptr;
    if (!particles) return;
    // Room for every particle the systems may hold, made when a system
    // appears rather than a little more each time more of them live.
    std::size_t most = 0;
    for (const ParticleSystem* system : particles->systems())
        most += static_cast<std::size_t>(std::max(0, system->main.maxParticles));
    if (list.billboards.capacity() < most) list.billboards.reserve(most);
    if (list.billboardRuns.capacity() < particles->systems().size())
        list.billboardRuns.reserve(particles->systems().size());
    const Frustum frustum(view.viewProjection);
    const Vector3 eye = view.cameraPosition;
    for (const ParticleSystem* system : particles->systems()) {
        if (!camera.cullingMask.Contains(system->gameObject()->layer())) continue;
        const auto live = system->particles();
        if (live.empty()) continue;
        const Material* material = system->render.material.get();
        const Color tint = material ? material->color : Color::white;
        BillboardRun run;
        // Without a material the run has a null texture, drawn as a soft round spot, and the
        // particles keep their own colour, as the tint is white.
        run.texture = material ? material->mainTexture.get() : nullptr;
        run.additive = system->render.additive || (material && material->shader == ShaderKind::Additive);
        run.first = static_cast<int>(list.billboards.size());
        for (const Particle& p : live) {
            // 0.71 is just over half the diagonal of a unit square, so the tested sphere holds the
            // billboard at any rotation: size 2 gives radius 1.42.
            if (p.size <= 0.0f || !frustum.Intersects(p.position, p.size * 0.71f)) continue;
            list.billboards.push_back({p.position, p.size, p.color * tint, p.rotation});
        }
        run.count = static_cast<int>(list.billboards.size()) - run.first;
        if (run.count == 0) continue;
        // Only the tail from run.first on belongs to this system, so earlier runs keep their
        // order. Squared distances sort the same as real ones: 5 m (25) comes before 3 m (9).
        std::sort(list.billboards.begin() + run.first, list.billboards.end(), [&eye](const Billboard& a, const Billboard& b) {
            return (a.position - eye).sqrMagnitude() > (b.position - eye).sqrMagnitude();
        });
        list.billboardRuns.push_back(run);
    }
}

}  // namespace fc
