// Shared behaviour of visible screen elements.
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/core/PropReader.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputReceiver.h"
#include "engine/ui/UiRegistry.h"

namespace engine {
namespace {
// Holds what drawn elements share: registration with the runtime, final colour, placement on
// screen, touch area and the gathering of a canvas's elements. `InDrawOrder` starts the recursive
// `Collect` at the canvas's object, which lists an object's enabled graphics before its
// children's, so later siblings draw over earlier ones. Colour and raycast checks instead walk
// upwards from the object, through its parents. Positions go from local space through the canvas
// to screen pixels.
void Collect(GameObject* g, const Canvas& canvas, std::vector<Graphic*>& out, bool isRoot) {
    if (!g->ActiveSelf()) return;
    if (!isRoot)
        if (Canvas* c = g->GetComponent<Canvas>(); c && c->SortingRoot() == c) return;  // draws on its own
    for (Graphic* gr : g->GetComponents<Graphic>())
        if (gr->enabled()) out.push_back(gr);
    for (size_t i = 0; i < g->ChildCount(); ++i) Collect(g->Child(i), canvas, out, false);
}
}  // namespace

void Graphic::Awake() { runtime().Ui().graphics.Add(this); }

void Graphic::OnDestroy() { runtime().Ui().graphics.Remove(this); }

RectTransform* Graphic::Rect() const {
    RectTransform* rt = gameObject()->GetComponent<RectTransform>();
    if (!rt) rt = gameObject()->AddComponent<RectTransform>();
    return rt;
}

glm::vec4 Graphic::DrawColor() const {
    glm::vec4 c = color * tint;
    // The walk starts at the object itself, so its own group counts too: two enabled groups at 0.5
    // leave a quarter of the alpha.
    for (GameObject* g = gameObject(); g; g = g->Parent())
        for (CanvasGroup* cg : g->GetComponents<CanvasGroup>())
            if (cg->enabled()) c.a *= cg->alpha;
    return c;
}

glm::mat3 Graphic::LocalToScreen() const {
    RectTransform* rt = Rect();
    Canvas* canvas = rt->GetCanvas();
    const float s = canvas ? canvas->ScaleFactor() : 1.0f;
    glm::mat3 scale(1.0f);
    scale[0][0] = scale[1][1] = s;
    // The third column is the translation, applied after scaling: with scale 2 and an area
    // starting at (0, 30), canvas point (100, 50) lands on (200, 130).
    if (canvas) scale[2] = glm::vec3(Canvas::ScreenArea(runtime()).min, 1.0f);
    return scale * rt->LocalToCanvas();
}

bool Graphic::HitTest(glm::vec2 screen) const { return TouchArea().Contains(screen); }

UiRect Graphic::TouchArea() const {
    UiRect r = Rect()->ScreenRect();
    const float least = Button::MinTouchSize();
    if (least <= 0.0f || !gameObject()->GetComponent<Button>()) return r;
    // Each axis grows on its own: with a least size of 60, a 40 by 100 button takes touches over
    // 60 by 100.
    const glm::vec2 half = glm::max(r.Size(), glm::vec2(least)) * 0.5f, centre = r.Center();
    return {centre - half, centre + half};
}

bool Graphic::AcceptsRaycasts() const {
    if (!raycastTarget || !IsActiveAndEnabled()) return false;
    for (GameObject* g = gameObject(); g; g = g->Parent()) {
        for (InputReceiver* r : g->GetComponents<InputReceiver>())
            if (!r->enabled()) return false;
        for (CanvasGroup* cg : g->GetComponents<CanvasGroup>())
            if (cg->enabled() && !cg->blocksRaycasts) return false;
    }
    return true;
}

bool Graphic::OpaqueArea(UiRect&) const { return false; }

void Graphic::OpaqueBands(std::vector<UiRect>&) const {}

// Zero means never left out. Otherwise the stamp holds only while it equals the build counter, so
// it lapses at the next build without being cleared.
bool Graphic::CoveredOnScreen() const { return coveredIn_ != 0 && coveredIn_ == runtime().Ui().drawListBuilds; }

std::vector<Graphic*> Graphic::InDrawOrder(const Canvas& canvas) {
    std::vector<Graphic*> out;
    if (canvas.gameObject()->ActiveInHierarchy()) Collect(canvas.gameObject(), canvas, out, true);
    return out;
}

void Graphic::Load(PropReader& p) {
    p.Color("color", color_);
    p.Bool("raycastTarget", raycastTarget);
}

}  // namespace engine
