// What a frame draws, folded into 64 bits field by field (never padding).
#include "engine/render/FrameDigest.h"

#include "engine/render/Camera.h"
#include "engine/render/FrameQueues.h"
#include "engine/render/Material.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

void FrameDigest::Add(const void* data, size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < bytes; ++i) h_ = (h_ ^ p[i]) * 1099511628211ull;
}

namespace {

void AddItems(FrameDigest& d, const std::vector<DrawItem>& items) {
    d.Add(items.size());
    for (const DrawItem& it : items) {
        d.Add(it.mesh);
        d.Add(it.model);
        d.Add(it.material);
        // A material's look may change in place (a colour written straight into its field).
        if (const Material* m = it.material) {
            d.Add(m->color);
            d.Add(m->Emission());
            d.Add(m->mainTexture.get());
            d.Add(m->blend);
            d.Add(m->lit);
            d.Add(m->glossiness);
        }
    }
}

}  // namespace

uint64_t FrameDigest::Of(const std::vector<Camera*>& cameras, const FrameQueues& frame, const UiDrawList& ui,
                         const glm::vec3& lightDir, const glm::vec3& lightColor, const glm::vec3& ambient, int width,
                         int height) {
    FrameDigest d;
    d.Add(width);
    d.Add(height);
    d.Add(lightDir);
    d.Add(lightColor);
    d.Add(ambient);
    d.Add(cameras.size());
    for (const Camera* c : cameras) {
        d.Add(c->clearColor);
        d.Add(c->backgroundColor);
    }
    for (size_t i = 0; i < frame.Count(); ++i) {
        const RenderQueue& q = frame[i];
        d.Add(q.view);
        d.Add(q.projection);
        AddItems(d, q.opaque);
        AddItems(d, q.transparent);
        d.Add(q.billboards.size());
        for (const BillboardVertex& v : q.billboards) {
            d.Add(v.position);
            d.Add(v.uv);
            d.Add(v.color);
        }
        for (const BillboardBatch& b : q.billboardBatches) {
            d.Add(b.texture);
            d.Add(b.additive);
        }
    }
    d.Add(ui.coversScreen);
    d.Add(ui.vertices.size());
    for (const UiVertex& v : ui.vertices) {
        d.Add(v.position);
        d.Add(v.uv);
        d.Add(v.color);
    }
    for (const UiBatch& b : ui.batches) {
        d.Add(b.texture);
        d.Add(b.first);
        d.Add(b.count);
    }
    return d.Value();
}

}  // namespace engine
