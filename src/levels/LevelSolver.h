// Fewest-move and any-solution search over the game's exact rules, with a canonical state encoding.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "levels/LevelBoard.h"

namespace levels {

enum class SolveStatus {
  Optimal,     // `moves` is a solution with the fewest moves
  Found,       // `moves` is a solution; the fewest is at least `lowerBound`
  Unsolvable,  // every reachable position was searched (or a colour count rules a win out)
  Unknown,     // the budget ran out before any solution was found
  Invalid,     // the board is outside what the solver handles (`reason` says why)
};

const char* ToString(SolveStatus status);

struct SolveOptions {
  uint64_t maxStates = 1'000'000;  // positions stored before the search gives up (~130 bytes each)
};

struct SolveResult {
  SolveStatus status = SolveStatus::Unknown;
  std::vector<Move> moves;   // 0-based stick indices in board order
  int lowerBound = 0;        // proven: no solution has fewer moves
  uint64_t statesExplored = 0;  // positions expanded
  uint64_t statesStored = 0;    // distinct positions met
  std::string reason;
  bool Solvable() const { return status == SolveStatus::Optimal || status == SolveStatus::Found; }
};

// Admissible bound on the moves left: colour blocks minus the blocks of a won board (every full run
// merge removes one block and no other move removes any), plus, per colour, the sticks it still must
// start on an empty stick (won sticks of a colour minus the sticks whose bottom is that colour).
int LowerBound(const LevelBoard& board);

// A* on the bound above: proves the fewest moves, or returns the best solution found and a bound.
SolveResult SolveFewest(const LevelBoard& board, const SolveOptions& options = {});
// Greedy best-first on the bound: a solution fast, not the shortest; exhausting the space proves
// that there is none.
SolveResult SolveAny(const LevelBoard& board, const SolveOptions& options = {});

// What a sliced search looks for: any solution (SolveAny's search: is the board still winnable?) or
// one with the fewest moves (SolveFewest's A*: which move is the best next one?).
enum class SearchGoal { Any, Fewest };

// A search cut into slices, for a caller that may spend only a few milliseconds a frame (the game's
// dead-end check and its hint). Resuming it ends where one uninterrupted search would: the same
// status and moves, whatever the slices.
class SlicedSearch {
 public:
  explicit SlicedSearch(const LevelBoard& board, const SolveOptions& options = {},
                        SearchGoal goal = SearchGoal::Any);
  ~SlicedSearch();
  SlicedSearch(const SlicedSearch&) = delete;
  SlicedSearch& operator=(const SlicedSearch&) = delete;

  // Drops the search under way and starts on `board`, with the same options, reusing the memory
  // the last searches grew (cheaper than a new search for every move of a game).
  void Restart(const LevelBoard& board);
  void Restart(const LevelBoard& board, SearchGoal goal);
  SearchGoal Goal() const;
  // Works until the search ends or `stop` returns true; `stop` is asked after every position
  // expanded, so each call makes progress and overruns its stop by one expansion at most.
  // Returns Done().
  bool Run(const std::function<bool()>& stop);
  bool Done() const;
  // Unknown while running; then Found (or Optimal: a board already won, or any goal reached by the
  // fewest-move search), Unsolvable, Unknown (the budget ran out) or Invalid.
  SolveStatus Status() const;
  // Once a solution is found: how many moves it takes (0 for a board already won), and its first
  // move in the board's stick order (none for a board already won or while no solution is found).
  // Both are cheap beside a slice: the path is walked, one step of it replayed.
  int SolutionLength() const;
  std::optional<Move> FirstMove() const;
  uint64_t StatesExplored() const;
  uint64_t StatesStored() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Replays `moves` through the board rules; true when every move is legal and the board ends won.
bool ReplayWins(LevelBoard board, const std::vector<Move>& moves, std::string* error = nullptr);

}  // namespace levels
