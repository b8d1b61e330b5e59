// The key focus over screen buttons and its frame.
#include "engine/ui/KeyFocus.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace engine {
namespace {

// The frame's two rings, in canvas units outwards from the button's edge: a light band between
// two dark edges, so that it reads on a pale theme as on a dark one.
constexpr float kDarkInner = -4.0f, kDarkOuter = 18.0f;
// Lies inside the dark ring's -4 to 18, leaving 5 units of dark showing on either side.
constexpr float kLightInner = 1.0f, kLightOuter = 13.0f;
const glm::vec4 kDark{0.063f, 0.071f, 0.094f, 1.0f};
const glm::vec4 kLight{1.0f, 0.98f, 0.88f, 1.0f};

// Starts at the parent and gives the nearest enabled list, so with nested lists the inner one
// counts and a disabled one is passed over.
ScrollRect* ListOf(const Button& b) {
    for (GameObject* g = b.gameObject()->Parent(); g; g = g->Parent())
        if (auto* s = g->GetComponent<ScrollRect>(); s && s->enabled()) return s;
    return nullptr;
}

// Screen pixels, not canvas units. `out` is left untouched when the button has no rect.
bool RectOf(const Button& b, UiRect& out) {
    auto* r = b.gameObject()->GetComponent<RectTransform>();
    if (!r) return false;
    out = r->ScreenRect();
    return true;
}

// An object counts as under itself, so a hit on the list's own graphic passes too.
bool Under(const GameObject* g, const GameObject* root) {
    for (; g; g = g->Parent())
        if (g == root) return true;
    return false;
}

void AddBar(GameObject* frame, const char* name, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot,
            glm::vec2 size, glm::vec2 position, const glm::vec4& color) {
    GameObject* go = GameObject::Create(name, frame);
    auto* r = go->AddComponent<RectTransform>();
    r->SetAnchorMin(anchorMin);
    r->SetAnchorMax(anchorMax);
    r->SetPivot(pivot);
    r->SetSizeDelta(size);
    r->SetAnchoredPosition(position);
    auto* img = go->AddComponent<Image>();
    // The bars lie over the button, so they must not be raycast targets or they could take the
    // clicks meant for it.
    img->raycastTarget = false;
    img->SetColor(color);
}

// A ring from `inner` to `outer` units outside the parent's edge, as four bars.
void AddRing(GameObject* frame, float inner, float outer, const glm::vec4& color) {
    // Each bar is `t` thick and reaches `outer` past both ends of its edge, which closes the
    // corners. The dark ring's bars are 22 thick and 36 longer than the button's side.
    const float t = outer - inner;
    AddBar(frame, "Top", {0, 1}, {1, 1}, {0.5f, 0}, {2 * outer, t}, {0, inner}, color);
    AddBar(frame, "Bottom", {0, 0}, {1, 0}, {0.5f, 1}, {2 * outer, t}, {0, -inner}, color);
    AddBar(frame, "Left", {0, 0}, {0, 1}, {1, 0.5f}, {t, 2 * outer}, {-inner, 0}, color);
    AddBar(frame, "Right", {1, 0}, {1, 1}, {0, 0.5f}, {t, 2 * outer}, {inner, 0}, color);
}

GameObject* MakeFrame(GameObject* parent) {
    GameObject* frame = GameObject::Create("KeyFocusFrame", parent);
    frame->AddComponent<RectTransform>()->SetStretch();
    AddRing(frame, kDarkInner, kDarkOuter, kDark);
    // Must come after the dark ring: siblings draw in order, and the wider dark bars would
    // otherwise hide the light ones.
    AddRing(frame, kLightInner, kLightOuter, kLight);
    return frame;
}

// Scrolls the button's list, if it is in one, until the button and its frame show whole.
void ScrollIntoView(Button& b) {
    ScrollRect* list = ListOf(b);
    auto* view = list ? list->gameObject()->GetComponent<RectTransform>() : nullptr;
    UiRect r;
    if (!view || !RectOf(b, r)) return;
    Canvas* canvas = view->GetCanvas();
    // Rects are in screen pixels but the list's offset is in canvas units, hence the division by
    // scale. At scale 2 the margin is 36 pixels, so a button top at 990 under a clip top of 1000
    // is 26 pixels over and the offset drops by 13.
    const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    const float margin = kDarkOuter * scale;
    const UiRect clip = view->ScreenRect();
    // The top is tried first, so a button too tall for the view has its top brought in rather than
    // its bottom.
    if (r.max.y + margin > clip.max.y)
        list->SetOffset(list->Offset() - (r.max.y + margin - clip.max.y) / scale);
    else if (r.min.y - margin < clip.min.y)
        list->SetOffset(list->Offset() + (clip.min.y - (r.min.y - margin)) / scale);
}

}  // namespace

// Decides whether a key may land on the button: it must be pressable, have a listener and be what
// a click at its middle would find. `Buttons` filters by this, and `Press` asks again before
// clicking.
bool KeyFocus::Reachable(const Runtime& rt, const Button& b) {
    UiRect r;
    if (!EventSystem::Pressable(b) || b.ListenerCount() == 0 || !RectOf(b, r)) return false;
    if (ScrollRect* list = ListOf(b))
        if (auto* view = list->gameObject()->GetComponent<RectTransform>()) {
            const UiRect clip = view->ScreenRect();
            const UiRect shown{glm::max(r.min, clip.min), glm::min(r.max, clip.max)};
            if (shown.min.x >= shown.max.x || shown.min.y >= shown.max.y) {
                // Scrolled away: a key brings it back as a drag would, while nothing covers the list.
                Graphic* g = EventSystem::Raycast(rt, clip.Center());
                return g && Under(g->gameObject(), list->gameObject());
            }
            // Tests the middle of the visible part, since the button's own middle may be clipped.
            // A button from 70 to 120 in a list whose view starts at 100 is tested at 110, not at
            // 95.
            return EventSystem::ButtonAt(rt, shown.Center()) == &b;
        }
    return EventSystem::ButtonAt(rt, r.Center()) == &b;
}

// Gives the reachable buttons in reading order, rows from the top down and each row from left to
// right. `Step` follows this order, and `Move` uses it for its starting button and for ties.
std::vector<Button*> KeyFocus::Buttons(const Runtime& rt, const GameObject& scope) {
    std::vector<Button*> all;
    scope.GetComponentsInChildren<Button>(all);
    struct Item {
        Button* b;
        UiRect r;
    };
    std::vector<Item> items;
    for (Button* b : all) {
        UiRect r;
        if (Reachable(rt, *b) && RectOf(*b, r)) items.push_back({b, r});
    }
    // Sorting by top edge makes the first button not yet placed the highest one left, which the
    // row grouping below relies on.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.r.max.y > b.r.max.y; });
    std::vector<Button*> out;
    out.reserve(items.size());
    for (size_t row = 0; row < items.size();) {
        // A row: the topmost left, and every button whose middle lies within its band of height.
        const UiRect lead = items[row].r;
        // With a lead from 100 to 140, a button whose middle is at 110 joins the row and one at 90
        // ends it. The lead is always taken, so `end` moves on and the outer loop finishes.
        size_t end = row + 1;
        while (end < items.size() && items[end].r.Center().y >= lead.min.y) ++end;
        std::stable_sort(items.begin() + long(row), items.begin() + long(end),
                         [](const Item& a, const Item& b) { return a.r.min.x < b.r.min.x; });
        for (size_t i = row; i < end; ++i) out.push_back(items[i].b);
        row = end;
    }
    return out;
}

Button* KeyFocus::Focused(const Runtime& rt) {
    EventSystem* es = EventSystem::Current(rt);
    return es ? es->keyFocus.Get() : nullptr;
}

void KeyFocus::Set(Runtime& rt, Button* button) {
    EventSystem* es = EventSystem::Current(rt);
    if (!es) return;
    // Compared before the assignment below, so that setting the same button again asks for no new
    // picture. It is still scrolled into view.
    if (es->keyFocus.Get() != button) rt.MarkChanged();
    es->keyFocus = button;
    if (button) ScrollIntoView(*button);
}

Button* KeyFocus::Step(Runtime& rt, const GameObject& scope, int step) {
    const std::vector<Button*> list = Buttons(rt, scope);
    if (list.empty()) {
        Set(rt, nullptr);
        return nullptr;
    }
    const int n = int(list.size());
    const auto at = std::find(list.begin(), list.end(), Focused(rt));
    // A focus that is missing or no longer in the list starts at the first button going forwards,
    // else at the last. Adding `n` before the second remainder keeps the index from going
    // negative: with 5 buttons, a step of -1 from 0 gives 4.
    const int next = at == list.end() ? (step > 0 ? 0 : n - 1) : ((int(at - list.begin()) + step) % n + n) % n;
    Set(rt, list[size_t(next)]);
    return list[size_t(next)];
}

Button* KeyFocus::Move(Runtime& rt, const GameObject& scope, FocusDirection direction) {
    const std::vector<Button*> list = Buttons(rt, scope);
    Button* from = Focused(rt);
    UiRect fr;
    // The search comes first because `from` may be null: null is never in the list, so `RectOf` is
    // not reached with it. The direction is ignored here, as the key only brings the focus back.
    if (std::find(list.begin(), list.end(), from) == list.end() || !RectOf(*from, fr)) {
        Set(rt, list.empty() ? nullptr : list.front());
        return Focused(rt);
    }
    Button* best = nullptr;
    float bestScore = 0.0f;
    for (Button* c : list) {
        UiRect cr;
        if (c == from || !RectOf(*c, cr)) continue;
        // Only a button whose middle lies beyond the focused one's edge on that side; the gap to
        // cross that way and twice the offset sideways (none where the two overlap) say how near.
        const glm::vec2 m = cr.Center();
        float along = 0.0f, across = 0.0f;
        if (direction == FocusDirection::Left || direction == FocusDirection::Right) {
            if (direction == FocusDirection::Left ? m.x >= fr.min.x : m.x <= fr.max.x) continue;
            // Negative when the two rects overlap along this axis; the limit and the score below
            // count that as no gap.
            along = direction == FocusDirection::Left ? fr.min.x - cr.max.x : cr.min.x - fr.max.x;
            across = std::max({0.0f, cr.min.y - fr.max.y, fr.min.y - cr.max.y});
        } else {
            if (direction == FocusDirection::Down ? m.y >= fr.min.y : m.y <= fr.max.y) continue;
            along = direction == FocusDirection::Down ? fr.min.y - cr.max.y : cr.min.y - fr.max.y;
            across = std::max({0.0f, cr.min.x - fr.max.x, fr.min.x - cr.max.x});
        }
        // Far more aside than ahead is not that way (the back button above the end of a grid's row).
        const float extent = direction == FocusDirection::Left || direction == FocusDirection::Right ? fr.Size().x : fr.Size().y;
        // With a focused button 100 long that way and a gap of 50, up to 150 aside is accepted.
        if (across > 2.0f * std::max(0.0f, along) + 0.5f * extent) continue;
        // A button 60 straight ahead scores 60 and beats one only 10 ahead but 30 aside, which
        // scores 70.
        const float score = std::max(0.0f, along) + 2.0f * across;
        // The strict comparison leaves a tie with the button earlier in reading order.
        if (!best || score < bestScore) {
            best = c;
            bestScore = score;
        }
    }
    // With nothing that way the focus stays where it is.
    if (best) Set(rt, best);
    return Focused(rt);
}

bool KeyFocus::Press(Runtime& rt) {
    Button* b = Focused(rt);
    // The button may have been covered or disabled since it took the focus, so it is checked again
    // at the moment of pressing.
    if (!b || !Reachable(rt, *b)) return false;
    b->Click();
    return true;
}

bool KeyFocus::FocusedCentre(const Runtime& rt, glm::vec2& centre) {
    Button* b = Focused(rt);
    UiRect r;
    if (!b || !RectOf(*b, r)) return false;
    centre = r.Center();
    return true;
}

// Brings the frame in line with the current focus. One frame is kept on the event system and moved
// between buttons, and it is hidden rather than destroyed when there is nothing to show.
void KeyFocus::ShowFrame(Runtime& rt) {
    EventSystem* es = EventSystem::Current(rt);
    if (!es) return;
    Button* b = es->keyFocus.Get();
    GameObject* frame = es->keyFocusFrame.Get();
    // A frame on its way out counts as none, so a new one is made instead of moving an object
    // about to vanish.
    if (frame && frame->IsDestroying()) frame = nullptr;
    const bool show = b && rt.input().KeysInUse() && b->gameObject()->ActiveInHierarchy() && !b->gameObject()->IsDestroying();
    if (!show) {
        if (frame && frame->ActiveSelf()) frame->SetActive(false);
        return;
    }
    GameObject* owner = b->gameObject();
    if (!frame) {
        frame = MakeFrame(owner);
        es->keyFocusFrame = frame;
    } else if (frame->Parent() != owner) {
        // The frame is stretched over its parent, so a new parent is enough to fit it to a button
        // of another size.
        frame->SetParent(owner, false);
    }
    // Drawn over the button's own label and icons.
    if (frame->SiblingIndex() != int(owner->ChildCount()) - 1) frame->SetSiblingIndex(int(owner->ChildCount()) - 1);
    if (!frame->ActiveSelf()) frame->SetActive(true);
}

}  // namespace engine
