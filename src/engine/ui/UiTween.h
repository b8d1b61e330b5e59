// Tweens of screen elements: anchored position, fill amount and colour.
#pragma once

#include <glm/glm.hpp>

#include "engine/tween/Tween.h"

namespace engine {

// Static functions that each return a Tween moving one property of a screen element to an end
// value over a duration. Targets are taken by reference, so forward declarations are enough here.
class Graphic;
class Image;
class RectTransform;

class UiTween {
public:
    static Tween AnchorPos(RectTransform& rt, const glm::vec2& end, float duration);
    static Tween AnchorPosX(RectTransform& rt, float endX, float duration);
    static Tween AnchorPosY(RectTransform& rt, float endY, float duration);
    static Tween FillAmount(Image& image, float end, float duration);
    static Tween Color(Graphic& graphic, const glm::vec4& end, float duration);
    static Tween Fade(Graphic& graphic, float endAlpha, float duration);
};

}  // namespace engine
