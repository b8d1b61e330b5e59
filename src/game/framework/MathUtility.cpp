// Angle helpers.
#include "game/framework/MathUtility.h"

#include <cmath>

float MathUtility::Dir2Rot(glm::vec2 dir) {
    float a = std::atan2(dir.y, dir.x) * 180.0f / PI;
    while (a < 0.0f) a += 360.0f;
    while (a > 360.0f) a -= 360.0f;
    return a;
}

glm::vec2 MathUtility::Rot2Dir(float rot) {
    float r = rot * PI / 180.0f;
    return {std::cos(r), std::sin(r)};
}

float MathUtility::FixRot(float rot) {
    // Stepping by 360 never ends for infinities and NaN, and stalls once 360 is below the float's
    // spacing; fmod lands on the same value the steps would reach (both are exact for floats).
    if (!std::isfinite(rot)) return rot;
    if (std::fabs(rot) > 36000.0f) {
        float r = std::fmod(rot, 360.0f);
        rot = (rot > 0.0f && r == 0.0f) ? 360.0f : r;
    }
    while (rot < 0.0f) rot += 360.0f;
    while (rot > 360.0f) rot -= 360.0f;
    return rot;
}
