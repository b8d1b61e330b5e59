// Window shapes: the portrait area and the board camera's fit.
#include "game/framework/ScreenShape.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"

void ScreenShape::Apply() { engine::Canvas::SetMaxAspect(kPortraitAspect); }

float ScreenShape::BoardCameraSize(float portraitSize) {
    engine::Runtime& rt = engine::Runtime::Current();
    if (rt.ScreenWidth() <= 0 || rt.ScreenHeight() <= 0) return portraitSize;
    const float aspect = float(rt.ScreenWidth()) / float(rt.ScreenHeight());
    return portraitSize * std::max(1.0f, kPortraitAspect / aspect);
}

engine::UiRect ScreenShape::BoardArea() {
    const engine::UiRect area = engine::Canvas::ScreenArea();
    // Canvas units per pixel of a portrait canvas, whose reference is 1080 wide.
    const float unit = area.Size().x / 1080.0f;
    const float h = area.Size().y;
    // Rows anchored at a share of the height, reaching this many canvas units beyond their anchor.
    const float bottom = 0.16f * h + 110.0f * unit;  // start button row, props row below it
    const float top = 0.81f * h - 70.0f * unit;      // gem counter, title above it
    const float side = 24.0f * unit;
    const float left = Wide() ? 0.0f : area.min.x, right = Wide() ? float(engine::Runtime::Current().ScreenWidth()) : area.max.x;
    return engine::UiRect{glm::vec2(left + side, area.min.y + bottom), glm::vec2(right - side, area.min.y + top)};
}

bool ScreenShape::Wide() {
    const engine::Runtime& rt = engine::Runtime::Current();
    return engine::Canvas::ScreenArea(rt).Size().x + 1.0f < float(rt.ScreenWidth());
}

bool ScreenShape::InPlayArea(glm::vec2 screen) {
    return engine::Canvas::ScreenArea().Contains(screen) || BoardArea().Contains(screen);
}
