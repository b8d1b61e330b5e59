// What a frame draws, folded into 64 bits field by field (never padding).
#include "engine/render/FrameDigest.h"

#include <cstring>

#include "engine/render/Camera.h"
#include "engine/render/FrameQueues.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

void FrameDigest::Add(const void* data, size_t bytes) {
    // Eight bytes a step: a screen of text is tens of thousands of floats a frame.
    const auto* p = static_cast<const unsigned char*>(data);
    for (; bytes >= 8; bytes -= 8, p += 8) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        h_ = (h_ ^ w) * 1099511628211ull;
        h_ ^= h_ >> 32;
    }
    for (; bytes > 0; --bytes, ++p) h_ = (h_ ^ *p) * 1099511628211ull;
}

namespace {

// Whole arrays of these go in at once: they are floats alone, with no padding between them.
static_assert(sizeof(UiVertex) == 8 * sizeof(float));
static_assert(sizeof(BillboardVertex) == 9 * sizeof(float));

// A picture edited in place (a font atlas taking a glyph) has a new version under the same address.
void AddTexture(FrameDigest& d, const Texture* t) {
    d.Add(t);
    if (t) d.Add(t->Version());
}

void AddItems(FrameDigest& d, const std::vector<DrawItem>& items) {
    d.Add(items.size());
    const Material* last = nullptr;
    for (const DrawItem& it : items) {
        d.Add(it.mesh);
        if (it.mesh) d.Add(it.mesh->Version());
        d.Add(it.model);
        d.Add(it.material);
        // A material's look may change in place (a colour written straight into its field); the
        // items of a run share theirs.
        if (const Material* m = it.material; m && m != last) {
            last = m;
            d.Add(m->color);
            d.Add(m->Emission());
            AddTexture(d, m->mainTexture.get());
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
        d.Add(q.billboards.data(), q.billboards.size() * sizeof(BillboardVertex));
        for (const BillboardBatch& b : q.billboardBatches) {
            AddTexture(d, b.texture);
            d.Add(b.additive);
        }
    }
    d.Add(ui.coversScreen);
    d.Add(ui.vertices.size());
    d.Add(ui.vertices.data(), ui.vertices.size() * sizeof(UiVertex));
    for (const UiBatch& b : ui.batches) {
        AddTexture(d, b.texture);
        d.Add(b.first);
        d.Add(b.count);
    }
    return d.Value();
}

}  // namespace engine
