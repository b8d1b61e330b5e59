// Window shapes: the portrait area and the board camera's fit.
#include "framework/ScreenShape.h"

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

bool ScreenShape::InPlayArea(glm::vec2 screen) { return engine::Canvas::ScreenArea().Contains(screen); }
