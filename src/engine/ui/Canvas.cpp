// Canvas scaling, sorting and the registry the event system and renderer walk.
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/PropReader.h"
#include "engine/core/Runtime.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiRegistry.h"

namespace engine {
// Works out which part of the window root canvases cover, how many pixels a canvas unit takes, and
// whose order an element follows. ScreenArea feeds ScaleFactor, and CanvasSize divides the one by
// the other. Awake enters a canvas in the runtime's registry and OnDestroy takes it out;
// SortedRoots filters that registry. The aspect limit lives in the registry too, so it is shared
// by the runtime's canvases.
void Canvas::SetMaxAspect(float maxAspect) { Runtime::Current().Ui().maxAspect = std::max(0.0f, maxAspect); }

UiRect Canvas::ScreenArea() { return ScreenArea(Runtime::Current()); }

UiRect Canvas::ScreenArea(const Runtime& rt) {
    const float maxAspect = rt.Ui().maxAspect;
    // At least one pixel each way, so the logarithms and divisions in ScaleFactor stay finite.
    const float w = float(std::max(rt.ScreenWidth(), 1)), h = float(std::max(rt.ScreenHeight(), 1));
    if (maxAspect <= 0.0f || w <= h * maxAspect) return UiRect{glm::vec2(0.0f), glm::vec2(w, h)};
    // A 1920 × 1080 window with a limit of 0.5 gets an area 540 wide, from x = 690 to 1230.
    const float areaW = h * maxAspect;
    return UiRect{glm::vec2((w - areaW) * 0.5f, 0.0f), glm::vec2((w + areaW) * 0.5f, h)};
}

void Canvas::Awake() {
    UiRegistry& ui = runtime().Ui();
    creation_ = ui.nextCanvasCreation++;
    ui.canvases.Add(this);
    EventSystem::Ensure(runtime());
}

void Canvas::OnDestroy() { runtime().Ui().canvases.Remove(this); }

float Canvas::ScaleFactor() const {
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.0f;
    const glm::vec2 area = ScreenArea(runtime()).Size();
    // A portrait layout is as wide as its reference: a taller phone gains height, never loses width.
    if (runtime().Ui().maxAspect > 0.0f) return area.x / referenceResolution.x;
    const float w = std::log2(area.x / referenceResolution.x);
    const float h = std::log2(area.y / referenceResolution.y);
    // Blending logarithms favours neither axis: ratios of 2 and 0.5 at a match of 0.5 give exactly
    // 1, where a plain average would give 1.25.
    return std::exp2(w + (h - w) * std::clamp(matchWidthOrHeight, 0.0f, 1.0f));
}

glm::vec2 Canvas::CanvasSize() const {
    return ScreenArea(runtime()).Size() / ScaleFactor();
}

bool Canvas::IsNested() const {
    for (GameObject* g = gameObject()->Parent(); g; g = g->Parent())
        if (g->GetComponent<Canvas>()) return true;
    return false;
}

const Canvas* Canvas::SortingRoot() const {
    for (GameObject* g = gameObject(); g; g = g->Parent())
        if (Canvas* c = g->GetComponent<Canvas>(); c && (c->overrideSorting || !c->IsNested())) return c;
    return this;
}

int Canvas::EffectiveOrder() const { return SortingRoot()->sortingOrder; }

std::vector<Canvas*> Canvas::SortedRoots(const Runtime& rt) {
    std::vector<Canvas*> roots;
    for (Canvas* c : rt.Ui().canvases.All())
        if (c->IsActiveAndEnabled() && c->SortingRoot() == c) roots.push_back(c);
    std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        // Equal orders fall back to creation, so a later canvas lies on top.
        return a->creation_ < b->creation_;
    });
    return roots;
}

void Canvas::Load(PropReader& p) {
    p.Int("sortingOrder", sortingOrder_);
    p.Bool("overrideSorting", overrideSorting);
    p.Vec2("referenceResolution", referenceResolution);
    p.Float("matchWidthOrHeight", matchWidthOrHeight);
    p.Float("planeDistance", planeDistance);
}

}  // namespace engine
