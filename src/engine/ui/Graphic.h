// Base of visible screen elements: a colour, a raycast-target flag, and the triangles it draws.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Canvas;
class UiDrawList;

class Graphic : public Component {
public:
    // Read as fields; set through the setters, which tell the runtime when the look changes.
    const glm::vec4& color = color_;
    void SetColor(const glm::vec4& c) { SetAndMarkChanged(color_, c); }
    bool raycastTarget = true;
    // Multiplied into the colour by buttons for their pressed and disabled looks.
    const glm::vec4& tint = tint_;
    void SetTint(const glm::vec4& c) { SetAndMarkChanged(tint_, c); }

    RectTransform* Rect() const;
    // Colour × tint, alpha × every enclosing canvas group's alpha.
    glm::vec4 DrawColor() const;
    // Local rect space (relative to the pivot) to screen pixels.
    glm::mat3 LocalToScreen() const;
    // True if a click at this screen point lands on this element (rect test; subclasses may refine).
    virtual bool HitTest(glm::vec2 screen) const;
    // Where touches land on it in screen pixels: its rect, grown around its centre to the buttons'
    // least touch size where it is a button's own graphic.
    UiRect TouchArea() const;
    // Whether clicks may reach it: active, a raycast target, no disabled input receiver or blocking group above.
    bool AcceptsRaycasts() const;

    virtual void Populate(UiDrawList& out) const = 0;
    // The screen rectangle (pixels, y up) it surely paints without letting anything show through,
    // if it has one: what is drawn before it does not show there (over the whole screen, it need
    // not be drawn at all).
    virtual bool OpaqueArea(UiRect& screenArea) const;
    // More of it that is as surely opaque, past its opaque area (a panel's straight edges between
    // its rounded corners), for what is wholly under it.
    virtual void OpaqueBands(std::vector<UiRect>& screenAreas) const;

    // Whether the screen's last picture worked out left it out, wholly under an opaque element
    // drawn after it (or under one that covers the screen): what it does shows nowhere until that
    // changes, which a changed picture tells.
    bool CoveredOnScreen() const;

    void Awake() override;
    void OnDestroy() override;
    void Load(PropReader& props) override;

    // The canvas's active graphics in drawing order: hierarchy order, nested sorting canvases excluded.
    static std::vector<Graphic*> InDrawOrder(const Canvas& canvas);

private:
    friend class UiDrawList;
    uint64_t coveredIn_ = 0;  // the draw list build that left it out as covered
    glm::vec4 color_{1.0f};
    glm::vec4 tint_{1.0f};
};

}  // namespace engine
