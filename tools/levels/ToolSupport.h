// What the level command's subcommands share: flags, level files of a set folder, the index beside
// it, threads, and the fewest-move proof of one file.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "levels/LevelBoard.h"
#include "levels/LevelParTable.h"
#include "levels/LevelSolver.h"

namespace levels::cli {

namespace fs = std::filesystem;

struct Args {
  std::vector<std::string> positional;
  std::map<std::string, std::string> flags;
  std::string Get(const std::string& key, const std::string& fallback = "") const {
    auto it = flags.find(key);
    return it == flags.end() ? fallback : it->second;
  }
};

int Usage();
bool ParseArgs(int argc, char** argv, int start, Args* args);
int DefaultJobs();
bool ToNumber(const std::string& text, uint64_t* value);
// --budget (positions per proof, 2,000,000 unless given) and --jobs (threads, every core unless given).
bool ProofFlags(const Args& args, SolveOptions* options, uint64_t* jobs);

std::string MovesText(const std::vector<Move>& moves);
std::string ReadFile(const fs::path& path, bool* ok);
// Level files of a set folder, by number: Lv_1.txt, Lv_2.txt, ...; other names go to `strays`.
std::map<int, fs::path> LevelFiles(const fs::path& dir, std::vector<std::string>* strays);
// The set index next to the set folders: "<folder> <first> <last>" lines.
std::map<std::string, std::pair<int, int>> ReadIndex(const fs::path& file);
// A set folder's name and the folder that holds it and the index ("level/" names the set "level").
std::pair<fs::path, std::string> SetHome(const fs::path& dir);
// The proven fewest moves of one level file: > 0, or 0 with `error` saying why there is none.
int ProveFewest(const fs::path& file, const SolveOptions& options, std::string* error);
bool LoadParTable(const fs::path& file, LevelParTable* table, std::string* error);

// Runs `work(i)` for i in [0, count) on `jobs` threads.
template <typename F>
void Parallel(int count, int jobs, F work) {
  std::atomic<int> next{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < std::max(1, jobs); ++t) {
    threads.emplace_back([&] {
      for (int i = next++; i < count; i = next++) work(i);
    });
  }
  for (auto& t : threads) t.join();
}

// The subcommands.
int CmdDaily(const Args& args);
int CmdSolve(const Args& args);
int CmdVerify(const Args& args);
int CmdPar(const Args& args);
int CmdStats(const Args& args);
int CmdGenerate(const Args& args);
int CmdHint(const Args& args);

}  // namespace levels::cli
