// Collecting and sorting one camera's draws.
#include "engine/render/RenderQueue.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"

namespace engine {

void RenderQueue::Clear() {
    opaque.clear();
    transparent.clear();
    billboards.clear();
    billboardBatches.clear();
}

void RenderQueue::Build(const Camera& camera) {
    Clear();
    view = camera.ViewMatrix();
    projection = camera.ProjectionMatrix();
    const glm::mat4 camWorld = glm::inverse(view);
    viewForward = glm::normalize(glm::vec3(camWorld * glm::vec4(0, 0, -1, 0)));
    const glm::vec3 camRight = glm::normalize(glm::vec3(camWorld * glm::vec4(1, 0, 0, 0)));
    const glm::vec3 camUp = glm::normalize(glm::vec3(camWorld * glm::vec4(0, 1, 0, 0)));
    const glm::vec3 camPos(camWorld[3]);
    // Pixels one world unit covers on screen, at unit distance for a perspective camera.
    const float screenHeight = pixelHeight > 0.0f ? pixelHeight
                               : Runtime::HasCurrent()  ? float(Runtime::Current().ScreenHeight())
                                                        : 1920.0f;
    const float unitPixels = projection[1][1] * 0.5f * screenHeight;

    for (MeshRenderer* r : MeshRenderer::All()) {
        if (!r->mesh || !r->SharedMaterial() || !((unsigned(camera.cullingMask) >> r->layer) & 1u) || !r->IsActiveAndEnabled())
            continue;
        DrawItem item{r->mesh.get(), r->SharedMaterial().get(), r->transform().WorldMatrix(), 0.0f};
        const glm::vec3 centre(item.model * glm::vec4(r->mesh->BoundsCenter(), 1.0f));
        item.depth = glm::dot(centre - camPos, viewForward);
        if (item.depth < camera.nearClip - 50.0f || item.depth > camera.farClip + 50.0f) continue;
        if (!r->lods.empty()) {
            const float scale = std::max({glm::length(glm::vec3(item.model[0])), glm::length(glm::vec3(item.model[1])),
                                          glm::length(glm::vec3(item.model[2]))});
            float pixels = glm::length(r->mesh->BoundsMax() - r->mesh->BoundsMin()) * scale * unitPixels;
            if (!camera.orthographic) pixels /= std::max(item.depth, camera.nearClip);
            item.mesh = r->MeshFor(pixels);
        }
        if (item.material->IsTransparent() || item.material->color.a < 0.999f)
            transparent.push_back(item);
        else
            opaque.push_back(item);
    }
    // Opaque: one run per material and mesh (drawn as one instanced draw), near to far inside it so
    // the depth test rejects hidden pixels early.
    std::sort(opaque.begin(), opaque.end(), [](const DrawItem& a, const DrawItem& b) {
        const Material &ma = *a.material, &mb = *b.material;
        if (ma.mainTexture != mb.mainTexture) return ma.mainTexture < mb.mainTexture;
        if (ma.lit != mb.lit) return ma.lit < mb.lit;
        if (ma.glossiness != mb.glossiness) return ma.glossiness < mb.glossiness;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        return a.depth < b.depth;
    });
    // Runs nearest first, so what lies behind them (the background, rods inside nuts) fails the
    // depth test before it is shaded.
    std::vector<std::pair<size_t, size_t>> runs;
    for (size_t i = 0; i < opaque.size();) {
        size_t j = i + 1;
        while (j < opaque.size() && opaque[j].mesh == opaque[i].mesh && opaque[j].material->SameStateAs(*opaque[i].material)) ++j;
        runs.emplace_back(i, j);
        i = j;
    }
    std::stable_sort(runs.begin(), runs.end(),
                     [this](const auto& a, const auto& b) { return opaque[a.first].depth < opaque[b.first].depth; });
    sorted_.clear();
    for (const auto& [from, to] : runs) sorted_.insert(sorted_.end(), opaque.begin() + long(from), opaque.begin() + long(to));
    opaque.swap(sorted_);
    std::stable_sort(transparent.begin(), transparent.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });

    for (ParticleSystem* ps : ParticleSystem::All()) {
        if (ps->drawnOnCanvas || ps->Particles().empty() || !((unsigned(camera.cullingMask) >> ps->layer) & 1u) ||
            !ps->IsActiveAndEnabled())
            continue;
        BillboardBatch batch{ps->texture ? ps->texture.get() : nullptr, ps->additive, billboards.size(), 0};
        for (const Particle& p : ps->Particles()) {
            const float s = ps->SizeOf(p) * 0.5f;
            const glm::vec4 c = ps->ColorOf(p);
            const float cs = std::cos(p.spin) * s, sn = std::sin(p.spin) * s;
            const glm::vec3 ax = camRight * cs + camUp * sn, ay = -camRight * sn + camUp * cs;
            const glm::vec3 q[4] = {p.position - ax - ay, p.position + ax - ay, p.position + ax + ay, p.position - ax + ay};
            const glm::vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (int k : {0, 1, 2, 0, 2, 3}) billboards.push_back({q[k], uv[k], c});
        }
        batch.count = billboards.size() - batch.first;
        billboardBatches.push_back(batch);
    }
}

}  // namespace engine
