// Collecting the screen's triangles.
#include "engine/ui/UiDrawList.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiRegistry.h"

namespace engine {

// Collects the screen's triangles in one vertex array, split into runs by texture. Build lists the
// graphics in draw order, finds the last one that hides the whole screen, lets each from there on
// push its geometry under its own clip, and then takes out those hidden by a later opaque one. Use
// has to come before the triangles it textures, since Triangle adds to the last run. Positions in
// order_ tie graphics to their opaque areas and vertex spans.
void UiDrawList::Use(const Texture* texture) {
    if (!batches.empty() && batches.back().texture == texture) return;
    batches.push_back(UiBatch{texture, vertices.size(), 0});
}

void UiDrawList::SetClip(const UiRect* clip) {
    clipping_ = clip != nullptr;
    if (clip) clip_ = *clip;
}

void UiDrawList::Triangle(const UiVertex& a, const UiVertex& b, const UiVertex& c) {
    if (clipping_) {
        const glm::vec2 lo = glm::min(a.position, glm::min(b.position, c.position));
        const glm::vec2 hi = glm::max(a.position, glm::max(b.position, c.position));
        if (hi.x < clip_.min.x || lo.x > clip_.max.x || hi.y < clip_.min.y || lo.y > clip_.max.y) return;
    }
    // Triangles pushed before any Use go into an untextured run, so there is always a last run to
    // count them in.
    if (batches.empty()) Use(nullptr);
    vertices.push_back(a);
    vertices.push_back(b);
    vertices.push_back(c);
    batches.back().count += 3;
}

void UiDrawList::Quad(const UiVertex& a, const UiVertex& b, const UiVertex& c, const UiVertex& d) {
    // Upright quads (every image and glyph): cut to the clip, uvs following.
    const bool upright = a.position.y == b.position.y && c.position.y == d.position.y &&
                         a.position.x == d.position.x && b.position.x == c.position.x;
    if (!clipping_ || !upright) {
        Triangle(a, b, c);
        Triangle(a, c, d);
        return;
    }
    const glm::vec2 p0 = a.position, p1 = c.position;
    const glm::vec2 lo = glm::max(glm::min(p0, p1), clip_.min), hi = glm::min(glm::max(p0, p1), clip_.max);
    if (lo.x >= hi.x || lo.y >= hi.y) return;
    auto at = [&](glm::vec2 p) {
        const glm::vec2 span = p1 - p0;
        // How far p lies from a towards c on each axis: a quad from x 0 to 100 cut at 25 gives
        // 0.25, so uvs running 0 to 1 start at 0.25.
        const glm::vec2 t((span.x != 0.0f ? (p.x - p0.x) / span.x : 0.0f), (span.y != 0.0f ? (p.y - p0.y) / span.y : 0.0f));
        // Bilinear over the four corners keeps the uvs of any upright quad.
        const glm::vec2 uvBottom = glm::mix(a.uv, b.uv, t.x), uvTop = glm::mix(d.uv, c.uv, t.x);
        const glm::vec4 cBottom = glm::mix(a.color, b.color, t.x), cTop = glm::mix(d.color, c.color, t.x);
        return UiVertex{p, glm::mix(uvBottom, uvTop, t.y), glm::mix(cBottom, cTop, t.y)};
    };
    // The cut quad keeps its direction: one running from x 100 to 0, cut to 20..80, gets x0 = 80
    // and x1 = 20, so mirrored images stay mirrored.
    const float x0 = p0.x <= p1.x ? lo.x : hi.x, x1 = p0.x <= p1.x ? hi.x : lo.x;
    const float y0 = p0.y <= p1.y ? lo.y : hi.y, y1 = p0.y <= p1.y ? hi.y : lo.y;
    const UiVertex na = at({x0, y0}), nb = at({x1, y0}), nc = at({x1, y1}), nd = at({x0, y1});
    const bool was = clipping_;
    clipping_ = false;
    Triangle(na, nb, nc);
    Triangle(na, nc, nd);
    clipping_ = was;
}

void UiDrawList::Append(const UiDrawList& other) {
    for (const UiBatch& b : other.batches) {
        // A run stays empty when everything pushed after its Use was clipped away.
        if (!b.count) continue;
        Use(b.texture);
        if (clipping_) {
            // Cut like anything pushed here: quads (as Quad lays them out) where the run is made of them.
            const UiVertex* v = &other.vertices[b.first];
            // Quad writes its corners as a, b, c, a, c, d, so entries 0, 1, 2 and 5 of each six
            // give back a, b, c, d.
            if (b.count % 6 == 0)
                for (size_t k = 0; k < b.count; k += 6) Quad(v[k], v[k + 1], v[k + 2], v[k + 5]);
            else
                for (size_t k = 0; k + 2 < b.count; k += 3) Triangle(v[k], v[k + 1], v[k + 2]);
            continue;
        }
        vertices.insert(vertices.end(), other.vertices.begin() + long(b.first), other.vertices.begin() + long(b.first + b.count));
        batches.back().count += b.count;
    }
}

void UiDrawList::Build(const Runtime& rt, glm::vec2 screen) {
    Clear();
    if (screen.x <= 0.0f) screen = glm::vec2(rt.ScreenWidth(), rt.ScreenHeight());
    order_.clear();
    opaqueAt_.clear();
    size_t from = 0;
    for (Canvas* canvas : Canvas::SortedRoots(rt))
        for (Graphic* g : Graphic::InDrawOrder(*canvas)) {
            UiRect clip, area;
            // A clipped element never hides what is under it.
            if (!ScrollRect::ClipFor(*g, clip) && g->OpaqueArea(area)) {
                if (screen.x > 0.0f && area.min.x <= 0.0f && area.min.y <= 0.0f && area.max.x >= screen.x &&
                    area.max.y >= screen.y) {
                    // g is not in order_ yet, so the size is its own place and drawing starts with
                    // it. Areas noted earlier could only hide elements that are no longer drawn.
                    from = order_.size();
                    coversScreen = true;
                    opaqueAreas.clear();
                    opaqueAt_.clear();
                }
                opaqueAreas.push_back(area);
                opaqueAt_.push_back(order_.size());
                g->OpaqueBands(opaqueAreas);
                // OpaqueBands may add several areas; each gets g's place, which keeps opaqueAt_ in
                // step with opaqueAreas.
                opaqueAt_.resize(opaqueAreas.size(), order_.size());
            }
            order_.push_back(g);
        }
    // Each build has a new number, so covered marks from earlier builds lapse by themselves; the
    // count starts at 1 here, which leaves 0 free to mean not covered.
    const uint64_t build = ++rt.Ui().drawListBuilds;
    for (size_t i = 0; i < from; ++i) order_[i]->coveredIn_ = build;
    spans_.clear();
    for (size_t i = from; i < order_.size(); ++i) {
        UiRect clip;
        const bool clipped = ScrollRect::ClipFor(*order_[i], clip);
        SetClip(clipped ? &clip : nullptr);
        const size_t first = vertices.size();
        order_[i]->Populate(*this);
        // Kept as vertex positions, not runs, because neighbouring elements with the same texture
        // share a run.
        spans_.push_back({first, vertices.size()});
    }
    SetClip(nullptr);
    LeaveOutCovered(from, build);
}

void UiDrawList::LeaveOutCovered(size_t from, uint64_t build) {
    // An element whose every triangle lies under an opaque element drawn after it shows nowhere:
    // left out, its changes (the guide's hand pulsing under the pause panel) change no picture.
    std::vector<bool> drop;
    for (size_t i = from; i < order_.size(); ++i) {
        const auto [first, end] = spans_[i - from];
        bool covered = false;
        if (end > first) {
            glm::vec2 lo = vertices[first].position, hi = lo;
            for (size_t v = first + 1; v < end; ++v) {
                lo = glm::min(lo, vertices[v].position);
                hi = glm::max(hi, vertices[v].position);
            }
            for (size_t k = 0; k < opaqueAreas.size() && !covered; ++k) {
                const UiRect& a = opaqueAreas[k];
                // The strict comparison keeps an element from being hidden by its own area. Its
                // bounds must fit inside a single area; two areas that cover it only together do
                // not count.
                covered = opaqueAt_[k] > i && lo.x >= a.min.x && lo.y >= a.min.y && hi.x <= a.max.x && hi.y <= a.max.y;
            }
        }
        order_[i]->coveredIn_ = covered ? build : 0;
        if (!covered) continue;
        // Made at the first covered element; when there is none, the list stays as it was built.
        if (drop.empty()) drop.assign(vertices.size(), false);
        std::fill(drop.begin() + long(first), drop.begin() + long(end), true);
    }
    if (drop.empty()) return;
    std::vector<UiVertex> all;
    std::vector<UiBatch> runs;
    all.swap(vertices);
    runs.swap(batches);
    for (const UiBatch& b : runs)
        for (size_t v = b.first; v < b.first + b.count; ++v) {
            if (drop[v]) continue;
            // Calling Use per vertex rebuilds the runs and joins two of the same texture when all
            // that lay between them is gone. Elements go as whole spans, so triangles stay
            // complete; spans_ no longer matches the vertices after this.
            Use(b.texture);
            vertices.push_back(all[v]);
            ++batches.back().count;
        }
}

}  // namespace engine
