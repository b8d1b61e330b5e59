// Reads one level file by address: the text through a short-lived loader, then the proto3 JSON parse.
#pragma once

#include <string>

#include "levels/LevelDataTable.pb.h"

class LevelDataReader {
public:
    static std::string NormalLevelAddress(int levelId);
    static std::string HardLevelAddress(int levelId);
    static std::string SpecialLevelAddress(int levelId);

    // Fills `level` and `levelHeight` (the length of the longest stick list, zeros included) and
    // returns true; on a missing file, text that is not a valid LevelData, or a level that breaks
    // the level rules within the board's limits (15 sticks, height 10), logs an error naming the
    // address and the reason and returns false with both left untouched.
    static bool ReadLevel(const std::string& address, ConfigPB::LevelData* level, int* levelHeight);
};
