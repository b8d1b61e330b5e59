// How normal levels are played: the tutorial levels in one stage, every later one as a first stage
// followed at once by a harder second stage (the levelhard set, whose files start there too).
#pragma once

namespace levels {

constexpr int kFirstHardLevel = 5;

constexpr bool HasHardStage(int normalLevelId) { return normalLevelId >= kFirstHardLevel; }

}  // namespace levels
