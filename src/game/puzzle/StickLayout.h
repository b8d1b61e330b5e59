// Where the sticks of a board stand: rows on the ground plane, and the camera zoom for the count.
#pragma once

#include <vector>

#include <glm/glm.hpp>

class StickLayout {
public:
    static int RowCount(int n);
    // Lengths of the rows, first row first.
    static std::vector<int> RowLengths(int n);
    // Lengths of `rows` rows (a wide window's fewer, longer rows): as even as they can be, the longer
    // ones first. The board's own count gives RowLengths(n).
    static std::vector<int> RowLengths(int n, int rows);
    static float CameraSize(int n);
    // Distance between two rows for a level height.
    static float RowDistance(int height);
    // World position of every stick, in board order.
    static std::vector<glm::vec3> Positions(int n, int height);
    static std::vector<glm::vec3> Positions(int n, int height, int rows);
};
