// The window shapes the game is laid out for: portrait phones from 9:16 to 9:21, anything wider drawn
// in a centred portrait area, anything taller fitted to its width.
#pragma once

#include <glm/glm.hpp>

#include "engine/ui/RectTransform.h"

class ScreenShape {
public:
    static constexpr float kPortraitAspect = 9.0f / 16.0f;

    // Lays every screen canvas out in the portrait area; called once at launch.
    static void Apply();
    // The board camera's orthographic size for a board drawn at `portraitSize` in a 9:16 window: a
    // taller window widens the view to keep the 9:16 width, so the outer sticks stay on screen.
    static float BoardCameraSize(float portraitSize);
    // Where the board may stand, in screen pixels: above the lowest rows of buttons (the main screen's
    // start row, the playing screen's props) and below the top ones (the main screen's title, the
    // playing screen's gem counter), which follow the two screens' templates; across the portrait
    // area, or on a wide window across the whole width, since beside the column no screen draws.
    static engine::UiRect BoardArea();
    // The window is wider than the portrait area: the screens stand in a column, the board may not.
    static bool Wide();
    // Whether a pointer position (screen pixels) lies in the portrait area or on the board's area;
    // elsewhere is background.
    static bool InPlayArea(glm::vec2 screen);
};
