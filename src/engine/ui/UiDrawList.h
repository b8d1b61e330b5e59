// Screen-element triangles in screen pixels, grouped into runs that share a texture, in draw order.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/RectTransform.h"

namespace engine {

class Graphic;
class Runtime;
class Texture;

struct UiVertex {
    glm::vec2 position;
    glm::vec2 uv;
    glm::vec4 color;
};

struct UiBatch {
    const Texture* texture;  // null: plain white
    size_t first;
    size_t count;
};

class UiDrawList {
public:
    std::vector<UiVertex> vertices;
    std::vector<UiBatch> batches;
    bool coversScreen = false;  // an opaque element hides everything under it, the 3D scene too
    // Screen rects (pixels, y up) that opaque elements paint over what is drawn before them.
    std::vector<UiRect> opaqueAreas;

    void Clear() {
        vertices.clear();
        batches.clear();
        coversScreen = false;
        opaqueAreas.clear();
    }
    // Starts (or continues) a run with this texture; then push triangles' vertices.
    void Use(const Texture* texture);
    void Triangle(const UiVertex& a, const UiVertex& b, const UiVertex& c);
    void Quad(const UiVertex& a, const UiVertex& b, const UiVertex& c, const UiVertex& d);
    // While set, what is pushed is cut to this screen rect: upright quads exactly, anything else
    // dropped when wholly outside.
    void SetClip(const UiRect* clip);
    // Another list's runs, after this one's (cut to the clip while one is set).
    void Append(const UiDrawList& other);

    // Every active canvas's elements of the runtime, bottom canvas first, each in hierarchy order,
    // from the last one that covers a screen of this size (the runtime's screen when not given),
    // leaving out those wholly under an opaque element drawn after them (`Graphic::CoveredOnScreen`).
    void Build(const Runtime& rt, glm::vec2 screen = glm::vec2(0.0f));

private:
    void LeaveOutCovered(size_t from, uint64_t build);
    bool clipping_ = false;
    UiRect clip_;
    std::vector<Graphic*> order_;
    std::vector<size_t> opaqueAt_;  // the place in order_ of each of opaqueAreas' elements
    struct Span {
        size_t first, end;  // vertices of one element
    };
    std::vector<Span> spans_;  // of order_ from the first drawn
};

}  // namespace engine
