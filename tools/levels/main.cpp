// spindle-levels: solve, verify, generate and measure the game's level files, and deal the daily board.
#include <string>

#include "ToolSupport.h"

using namespace levels::cli;

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  Args args;
  if (!ParseArgs(argc, argv, 2, &args)) return Usage();
  const std::string cmd = argv[1];
  if (cmd == "daily") return CmdDaily(args);
  if (cmd == "solve") return CmdSolve(args);
  if (cmd == "verify") return CmdVerify(args);
  if (cmd == "par") return CmdPar(args);
  if (cmd == "generate") return CmdGenerate(args);
  if (cmd == "stats") return CmdStats(args);
  if (cmd == "hint") return CmdHint(args);
  return Usage();
}
