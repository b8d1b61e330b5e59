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
    // Read as fields; every change goes through a setter, which tells the runtime when the
    // rectangle really moved.
    const glm::vec2& anchorMin = anchorMin_;
    const glm::vec2& anchorMax = anchorMax_;
    const glm::vec2& pivot = pivot_;
    const glm::vec2& anchoredPosition = anchoredPosition_;
    const glm::vec2& sizeDelta = sizeDelta_;
    void SetAnchorMin(const glm::vec2& v) { SetAndMarkChanged(anchorMin_, v); }
    void SetAnchorMax(const glm::vec2& v) { SetAndMarkChanged(anchorMax_, v); }
    void SetPivot(const glm::vec2& v) { SetAndMarkChanged(pivot_, v); }
    void SetAnchoredPosition(const glm::vec2& v) { SetAndMarkChanged(anchoredPosition_, v); }
    void SetSizeDelta(const glm::vec2& v) { SetAndMarkChanged(sizeDelta_, v); }

    // Stretches to fill the parent (anchors 0..1, no size delta).
    void SetStretch();
    // The element spans the whole window, whatever part of it its canvas covers (the dimmed ground
    // of a screen laid out in a portrait column on a wide window); its children lay out in that.
    // Template key "coverWindow".
    bool coverWindow = false;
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

private:
    // The window's rectangle in its canvas's units (the canvas's origin at its area's bottom left).
    UiRect WindowInCanvas() const;
    glm::vec2 anchorMin_{0.5f};
    glm::vec2 anchorMax_{0.5f};
    glm::vec2 pivot_{0.5f};
    glm::vec2 anchoredPosition_{0.0f};
    glm::vec2 sizeDelta_{100.0f};
};

}  // namespace engine
