// What one camera draws this frame, worked out on the CPU: visible renderers in draw order, split
// into runs that are one draw each, the particle billboards, and the area that needs multisampling.
// The GL renderer submits it; tests and benchmarks reach it without a GPU.
#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Material.h"

namespace engine {

class Camera;
class Mesh;
class MeshRenderer;

struct DrawItem {
    const Mesh* mesh;
    const Material* material;
    glm::mat4 model;
    float depth;  // distance along the view direction
};

// Consecutive items of one list sharing a mesh and a material state (colours aside): one draw, the
// items merged into world space when there are several.
struct DrawRun {
    size_t first = 0, count = 0;  // into the list
    bool cull = false;            // a closed mesh no member mirrors: its back faces can go
    // Tells apart merged runs of one mesh in a list (0 for a single item): the opaque ones are
    // numbered in material order, which a move does not change, so each keeps its merged copy.
    int ordinal = 0;
};

struct BillboardVertex {
    glm::vec3 position;
    glm::vec2 uv;
    glm::vec4 color;
};

struct BillboardBatch {
    const Texture* texture;
    bool additive;
    size_t first;  // into RenderQueue::billboards, in vertices (6 per particle)
    size_t count;
};

// Areas of the view in normalised device coordinates (x0, y0, x1, y1); empty when x0 >= x1.
constexpr glm::vec4 kNoArea{1.0f, 1.0f, -1.0f, -1.0f};
glm::vec4 UnionOfAreas(const glm::vec4& a, const glm::vec4& b);
// The pixels (x0, y0, x1, y1) of a width × height target that an area covers, a pixel wider each
// way for rounding and cut to the target; empty (x0 >= x1) when the area is.
glm::ivec4 AreaInPixels(const glm::vec4& area, int width, int height);

// Parts of a target that opaque screen elements paint over, so the 3D scene does not show there.
struct CoveredAreas {
    int width = 0, height = 0;      // the target's pixels
    std::vector<glm::vec4> areas;   // pixels, x0, y0, x1, y1, y up
    // Whether an area of the view (normalised device coordinates) shows nowhere: outside the view
    // or, as drawn (a pixel wider each way), wholly inside one covered area.
    bool Hide(const glm::vec4& ndcArea) const;
};

class RenderQueue {
public:
    glm::mat4 view{1.0f}, projection{1.0f};
    glm::vec3 viewForward{0, 0, -1};
    // Screen pixels a pixel of the target covers, for choosing levels of detail by what the player
    // sees: more than 1 where the browser draws the canvas at fewer pixels than the screen has.
    float lodScale = 1.0f;
    std::vector<DrawItem> opaque;       // runs of one mesh and material state (colours aside), nearest run first
    std::vector<DrawItem> transparent;  // far to near
    std::vector<BillboardVertex> billboards;
    std::vector<BillboardBatch> billboardBatches;
    // Quads that cover the whole view (a backdrop), far to near; they are in the lists above too.
    std::vector<DrawItem> backdrops;
    // The area where everything else can show: outside it the view holds only the clear colour and
    // the backdrops.
    glm::vec4 detail = kNoArea;
    // The lists above as draws, in order.
    std::vector<DrawRun> opaqueRuns, transparentRuns, backdropRuns;

    // A particle effect wholly under `covered` is left out: it would change no pixel.
    void Build(const Camera& camera, const CoveredAreas* covered = nullptr);
    void Clear();

    // Splits a list into its runs (what the draws of `items` are).
    static void SplitIntoRuns(const std::vector<DrawItem>& items, std::vector<DrawRun>& runs);

private:
    std::vector<DrawItem> sorted_;
};

}  // namespace engine
