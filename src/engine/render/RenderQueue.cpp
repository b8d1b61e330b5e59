// Collecting and sorting one camera's draws.
#include "engine/render/RenderQueue.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderRegistry.h"

namespace engine {
namespace {

constexpr glm::vec4 kWholeView{-1.0f, -1.0f, 1.0f, 1.0f};

// The part of the view that points (already in clip space) can reach; the whole view when one
// lies behind the eye, where its projection says nothing.
struct ScreenBounds {
    glm::vec2 lo{1e30f}, hi{-1e30f};
    bool unbounded = false;
    void Add(const glm::vec4& clip) {
        if (clip.w <= 1e-6f) {
            unbounded = true;
            return;
        }
        const glm::vec2 p = glm::vec2(clip) / clip.w;
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    glm::vec4 InView() const {
        if (unbounded) return kWholeView;
        const glm::vec4 r{glm::max(lo, glm::vec2(-1.0f)), glm::min(hi, glm::vec2(1.0f))};
        return r.x < r.z && r.y < r.w ? r : kNoArea;
    }
};

float Side(glm::vec2 a, glm::vec2 b, glm::vec2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

bool InTriangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 p) {
    const float s1 = Side(a, b, p), s2 = Side(b, c, p), s3 = Side(c, a, p);
    return (s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0);
}

// Whether a two-triangle mesh, seen through `clip` (projection × view × model), covers every pixel
// of the view: both triangles in front of the eye and inside the depth range, forming a convex
// quad that holds the view's four corners.
bool CoversView(const Mesh& m, const glm::mat4& clip) {
    if (m.vertices.size() != 4 || m.indices.size() != 6) return false;
    glm::vec2 p[4];
    for (size_t i = 0; i < 4; ++i) {
        const glm::vec4 c = clip * glm::vec4(m.vertices[i].position, 1.0f);
        if (c.w <= 1e-6f || c.z < -c.w || c.z > c.w) return false;
        p[i] = glm::vec2(c) / c.w;
    }
    const uint32_t* t = m.indices.data();
    uint32_t shared[2] = {0, 0}, own[2] = {0, 0};
    int ns = 0;
    for (int k = 0; k < 3; ++k) {
        if (t[k] > 3) return false;
        if (std::find(t + 3, t + 6, t[k]) != t + 6) {
            if (ns < 2) shared[ns] = t[k];
            ++ns;
        } else {
            own[0] = t[k];
        }
    }
    if (ns != 2) return false;
    for (int k = 3; k < 6; ++k)
        if (t[k] != shared[0] && t[k] != shared[1]) own[1] = t[k];
    const glm::vec2 a = p[shared[0]], b = p[shared[1]], c = p[own[0]], d = p[own[1]];
    // Convex: the shared edge and the other diagonal cross.
    if (!(Side(a, b, c) * Side(a, b, d) < 0.0f && Side(c, d, a) * Side(c, d, b) < 0.0f)) return false;
    for (glm::vec2 corner : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)})
        if (!InTriangle(a, b, c, corner) && !InTriangle(a, b, d, corner)) return false;
    return true;
}

}  // namespace

glm::vec4 UnionOfAreas(const glm::vec4& a, const glm::vec4& b) {
    if (a.x >= a.z) return b;
    if (b.x >= b.z) return a;
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.z, b.z), std::max(a.w, b.w)};
}

bool CoveredAreas::Hide(const glm::vec4& ndcArea) const {
    if (ndcArea.x >= ndcArea.z || ndcArea.y >= ndcArea.w) return true;
    const glm::ivec4 p = AreaInPixels(ndcArea, width, height);
    if (p.x >= p.z) return true;
    for (const glm::vec4& a : areas)
        if (float(p.x) >= a.x && float(p.y) >= a.y && float(p.z) <= a.z && float(p.w) <= a.w) return true;
    return false;
}

void RenderQueue::Clear() {
    opaque.clear();
    transparent.clear();
    billboards.clear();
    billboardBatches.clear();
    backdrops.clear();
    detail = kNoArea;
    opaqueRuns.clear();
    transparentRuns.clear();
    backdropRuns.clear();
}

glm::ivec4 AreaInPixels(const glm::vec4& area, int w, int h) {
    if (area.x >= area.z) return {0, 0, 0, 0};
    const glm::ivec4 r{std::max(0, int(std::floor((area.x + 1.0f) * 0.5f * float(w))) - 1),
                       std::max(0, int(std::floor((area.y + 1.0f) * 0.5f * float(h))) - 1),
                       std::min(w, int(std::ceil((area.z + 1.0f) * 0.5f * float(w))) + 1),
                       std::min(h, int(std::ceil((area.w + 1.0f) * 0.5f * float(h))) + 1)};
    return r.x < r.z && r.y < r.w ? r : glm::ivec4(0);
}

void RenderQueue::SplitIntoRuns(const std::vector<DrawItem>& items, std::vector<DrawRun>& runs) {
    runs.clear();
    // Merged runs of each mesh so far: the same mesh can come back later in the list.
    std::vector<std::pair<const Mesh*, int>> merged;
    for (size_t i = 0; i < items.size();) {
        const DrawItem& it = items[i];
        DrawRun run{i, 1, it.mesh->Closed(), 0};
        while (i + run.count < items.size() && items[i + run.count].mesh == it.mesh &&
               items[i + run.count].material->SameStateAs(*it.material))
            ++run.count;
        // Only closed meshes lose their back faces: open ones (a tube, a quad) show their inside;
        // a mirror turns a member's faces.
        for (size_t k = 0; run.cull && k < run.count; ++k) run.cull = glm::determinant(glm::mat3(items[i + k].model)) > 0.0f;
        if (run.count > 1) {
            auto seen = std::find_if(merged.begin(), merged.end(), [&](const auto& m) { return m.first == it.mesh; });
            if (seen == merged.end()) seen = merged.insert(merged.end(), {it.mesh, 0});
            run.ordinal = seen->second++;
        }
        runs.push_back(run);
        i += run.count;
    }
}

void RenderQueue::Build(const Camera& camera, const CoveredAreas* covered) {
    Clear();
    view = camera.ViewMatrix();
    projection = camera.ProjectionMatrix();
    const glm::mat4 camWorld = glm::inverse(view);
    viewForward = glm::normalize(glm::vec3(camWorld * glm::vec4(0, 0, -1, 0)));
    const glm::vec3 camRight = glm::normalize(glm::vec3(camWorld * glm::vec4(1, 0, 0, 0)));
    const glm::vec3 camUp = glm::normalize(glm::vec3(camWorld * glm::vec4(0, 1, 0, 0)));
    const glm::vec3 camPos(camWorld[3]);
    // Pixels one world unit covers on screen, at unit distance for a perspective camera.
    const Runtime& rt = camera.runtime();
    const float unitPixels = projection[1][1] * 0.5f * float(rt.ScreenHeight()) * lodScale;

    for (MeshRenderer* r : rt.Render().renderers.All()) {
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
        const glm::mat4 clip = projection * view * item.model;
        if (CoversView(*item.mesh, clip)) {
            backdrops.push_back(item);
        } else {
            ScreenBounds bounds;
            const glm::vec3 lo = item.mesh->BoundsMin(), hi = item.mesh->BoundsMax();
            for (int k = 0; k < 8; ++k)
                bounds.Add(clip * glm::vec4(k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z, 1.0f));
            detail = UnionOfAreas(detail, bounds.InView());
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
    SplitIntoRuns(opaque, opaqueRuns);
    std::stable_sort(opaqueRuns.begin(), opaqueRuns.end(),
                     [this](const DrawRun& a, const DrawRun& b) { return opaque[a.first].depth < opaque[b.first].depth; });
    sorted_.clear();
    for (DrawRun& r : opaqueRuns) {
        const size_t from = r.first;
        r.first = sorted_.size();
        sorted_.insert(sorted_.end(), opaque.begin() + long(from), opaque.begin() + long(from + r.count));
    }
    opaque.swap(sorted_);
    std::stable_sort(transparent.begin(), transparent.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });
    // Backdrops are painted without a depth buffer, far to near: each covers the whole view, so
    // that is what the depth test would leave.
    std::stable_sort(backdrops.begin(), backdrops.end(), [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });
    SplitIntoRuns(transparent, transparentRuns);
    SplitIntoRuns(backdrops, backdropRuns);

    const glm::mat4 vp = projection * view;
    const uint64_t look = rt.Render().looks;
    for (ParticleSystem* ps : rt.Render().particles.All()) {
        if (ps->drawnOnCanvas || !((unsigned(camera.cullingMask) >> ps->layer) & 1u) || !ps->IsActiveAndEnabled())
            continue;
        if (ps->IsAlive()) {
            // Where it can show before anything else changes, so that one wholly hidden lets the loop sleep.
            glm::vec3 lo, hi;
            ps->Reach(lo, hi);
            ScreenBounds reach;
            for (int k = 0; k < 8; ++k)
                reach.Add(vp * glm::vec4(k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z, 1.0f));
            const glm::vec4 area = reach.InView();
            ps->Looked(look, covered ? !covered->Hide(area) : area.x < area.z);
        }
        if (ps->Particles().empty()) continue;
        BillboardBatch batch{ps->texture ? ps->texture.get() : nullptr, ps->additive, billboards.size(), 0};
        ScreenBounds seen;
        for (const Particle& p : ps->Particles()) {
            const float s = ps->SizeOf(p) * 0.5f;
            const glm::vec4 c = ps->ColorOf(p);
            const float cs = std::cos(p.spin) * s, sn = std::sin(p.spin) * s;
            const glm::vec3 ax = camRight * cs + camUp * sn, ay = -camRight * sn + camUp * cs;
            const glm::vec3 q[4] = {p.position - ax - ay, p.position + ax - ay, p.position + ax + ay, p.position - ax + ay};
            const glm::vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (int k : {0, 1, 2, 0, 2, 3}) billboards.push_back({q[k], uv[k], c});
            for (const glm::vec3& corner : q) seen.Add(vp * glm::vec4(corner, 1.0f));
        }
        // A finished stick's glow under the level-complete panel, say: drawn or not, the same picture.
        if (covered && covered->Hide(seen.InView())) {
            billboards.resize(batch.first);
            continue;
        }
        batch.count = billboards.size() - batch.first;
        billboardBatches.push_back(batch);
        detail = UnionOfAreas(detail, seen.InView());
    }
}

}  // namespace engine
