// Dragged vertical scrolling and the viewport's clip.
#include "engine/ui/ScrollRect.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/PropReader.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace engine {
namespace {

// The lowest bottom edge of the active rects from `g` down, in canvas units.
void Lowest(GameObject* g, float scale, float& low) {
    // An inactive object hides its whole branch, so hidden entries add no scroll range.
    if (!g->ActiveSelf()) return;
    if (auto* r = g->GetComponent<RectTransform>()) low = std::min(low, r->ScreenRect().min.y / scale);
    for (size_t i = 0; i < g->ChildCount(); ++i) Lowest(g->Child(i), scale, low);
}

}  // namespace

RectTransform* ScrollRect::Viewport() const { return gameObject()->GetComponent<RectTransform>(); }

// An explicit reference wins over the first child. The result is null when that child has no
// RectTransform, and callers then do nothing.
RectTransform* ScrollRect::Content() const {
    if (RectTransform* c = content.Get()) return c;
    GameObject* first = gameObject()->Child(0);
    return first ? first->GetComponent<RectTransform>() : nullptr;
}

void ScrollRect::Start() {
    if (RectTransform* c = Content()) {
        restPosition_ = c->anchoredPosition;
        haveRest_ = true;
    }
}

float ScrollRect::ScrollRange() const {
    RectTransform* view = Viewport();
    RectTransform* c = Content();
    if (!view || !c) return 0.0f;
    Canvas* canvas = view->GetCanvas();
    const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    float low = view->ScreenRect().min.y / scale;
    Lowest(c->gameObject(), scale, low);
    // Measured where the content is now; the range is from its resting place.
    const float below = view->ScreenRect().min.y / scale - low;
    // Adding the current offset makes the result independent of scrolling. With the viewport's
    // bottom at 100 and the lowest edge at 40 after scrolling up by 30, 60 is still below, so the
    // range is 90, the same as at rest.
    return std::max(0.0f, below + offset_);
}

void ScrollRect::SetOffset(float offset) {
    RectTransform* c = Content();
    if (!c) return;
    // The rest position must be taken before the content first moves, since later positions are
    // computed from it.
    if (!haveRest_) Start();
    offset_ = std::clamp(offset, 0.0f, ScrollRange());
    // Set from the rest position rather than added to the current one, so repeated calls do not
    // accumulate. A larger offset moves the content up.
    c->SetAnchoredPosition(restPosition_ + glm::vec2(0.0f, offset_));
}

void ScrollRect::Update() {
    Input& in = runtime().input();
    RectTransform* view = Viewport();
    if (!view) return;
    if (in.GetMouseButtonDown()) {
        tracking_ = view->ScreenRect().Contains(in.MousePosition());
        dragging_ = false;
        pressAt_ = in.MousePosition();
        offsetAtPress_ = offset_;
    }
    // The release frame counts too, so the pointer's last movement is not lost.
    if (tracking_ && (in.GetMouseButton() || in.GetMouseButtonUp())) {
        const float dy = in.MousePosition().y - pressAt_.y;
        // Tested only until the drag begins; after that, moving back within the threshold still
        // scrolls.
        if (!dragging_ && std::abs(dy) > dragThreshold) {
            dragging_ = true;
            // A drag is not a tap on the entry it started on.
            if (EventSystem* es = EventSystem::Current(runtime())) es->CancelPress();
        }
        if (dragging_) {
            Canvas* canvas = view->GetCanvas();
            // Pointer travel is in pixels and the offset in canvas units: 60 pixels at scale
            // factor 2 scroll by 30.
            SetOffset(offsetAtPress_ + dy / (canvas ? canvas->ScaleFactor() : 1.0f));
        }
    }
    // Cleared after the drag step, which still needs the flag on the release frame.
    if (!in.GetMouseButton()) tracking_ = false;
}

// The walk starts at the graphic's parent, so a graphic on the viewport object itself is not
// clipped by that viewport. Nested viewports are intersected, and ones that do not overlap leave
// min above max. When the result is false, clip is untouched.
bool ScrollRect::ClipFor(const Graphic& graphic, UiRect& clip) {
    bool clipped = false;
    for (GameObject* g = graphic.gameObject()->Parent(); g; g = g->Parent())
        if (auto* s = g->GetComponent<ScrollRect>(); s && s->enabled())
            if (RectTransform* view = s->Viewport()) {
                const UiRect r = view->ScreenRect();
                clip = clipped ? UiRect{glm::max(clip.min, r.min), glm::min(clip.max, r.max)} : r;
                clipped = true;
            }
    return clipped;
}

void ScrollRect::Load(PropReader& p) {
    p.ComponentRef("content", content);
    p.Float("dragThreshold", dragThreshold);
}

}  // namespace engine
