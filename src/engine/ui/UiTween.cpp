// Screen-element tweens; each holds its target by Ref so a destroyed element ends the tween.
#include "engine/ui/UiTween.h"

#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// Each function here wraps one property of a screen element in a getter and a setter and hands
// both to Tween with the end value and duration. The lambdas hold a copy of the Ref, not the
// reference passed in, so they can run after the call has returned. Once the target is gone the
// getter yields zero and the setter does nothing.
Tween UiTween::AnchorPos(RectTransform& rt, const glm::vec2& end, float duration) {
    Ref<RectTransform> r(&rt);
    return Tween::To<glm::vec2>(
        &rt, [r] { return r ? r->anchoredPosition : glm::vec2(0.0f); },
        [r](const glm::vec2& v) {
            if (r) r->SetAnchoredPosition(v);
        },
        end, duration);
}

Tween UiTween::AnchorPosX(RectTransform& rt, float endX, float duration) {
    Ref<RectTransform> r(&rt);
    return Tween::Float(
        &rt, [r] { return r ? r->anchoredPosition.x : 0.0f; },
        [r](float v) {
            // y is read afresh at each write, so a tween of y can run alongside: with y at 20 by
            // then, writing 50 sets (50, 20).
            if (r) r->SetAnchoredPosition({v, r->anchoredPosition.y});
        },
        endX, duration);
}

Tween UiTween::AnchorPosY(RectTransform& rt, float endY, float duration) {
    Ref<RectTransform> r(&rt);
    return Tween::Float(
        &rt, [r] { return r ? r->anchoredPosition.y : 0.0f; },
        [r](float v) {
            if (r) r->SetAnchoredPosition({r->anchoredPosition.x, v});
        },
        endY, duration);
}

Tween UiTween::FillAmount(Image& image, float end, float duration) {
    Ref<Image> i(&image);
    return Tween::Float(
        &image, [i] { return i ? i->FillAmount() : 0.0f; },
        [i](float v) {
            if (i) i->SetFillAmount(v);
        },
        end, duration);
}

Tween UiTween::Color(Graphic& graphic, const glm::vec4& end, float duration) {
    Ref<Graphic> g(&graphic);
    return Tween::Color(
        &graphic, [g] { return g ? g->color : glm::vec4(0.0f); },
        [g](const glm::vec4& v) {
            if (g) g->SetColor(v);
        },
        end, duration);
}

Tween UiTween::Fade(Graphic& graphic, float endAlpha, float duration) {
    Ref<Graphic> g(&graphic);
    return Tween::Float(
        &graphic, [g] { return g ? g->color.a : 0.0f; },
        [g](float v) {
            // Only alpha is replaced; the rgb is whatever the graphic has at that moment.
            if (g) g->SetColor({glm::vec3(g->color), v});
        },
        endAlpha, duration);
}

}  // namespace engine
