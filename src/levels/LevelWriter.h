// Writes a level as the shipped files hold it: proto3 JSON, `typeLevel` by name, every stick padded to the height.
#pragma once

#include <string>

#include "levels/LevelDataTable.pb.h"

namespace levels {

// One stick per line so that level diffs read well; sticks shorter than `height` get trailing 0s.
std::string WriteLevelText(const ConfigPB::LevelData& level, int height);

}  // namespace levels
