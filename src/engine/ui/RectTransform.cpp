// Rectangle layout from anchors, pivot, anchored position and size.
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/core/PropReader.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"

namespace engine {

// Works out rectangles from anchors, pivot, offset and size by walking up the parents on each
// call; no result is kept here, so each query reflects the fields as they are now. LocalRect gives
// the size around the pivot, LocalToCanvas places that pivot, CanvasRect joins the two, and
// ScreenRect adds the canvas's scale and its area's corner. The walk ends at a canvas that is not
// nested; a nested one is laid out like a plain element.
void RectTransform::SetStretch() {
    SetAnchorMin(glm::vec2(0.0f));
    SetAnchorMax(glm::vec2(1.0f));
    SetSizeDelta(glm::vec2(0.0f));
    SetAnchoredPosition(glm::vec2(0.0f));
}

RectTransform* RectTransform::ParentRect() const {
    if (Canvas* c = gameObject()->GetComponent<Canvas>(); c && !c->IsNested()) return nullptr;
    GameObject* p = gameObject()->Parent();
    return p ? p->GetComponent<RectTransform>() : nullptr;
}

UiRect RectTransform::ParentLocalRect() const {
    if (RectTransform* p = ParentRect()) return p->LocalRect();
    // At a canvas, or an element without a laid-out parent: the canvas itself, pivot at its bottom left.
    Canvas* c = GetCanvas();
    return UiRect{glm::vec2(0.0f), c ? c->CanvasSize() : glm::vec2(0.0f)};
}

UiRect RectTransform::WindowInCanvas() const {
    Canvas* c = GetCanvas();
    if (!c) return UiRect{};
    const Runtime& rt = runtime();
    const float s = c->ScaleFactor();
    const glm::vec2 o = Canvas::ScreenArea(rt).min;
    // Units count from the area's corner, so a wider window starts below zero: corner at x 400,
    // scale 2 and a window 1600 wide give -200 to 600.
    return UiRect{-o / s, (glm::vec2(float(rt.ScreenWidth()), float(rt.ScreenHeight())) - o) / s};
}

UiRect RectTransform::LocalRect() const {
    glm::vec2 size = sizeDelta;
    if (coverWindow && GetCanvas()) {
        size = WindowInCanvas().Size();
    } else if (Canvas* c = gameObject()->GetComponent<Canvas>(); c && !c->IsNested()) {
        size = c->CanvasSize();
    } else {
        const UiRect pr = ParentLocalRect();
        // Spread anchors take a share of the parent and sizeDelta adds to it: anchors 0 to 1 in a
        // parent 800 wide with sizeDelta -40 give 760.
        size += pr.Size() * (anchorMax - anchorMin);
    }
    return UiRect{-size * pivot, size * (glm::vec2(1.0f) - pivot)};
}

glm::mat3 RectTransform::LocalToCanvas() const {
    const glm::vec2 scale(transform().localScale);
    glm::mat3 local(1.0f);
    local[0][0] = scale.x;
    local[1][1] = scale.y;
    if (coverWindow && GetCanvas()) {
        // Placed in canvas units directly: the window does not move with any parent.
        const UiRect w = WindowInCanvas();
        // The element's own localScale is left out, so LocalRect lands exactly on the window.
        return glm::mat3(glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(w.min + w.Size() * pivot, 1.0f));
    }
    Canvas* ownCanvas = gameObject()->GetComponent<Canvas>();
    if (ownCanvas && !ownCanvas->IsNested()) {
        // A root canvas covers the screen; its pivot sits at the matching point of the screen.
        const UiRect r = LocalRect();
        local[2] = glm::vec3(-r.min, 1.0f);
        local[0][0] = local[1][1] = 1.0f;
        return local;
    }
    const UiRect pr = ParentLocalRect();
    const glm::vec2 aMin = pr.min + pr.Size() * anchorMin, aMax = pr.min + pr.Size() * anchorMax;
    // In the parent's local space: a parent 400 wide with pivot 0.5 spans -200 to 200, so both
    // anchors at 1 and an offset of -30 put the pivot at 170.
    const glm::vec2 pivotPos = aMin + (aMax - aMin) * pivot + anchoredPosition;
    local[2] = glm::vec3(pivotPos, 1.0f);
    RectTransform* p = ParentRect();
    return p ? p->LocalToCanvas() * local : local;
}

UiRect RectTransform::CanvasRect() const {
    const glm::mat3 m = LocalToCanvas();
    const UiRect r = LocalRect();
    const glm::vec2 a(m * glm::vec3(r.min, 1.0f)), b(m * glm::vec3(r.max, 1.0f));
    // A negative scale swaps the corners, so they are sorted again.
    return UiRect{glm::min(a, b), glm::max(a, b)};
}

UiRect RectTransform::ScreenRect() const {
    UiRect r = CanvasRect();
    Canvas* c = GetCanvas();
    const float s = c ? c->ScaleFactor() : 1.0f;
    const glm::vec2 o = c ? Canvas::ScreenArea(runtime()).min : glm::vec2(0.0f);
    return UiRect{o + r.min * s, o + r.max * s};
}

Canvas* RectTransform::GetCanvas() const {
    for (GameObject* g = gameObject(); g; g = g->Parent())
        if (Canvas* c = g->GetComponent<Canvas>(); c && !c->IsNested()) return c;
    return nullptr;
}

void RectTransform::Load(PropReader& p) {
    p.Vec2("anchorMin", anchorMin_);
    p.Vec2("anchorMax", anchorMax_);
    p.Vec2("pivot", pivot_);
    p.Vec2("anchoredPosition", anchoredPosition_);
    p.Vec2("sizeDelta", sizeDelta_);
    bool stretch = false;
    // Read after the fields above, because a true value replaces the anchors, size and position
    // just loaded; the pivot stays.
    if (p.Bool("stretch", stretch) && stretch) SetStretch();
    p.Bool("coverWindow", coverWindow);
}

}  // namespace engine
