// `spindle-levels daily YYYY-MM-DD`: the day's board as the game deals it, and its proven par.
#include <iostream>

#include "ToolSupport.h"
#include "levels/LevelDaily.h"

namespace levels::cli {

int CmdDaily(const Args& args) {
  if (args.positional.size() != 1 || !args.flags.empty()) return Usage();
  DailyDate date;
  std::string error;
  if (!ParseDailyDate(args.positional[0], &date, &error)) {
    std::cerr << "spindle-levels daily: " << error << "\n";
    return 2;
  }
  const DailyLevel daily = MakeDailyLevel(date);
  std::cout << DailyLevelLine(daily) << "\npar " << daily.par << "\n";
  return 0;
}

}  // namespace levels::cli
