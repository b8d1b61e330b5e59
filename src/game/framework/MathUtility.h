// Angle helpers in degrees: direction to angle, angle to direction, angle brought into 0..360.
#pragma once

#include <glm/vec2.hpp>

class MathUtility {
public:
    MathUtility() = delete;

    static constexpr float PI = 3.1415927f;

    // 0 points along +x, 90 along +y; the result lies in 0..360.
    static float Dir2Rot(glm::vec2 dir);
    static glm::vec2 Rot2Dir(float rot);
    // Brings an angle into 0..360; 360 itself (and any positive multiple) stays 360.
    static float FixRot(float rot);
};
