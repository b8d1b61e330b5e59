// A screen element's rectangle: anchors in its parent's rectangle, a pivot, an anchored position and a
// size. Positions are in canvas units (reference pixels, origin at the bottom left of the canvas).
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class Canvas;

struct UiRect {
    glm::vec2 min{0.0f}, max{0.0f};
    glm::vec2 Size() const { return max - min; }
    glm::vec2 Center() const { return (min + max) * 0.5f; }
    bool Contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

class RectTransform : public Component {
public:
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 anchoredPosition{0.0f};
    glm::vec2 sizeDelta{100.0f};

    // Stretches to fill the parent (anchors 0..1, no size delta).
    void SetStretch();
    // The rectangle in its own space, relative to the pivot.
    UiRect LocalRect() const;
    // Local space (relative to the pivot) to canvas units, including every ancestor's scale.
    glm::mat3 LocalToCanvas() const;
    UiRect CanvasRect() const;
    // In screen pixels (bottom left origin), through the canvas's scale factor.
    UiRect ScreenRect() const;
    Canvas* GetCanvas() const;

    void Load(PropReader& props) override;

    // The parent's rect transform, or null at a canvas (whose rectangle is the whole screen).
    RectTransform* ParentRect() const;
    // The size of the rectangle this element's anchors refer to.
    UiRect ParentLocalRect() const;
};

}  // namespace engine
