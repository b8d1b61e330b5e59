// spindle-levels hint: the next move of a fewest-move solution from a level file's position.
#include <iostream>

#include "ToolSupport.h"
#include "levels/LevelReader.h"

namespace levels::cli {

// The same search the game's hint button runs, here in one slice: `move I J` and `left N`, or
// `dead end` (exit 3); a file that does not read is exit 2, a search that cannot settle exit 1.
int CmdHint(const Args& args) {
  if (args.positional.size() != 1) return Usage();
  SolveOptions options;
  options.maxStates = 2'000'000;
  if (!args.Get("budget").empty() && !ToNumber(args.Get("budget"), &options.maxStates)) return Usage();
  const std::string& path = args.positional[0];
  ConfigPB::LevelData level;
  int height = 0;
  std::string error;
  if (!ReadLevelFile(path, &level, &height, &error)) {
    std::cerr << path << ": " << error << "\n";
    return 2;
  }
  const LevelBoard board = LevelBoard::FromLevel(level, height);
  SlicedSearch search(board, options, SearchGoal::Fewest);
  search.Run([] { return false; });
  switch (search.Status()) {
    case SolveStatus::Optimal:
      if (const std::optional<Move> first = search.FirstMove()) {
        std::cout << "move " << first->from << " " << first->to << "\nleft " << search.SolutionLength() - 1 << "\n";
      } else {
        std::cout << "won\n";
      }
      return 0;
    case SolveStatus::Unsolvable:
      std::cout << "dead end\n";
      return 3;
    case SolveStatus::Invalid:
      std::cerr << path << ": the search cannot take this board\n";
      return 1;
    default:
      std::cerr << path << ": no fewest-move solution proven within " << options.maxStates << " positions\n";
      return 1;
  }
}

}  // namespace levels::cli
