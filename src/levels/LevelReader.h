// Level records: a level file's text (proto3 JSON of ConfigPB::LevelData) read, its height, and a
// record made from dealt sticks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "levels/LevelDataTable.pb.h"

namespace levels {

// The level height: the length of the longest stick list, zeros included; 0 when there are no sticks.
int LevelHeight(const ConfigPB::LevelData& level);

// One line of the level index, LevelIndex.txt: "<folder> <first> <last>".
struct LevelIndexRow {
  std::string folder;
  int first = 0, last = 0;
};
// The index's rows in file order; '#' starts a comment, lines that are not three fields are skipped.
std::vector<LevelIndexRow> ReadLevelIndex(std::string_view text);

// A level of these sticks (colours bottom first), each padded with empty places to the height.
ConfigPB::LevelData LevelOfSticks(const std::vector<std::vector<int>>& sticks, int height, bool mask);

// Parses `text` with protobuf's proto3 JSON parser; a key that names no field is an error.
// On success fills `level` and `height` and returns true; otherwise `error` names the reason.
bool ReadLevelText(std::string_view text, ConfigPB::LevelData* level, int* height, std::string* error);

// Reads the file at `path` as ReadLevelText does; a missing or unreadable file is an error too.
bool ReadLevelFile(const std::string& path, ConfigPB::LevelData* level, int* height, std::string* error);

}  // namespace levels
