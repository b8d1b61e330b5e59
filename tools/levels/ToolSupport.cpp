// The level command's shared pieces: flags, set folders, the index, the proof of one file.
#include "ToolSupport.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "levels/LevelReader.h"

namespace levels::cli {

// Turns command-line text into options, a set folder into numbered level files, and a level file
// into a proven move count. Problems come back as return values with an error text or flag, and
// the commands decide what to print. Usage returns the exit code 2 itself, so a command can leave
// with it in one statement.
int Usage() {
  std::cerr << "usage:\n"
               "  spindle-levels daily YYYY-MM-DD\n"
               "  spindle-levels solve FILE [--budget N]\n"
               "  spindle-levels verify DIR... [--budget N] [--jobs N]\n"
               "  spindle-levels par DIR... [--out FILE] [--budget N] [--jobs N]\n"
               "  spindle-levels generate --set level|levelhard|speciallevel --from A --to B --out DIR\n"
               "                          [--settings FILE] [--seed S] [--candidates K] [--budget N]\n"
               "                          [--novice-tries N] [--casual-tries N] [--first-stage DIR] [--set-last N]\n"
               "                          [--jobs N]\n"
               "  spindle-levels stats DIR [--budget N] [--jobs N] [--curve BUCKET] [--tries N]\n"
               "                       [--seeds held-out|choosing]\n"
               "  spindle-levels hint FILE [--budget N]\n";
  return 2;
}

// Gives text like "3>1 2>3", with no trailing space; an empty list gives an empty string.
std::string MovesText(const std::vector<Move>& moves) {
  std::string out;
  for (const Move& m : moves) {
    if (!out.empty()) out += ' ';
    out += std::to_string(m.from) + ">" + std::to_string(m.to);
  }
  return out;
}

// The flag tells a file that cannot be opened from an empty one, since both return an empty
// string.
std::string ReadFile(const fs::path& path, bool* ok) {
  std::ifstream in(path, std::ios::binary);
  *ok = static_cast<bool>(in);
  std::ostringstream text;
  if (*ok) text << in.rdbuf();
  return text.str();
}

std::map<int, fs::path> LevelFiles(const fs::path& dir, std::vector<std::string>* strays) {
  std::map<int, fs::path> files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    int number = 0;
    char tail[8] = {};
    // The scan alone would accept "Lv_007.txt"; rebuilding the name from the number 7 gives
    // "Lv_7.txt" and rejects it, so no two files can claim one number. Reading up to four
    // characters of the ending also catches "Lv_7.txt.bak".
    if (std::sscanf(name.c_str(), "Lv_%d.%4s", &number, tail) == 2 && std::string(tail) == "txt" &&
        name == "Lv_" + std::to_string(number) + ".txt") {
      files[number] = entry.path();
    } else if (strays) {
      strays->push_back(name);
    }
  }
  return files;
}

bool ParseArgs(int argc, char** argv, int start, Args* args) {
  for (int i = start; i < argc; ++i) {
    std::string a = argv[i];
    // Each flag takes the next argument as its value, whatever it looks like, so a flag at the
    // very end is an error. A repeated flag keeps its last value, and unknown names are stored
    // without complaint.
    if (a.rfind("--", 0) == 0) {
      if (i + 1 >= argc) return false;
      args->flags[a.substr(2)] = argv[++i];
    } else {
      args->positional.push_back(a);
    }
  }
  return true;
}

// hardware_concurrency may return 0 when the count is not known, hence the floor of 1.
int DefaultJobs() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency())); }

bool ToNumber(const std::string& text, uint64_t* value) {
  // Needed because strtoull would stop at once on empty text, and the end check below would then
  // pass it as 0. That check refuses "12x". The value is overwritten even on failure, so callers
  // must give up on false.
  if (text.empty()) return false;
  char* end = nullptr;
  *value = std::strtoull(text.c_str(), &end, 10);
  return *end == 0;
}

bool ProofFlags(const Args& args, SolveOptions* options, uint64_t* jobs) {
  // Defaults go in first and flags replace them. A --jobs of 0 is accepted here, and Parallel
  // raises it to one thread.
  options->maxStates = 2'000'000;
  *jobs = DefaultJobs();
  if (!args.Get("budget").empty() && !ToNumber(args.Get("budget"), &options->maxStates)) return false;
  return args.Get("jobs").empty() || ToNumber(args.Get("jobs"), jobs);
}

std::map<std::string, std::pair<int, int>> ReadIndex(const fs::path& file) {
  std::map<std::string, std::pair<int, int>> index;
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  // If a folder is listed twice, the later row wins.
  for (const LevelIndexRow& row : ReadLevelIndex(text.str())) index[row.folder] = {row.first, row.last};
  return index;
}

std::pair<fs::path, std::string> SetHome(const fs::path& dir) {
  fs::path norm = fs::absolute(dir).lexically_normal();
  // A path ending in a slash normalizes to one with an empty file name; taking the parent removes
  // the slash, so "sets/level/" and "sets/level" both give "level". Making the path absolute first
  // lets "." resolve to the real folder name.
  if (norm.filename().empty()) norm = norm.parent_path();
  return {norm.parent_path(), norm.filename().string()};
}

int ProveFewest(const fs::path& file, const SolveOptions& options, std::string* error) {
  ConfigPB::LevelData level;
  int height = 0;
  if (!ReadLevelFile(file.string(), &level, &height, error)) return 0;
  const SolveResult r = SolveFewest(LevelBoard::FromLevel(level, height), options);
  // Only a proven optimum counts. A Found solution may still be beaten, so its length goes into
  // the error text rather than being returned as a par.
  if (r.status == SolveStatus::Optimal) return static_cast<int>(r.moves.size());
  if (r.status == SolveStatus::Found) {
    *error = "fewest moves not proven within the budget (best found " + std::to_string(r.moves.size()) +
             ", at least " + std::to_string(r.lowerBound) + ")";
  } else {
    *error = std::string("fewest moves not found: ") + ToString(r.status) + (r.reason.empty() ? "" : " (" + r.reason + ")");
  }
  return 0;
}

bool LoadParTable(const fs::path& file, LevelParTable* table, std::string* error) {
  bool ok = false;
  const std::string text = ReadFile(file, &ok);
  if (!ok) {
    *error = "cannot read the file";
    return false;
  }
  return table->Parse(text, error);
}

}  // namespace levels::cli
