// Working out which textures a frame shows magnified.
#include "engine/render/MagnifiedTextures.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace engine {

// Combines the verdicts of the camera queues and then the UI batches into one flag per mipmapped
// texture, so a single shrunken use makes it false for the whole frame. Within the queues only
// backdrops can vote true; UI batches are measured triangle by triangle.
bool TriangleMagnifies(const UiVertex& a, const UiVertex& b, const UiVertex& c, const glm::vec2& texels) {
    const glm::mat2 screen(b.position - a.position, c.position - a.position);
    const glm::mat2 tex((b.uv - a.uv) * texels, (c.uv - a.uv) * texels);
    const float det = glm::determinant(screen);
    // Also keeps the inverse below from dividing by zero; true leaves the batch's verdict to its
    // other triangles.
    if (std::abs(det) < 1e-6f) return true;  // covers no pixel
    // Texels moved per pixel, one column per screen axis: an edge 100 pixels long spanning 50
    // texels gives 0.5.
    const glm::mat2 perPixel = tex * glm::inverse(screen);
    // Keeps rounding from failing a texture drawn at exactly one texel per pixel.
    constexpr float kSlack = 1.001f;
    return glm::length(perPixel[0]) <= kSlack && glm::length(perPixel[1]) <= kSlack;
}

void FindMagnified(const FrameQueues& frame, const UiDrawList& ui, int w, int h, MagnifiedTextures& seen) {
    seen.clear();
    auto note = [&](const Texture* t, bool magnified) {
        if (!t || !t->mipmaps) return;
        auto [it, fresh] = seen.emplace(t, magnified);
        if (!fresh) it->second = it->second && magnified;
    };
    for (size_t i = 0; i < frame.Count(); ++i) {
        const RenderQueue& q = frame[i];
        // A backdrop covers the whole view: one no larger than the view is shown magnified. Other
        // meshes' texels are not worked out here; they keep their mipmaps.
        for (const DrawItem& it : q.backdrops) {
            const Texture* t = it.material->mainTexture.get();
            note(t, t && t->width <= w && t->height <= h);
        }
        // Build puts backdrops in these lists too, as copies, so they are matched by material and
        // mesh; otherwise their own entry here would overrule the verdict above.
        for (const auto* list : {&q.opaque, &q.transparent})
            for (const DrawItem& it : *list)
                if (std::find_if(q.backdrops.begin(), q.backdrops.end(),
                                 [&](const DrawItem& b) { return b.material == it.material && b.mesh == it.mesh; }) == q.backdrops.end())
                    note(it.material->mainTexture.get(), false);
        for (const BillboardBatch& b : q.billboardBatches) note(b.texture, false);
    }
    const std::vector<UiVertex>& v = ui.vertices;
    for (const UiBatch& b : ui.batches) {
        if (!b.texture || !b.texture->mipmaps) continue;
        const glm::vec2 texels(float(b.texture->width), float(b.texture->height));
        bool magnified = true;
        // Stops at the first shrunken triangle; an incomplete last triple is ignored.
        for (size_t k = b.first; magnified && k + 2 < b.first + b.count; k += 3)
            magnified = TriangleMagnifies(v[k], v[k + 1], v[k + 2], texels);
        note(b.texture, magnified);
    }
}

}  // namespace engine
