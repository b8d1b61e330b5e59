// Random deals and the level plan: what each level of each set is made of and how hard it should be.
#pragma once

#include <cstdint>
#include <random>
#include <string>

#include "LevelDataTable.pb.h"
#include "LevelSolver.h"

namespace levels {

enum class LevelSet { Normal, Hard, Special };

const char* SetFolder(LevelSet set);  // "level", "levelhard", "speciallevel"
bool ParseSet(const std::string& name, LevelSet* set);

// The shape of a random deal: `colors` colours of `height` nuts each on colors + empties sticks.
// A full deal fills the first `colors` sticks and leaves `empties` empty; a loose deal spreads the
// nuts at random over all sticks, so that some sticks start part full.
struct DealSpec {
  int colors = 3;
  int height = 4;
  int empties = 2;
  bool loose = false;
  bool mask = false;
};

// A random deal of `spec` in which no stick starts full of one colour.
ConfigPB::LevelData RandomDeal(const DealSpec& spec, std::mt19937_64& rng);

// What the plan asks of one level: its deal shape and the fewest-move window it should land in.
struct LevelPlan {
  DealSpec spec;
  int targetMoves = 0;  // the candidate nearest to this is kept
  int minMoves = 1;     // candidates below are refused
  int maxMoves = 1000;  // candidates above are refused
};

LevelPlan PlanLevel(LevelSet set, int number);

struct GeneratorSettings {
  uint64_t seed = 1;
  int candidates = 8;           // deals solved per level; the nearest to the plan is kept
  uint64_t budget = 400'000;    // positions per fewest-move proof
};

struct GeneratedLevel {
  ConfigPB::LevelData level;
  int height = 0;
  SolveResult solve;  // the fewest-move result of the kept candidate
  int candidatesTried = 0;
};

// Makes level `number` of `set`: deals candidates from a generator seeded by (seed, set, number), so
// every level can be regenerated alone, and keeps the solvable candidate nearest to the plan. For a
// hard stage, `firstStageMoves` (the fewest moves of its first stage) must be beaten.
GeneratedLevel GenerateLevel(LevelSet set, int number, const GeneratorSettings& settings,
                             int firstStageMoves = 0);

// The fixed tutorial boards of normal levels 1 to 4 (level 1: one move).
bool TutorialLevel(int number, ConfigPB::LevelData* level);

}  // namespace levels
