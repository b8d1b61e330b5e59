// Random deals and the level plan: what each level of each set is made of and how hard it should be.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>
#include <random>
#include <string>

#include "levels/LevelDataTable.pb.h"
#include "levels/LevelCasual.h"
#include "levels/LevelNovice.h"
#include "levels/LevelSolver.h"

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
  double targetNovice = -1;  // share of the novice's tries that should win; < 0: no aim
  double targetCasual = -1;  // share of the casual player's tries that should win; < 0: no aim
};

// What the design wants the novice to win of level `number` of `set`: at least 90 % of levels 1 to
// 10, at least half before level 50, then a slow fall; over every five levels (5-9, 10-14, ...) the
// share falls from the breather to the peak and rises again at the next breather.
double NoviceAim(LevelSet set, int number);

// What the design wants the casual player (undo and the extra stick) to win: all of levels 1 to 4,
// at least 90 % to level 10 and well above 60 % before level 50, then a slow fall to about a third
// by level 500 with a step up where the sticks grow to six. Each five-level group starts at its top
// and falls at every level by more than the measure's noise (FallMargin).
// Revision 2 steps by FallMargin of revision 2.
double CasualAim(LevelSet set, int number, int revision = 1);

// How far a share of wins near `share`, measured over `tries` tries, must fall to the next level
// for a fresh measure of both levels to show a fall of at least one point 95 times in 100.
// Revision 1 counts only the fresh measure's noise; revision 2 also the noise of the measure that
// saw the fall, which the choice leans on.
double FallMargin(double share, int tries, int revision = 1);

// The plan of level `number` of `set`. Revision 1 is the plan the novice chose on; revision 2 (the
// casual plan) deals levels 10 to 29 onto one empty stick, so that a player with undo and the extra
// stick can still lose some deals, and aims by CasualAim of revision 2.
LevelPlan PlanLevel(LevelSet set, int number, int revision = 1);

struct GeneratorSettings {
  uint64_t seed = 1;
  int candidates = 8;           // deals solved per level; the nearest to the plan is kept
  uint64_t budget = 400'000;    // positions per fewest-move proof
  int noviceTries = 100;        // novice tries per candidate; 0 chooses by fewest moves alone
  // Casual tries per candidate; above 0 the casual player's share chooses (the novice is not run).
  int casualTries = 0;
  int plan = 1;  // the plan's revision (PlanLevel); 2 for sets chosen on the casual player
};

// The settings file: "key value" lines (seed, candidates, budget, novice-tries, casual-tries, plan); '#'
// starts a comment.
// Keys it does not name are left as they are.
void ParseGeneratorSettings(const std::string& text, GeneratorSettings* settings);

// The novice measure the generator and `spindle-levels stats` share: `tries` tries seeded by the
// level number (LevelMeasureSeed), giving up after 3 × `par` moves. Without dead ends, which only
// stats proves.
NoviceMeasure MeasureNoviceOf(const LevelBoard& board, int number, int par, int tries, bool deadEnds,
                              TrySeeds seeds = TrySeeds::Choosing);
// The casual player's measure, seeded the same way, with the props the game gives on level `number`.
CasualMeasure MeasureCasualOf(const LevelBoard& board, int number, int par, int tries,
                              TrySeeds seeds = TrySeeds::Choosing);

// Tries a level needs for its share of wins to be known within `points` either way, 95 times in
// 100, whatever the share: the normal approximation at its widest (a share of one half).
int TriesForInterval(double points);

struct GeneratedLevel {
  ConfigPB::LevelData level;
  int height = 0;
  SolveResult solve;  // the fewest-move result of the kept candidate
  double novice = -1;  // the novice's share of wins on it (< 0: not measured)
  double casual = -1;  // the casual player's share of wins on it (< 0: not measured)
  int candidatesTried = 0;
};

// What a hard stage must beat: its first stage's fewest moves and the novice's share of wins on it.
struct FirstStage {
  int moves = 0;
  double novice = -1;  // < 0: not known
  double casual = -1;  // < 0: not known
};

// The levels chosen together with `number`: its five-level group (5-9, 10-14, ...: a breather, two
// steady levels, a rise and the peak), or the level alone below 5.
std::pair<int, int> LevelGroup(int number);

// Makes levels `first`..`last` of `set` (one group, or the part of it the set holds). Each level's
// candidates come from a generator seeded by (seed, set, number) and are measured by their proven
// fewest moves and the novice (or, with casualTries, the casual player); a whole group is chosen
// together, so that the player's share of wins falls from its breather to its peak, the cheapest
// such choice against the plan. With the novice the share must not rise (each level's own nearest
// candidate when no such choice exists); with the casual player it must fall at every level by
// FallMargin, and the choice breaks as few of those falls as it can. A hard stage must need more
// moves than its first stage (`firstStage(number)`) and should be won less often.
std::vector<GeneratedLevel> GenerateGroup(LevelSet set, int first, int last, const GeneratorSettings& settings,
                                          const std::function<FirstStage(int)>& firstStage = {});

// One level, made with its group; `setLast` is the set's last level number, where a group ends early.
GeneratedLevel GenerateLevel(LevelSet set, int number, int setLast, const GeneratorSettings& settings,
                             const std::function<FirstStage(int)>& firstStage = {});

// The fixed tutorial boards of normal levels 1 to 4 (level 1: one move).
bool TutorialLevel(int number, ConfigPB::LevelData* level);

}  // namespace levels
