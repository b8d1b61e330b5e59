// Row split and stick positions of a board.
#include "game/puzzle/StickLayout.h"

#include <algorithm>

// Turns a stick count and level height into rows, positions and a camera size, without keeping any
// state. Positions takes its row lengths from RowLengths and its spacing from RowDistance, then
// centres each row on x = 0.
int StickLayout::RowCount(int n) {
    if (n <= 4) return 1;
    if (n <= 10) return 2;
    return 3;
}

std::vector<int> StickLayout::RowLengths(int n) {
    if (n <= 0) return {};
    switch (RowCount(n)) {
        case 1: return {n};
        case 2: return {(n + 1) / 2, n / 2};
        // 11 sticks give 4, 4, 3 and 13 give 5, 4, 4.
        default: return {(n + 2) / 3, n / 3 + (n % 3 == 2 ? 1 : 0), n / 3};
    }
}

std::vector<int> StickLayout::RowLengths(int n, int rows) {
    if (n <= 0) return {};
    // No more rows than sticks, so none is empty. The return above keeps n at 1 or more, as the
    // clamp needs.
    rows = std::clamp(rows, 1, n);
    if (rows == RowCount(n)) return RowLengths(n);
    std::vector<int> out;
    // The remainder goes to the first rows: 7 sticks in 3 rows give 3, 2, 2.
    for (int r = 0; r < rows; ++r) out.push_back(n / rows + (r < n % rows ? 1 : 0));
    return out;
}

float StickLayout::CameraSize(int n) {
    if (n == 2) return 5.0f;
    if (n >= 9) return 7.0f;
    return 6.0f;
}

float StickLayout::RowDistance(int height) {
    // Tall sticks of a front row would hide the foot of the row behind.
    float extra = height >= 6 ? 0.5f * float(height - 5) : 0.0f;
    return 5.0f + extra;
}

std::vector<glm::vec3> StickLayout::Positions(int n, int height) { return Positions(n, height, RowCount(n)); }

std::vector<glm::vec3> StickLayout::Positions(int n, int height, int rowCount) {
    std::vector<glm::vec3> out;
    std::vector<int> rows = RowLengths(n, rowCount);
    float d = rows.size() == 1 ? -3.0f : rows.size() == 2 ? -0.5f : 2.5f;
    float rowStep = RowDistance(height);
    for (size_t r = 0; r < rows.size(); ++r) {
        int len = rows[r];
        for (int b = 0; b < len; ++b) {
            // A row of 3 stands at -1.4, 0 and 1.4.
            float x = 1.4f * float(b) - 0.7f * float(len - 1);
            float z = float(r) * -rowStep + d;
            out.emplace_back(x, 0.0f, z);
        }
    }
    return out;
}
