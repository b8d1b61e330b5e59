// The commands that read and prove level files: solve one, verify sets (and their par), write the par table.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>

#include "ToolSupport.h"
#include "levels/LevelReader.h"
#include "levels/LevelVerifier.h"

namespace levels::cli {

// Solves one level file, or proves whole set folders, and prints the outcome. The two folder
// commands work alike: list the files by number, hand each to a worker that writes only its own
// slot of a vector, then report from one thread once the workers have joined. Par writes the table
// that verify later compares with, and both get their counts from ProveFewest, so the two agree on
// what a par is. A failing level or folder does not end either run; it only turns the exit code to
// 1.
int CmdSolve(const Args& args) {
  if (args.positional.size() != 1) return Usage();
  SolveOptions options;
  // Without --budget the search keeps the default of SolveOptions, not the 2,000,000 that
  // ProofFlags sets for the folder commands.
  if (!args.Get("budget").empty() && !ToNumber(args.Get("budget"), &options.maxStates)) return Usage();
  ConfigPB::LevelData level;
  int height = 0;
  std::string error;
  const std::string& path = args.positional[0];
  if (!ReadLevelFile(path, &level, &height, &error)) {
    std::cout << path << ": " << error << "\n";
    return 2;
  }
  const LevelBoard board = LevelBoard::FromLevel(level, height);
  // Started after the file is read and the board built, so the time printed covers the search
  // alone.
  const auto start = std::chrono::steady_clock::now();
  const SolveResult r = SolveFewest(board, options);
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("%s: %d sticks, height %d, %s\n", path.c_str(), board.StickCount(), height,
              ConfigPB::LevelType_Name(level.typelevel()).c_str());
  // Only Optimal proves the count. With Found the answer lies between two bounds: 14 moves found
  // and a lowerBound of 12 mean the fewest is 12, 13 or 14.
  switch (r.status) {
    case SolveStatus::Optimal:
      std::printf("solvable: yes\nfewest moves: %zu (proven)\n", r.moves.size());
      break;
    case SolveStatus::Found:
      std::printf("solvable: yes\nbest found: %zu moves; fewest is at least %d (budget spent)\n",
                  r.moves.size(), r.lowerBound);
      break;
    case SolveStatus::Unsolvable:
      std::printf("solvable: no (%s)\n", r.reason.c_str());
      break;
    case SolveStatus::Unknown:
      std::printf("solvable: unknown (%s); fewest is at least %d\n", r.reason.c_str(), r.lowerBound);
      break;
    case SolveStatus::Invalid:
      std::printf("solvable: cannot tell (%s)\n", r.reason.c_str());
      break;
  }
  std::printf("states explored: %llu (stored %llu) in %.1f ms\n",
              static_cast<unsigned long long>(r.statesExplored),
              static_cast<unsigned long long>(r.statesStored), ms);
  if (r.Solvable()) std::printf("moves: %s\n", MovesText(r.moves).c_str());
  // The exit code follows Solvable() alone; the status line above tells the other outcomes apart.
  // An unreadable file has already returned 2.
  return r.Solvable() ? 0 : 1;
}

int CmdVerify(const Args& args) {
  if (args.positional.empty()) return Usage();
  SolveOptions options;
  uint64_t jobs = 0;
  if (!ProofFlags(args, &options, &jobs)) return Usage();
  bool allOk = true;
  for (const std::string& dirText : args.positional) {
    const fs::path dir(dirText);
    std::error_code ec;
    // The overload with an error code returns false instead of throwing when the path cannot be
    // examined, so the remaining folders still get their turn.
    if (!fs::is_directory(dir, ec)) {
      std::cout << dirText << ": FAIL: not a directory\n";
      allOk = false;
      continue;
    }
    const auto start = std::chrono::steady_clock::now();
    int failed = 0;
    // A set shipped with an index ships with its par table too, and every par must be the proven
    // fewest moves of its file: a level changed without its par fails here.
    const auto [home, name] = SetHome(dir);
    const fs::path indexFile = home / "LevelIndex.txt";
    const fs::path parFile = home / LevelParTable::kFileName;
    const bool indexed = fs::exists(indexFile);
    LevelParTable par;
    bool checkPar = false;
    // An index makes the par table compulsory. A missing or unparsable table counts as one failure
    // of the set, and the levels are still verified, only without the par comparison. A set with
    // no index skips that comparison even if a table exists.
    if (indexed) {
      std::string error;
      if (!fs::exists(parFile)) {
        ++failed;
        std::cout << parFile.string() << ": FAIL: no par table beside the index\n";
      } else if (!LoadParTable(parFile, &par, &error)) {
        ++failed;
        std::cout << parFile.string() << ": FAIL: " << error << "\n";
      } else {
        checkPar = true;
      }
    }
    std::vector<std::string> strays;
    const auto files = LevelFiles(dir, &strays);
    // The map is ordered by number, so the copy is too; the report and the range check below rely
    // on that. The vector gives the workers access by position.
    std::vector<std::pair<int, fs::path>> list(files.begin(), files.end());
    // An empty string means the level passed. The vector is sized before the threads start and
    // never resized, so each worker can write its own element without a lock; the shared counter
    // has to be atomic.
    std::vector<std::string> failures(list.size());
    std::atomic<uint64_t> explored{0};
    Parallel(static_cast<int>(list.size()), static_cast<int>(jobs), [&](int i) {
      bool ok = false;
      const std::string text = ReadFile(list[i].second, &ok);
      if (!ok) {
        failures[i] = "cannot read the file";
        return;
      }
      const LevelVerdict v = VerifyLevelText(text, options);
      // Added before the verdict is looked at, so failed levels count as well. The states of the
      // separate par proof below are not included.
      explored += v.solve.statesExplored;
      if (!v.ok) {
        failures[i] = v.reason;
        return;
      }
      if (!checkPar) return;
      const int listed = par.Par(name, list[i].first);
      std::string error;
      const int fewest = ProveFewest(list[i].second, options, &error);
      // The order matters: without a proven count there is nothing to hold the listed par against,
      // so that error comes first. A listed value of 0 stands for no entry. With 12 listed and 11
      // proven, the last branch reports the mismatch.
      if (fewest == 0)
        failures[i] = error;
      else if (listed == 0)
        failures[i] = "no par in " + std::string(LevelParTable::kFileName) + " (fewest moves " + std::to_string(fewest) + ")";
      else if (listed != fewest)
        failures[i] = "par " + std::to_string(listed) + " in " + LevelParTable::kFileName + " but the fewest moves are " +
                      std::to_string(fewest);
    });
    for (size_t i = 0; i < list.size(); ++i) {
      if (failures[i].empty()) continue;
      ++failed;
      std::cout << list[i].second.string() << ": FAIL: " << failures[i] << "\n";
    }
    if (checkPar) {
      // The workers went from files to pars; this goes the other way and finds entries whose level
      // is gone, such as a par for 10 when the folder ends at 9.
      for (const auto& [number, moves] : par.Levels(name)) {
        if (files.count(number)) continue;
        ++failed;
        std::cout << parFile.string() << ": FAIL: par for " << name << " " << number << " but there is no such file\n";
      }
    }
    for (const std::string& stray : strays) {
      ++failed;
      std::cout << (dir / stray).string() << ": FAIL: not a level file name (Lv_<n>.txt)\n";
    }
    // The numbers must run without a gap, and match the index when there is one.
    std::string range = "none";
    if (!list.empty()) {
      const int first = list.front().first;
      const int last = list.back().first;
      range = std::to_string(first) + ".." + std::to_string(last);
      // Map keys are distinct, so the span equals the count only when no number is missing: 1, 2,
      // 4 span 4 but count 3. The first number need not be 1.
      if (last - first + 1 != static_cast<int>(list.size())) {
        ++failed;
        std::cout << dirText << ": FAIL: level numbers " << range << " have gaps\n";
      }
      if (indexed) {
        const auto index = ReadIndex(indexFile);
        // Both ends must match the index, so adding a level at the end without updating its line
        // fails even though the numbers have no gap.
        auto it = index.find(name);
        if (it == index.end()) {
          ++failed;
          std::cout << indexFile.string() << ": FAIL: no line for set " << name << "\n";
        } else if (it->second != std::make_pair(first, last)) {
          ++failed;
          std::cout << indexFile.string() << ": FAIL: set " << name << " is indexed as "
                    << it->second.first << ".." << it->second.second << " but holds " << range << "\n";
        }
      }
    } else {
      ++failed;
      std::cout << dirText << ": FAIL: no level files\n";
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s: %zu levels (%s)%s, %d failed, %llu states explored, %.2f s\n", dirText.c_str(),
                list.size(), range.c_str(), checkPar ? ", par checked" : "", failed,
                static_cast<unsigned long long>(explored.load()), seconds);
    std::fflush(stdout);
    allOk = allOk && failed == 0;
  }
  return allOk ? 0 : 1;
}

// Proves the fewest moves of every level of the given sets and writes them to the par table beside
// them (or --out FILE); the lines of other sets already in the table are kept. Nothing is written
// unless every level is proven.
int CmdPar(const Args& args) {
  if (args.positional.empty()) return Usage();
  SolveOptions options;
  uint64_t jobs = 0;
  if (!ProofFlags(args, &options, &jobs)) return Usage();
  // Without --out the first folder decides where the table lives; the other folders given go into
  // that same file, even if they have a different parent.
  const fs::path out = args.Get("out").empty() ? SetHome(args.positional[0]).first / LevelParTable::kFileName
                                               : fs::path(args.Get("out"));
  LevelParTable table;
  std::string error;
  // The old table is loaded first so that sets not named in this run survive the rewrite. If it
  // cannot be loaded, the run stops before any proof and leaves the file as it was.
  if (fs::exists(out) && !LoadParTable(out, &table, &error)) {
    std::cout << out.string() << ": FAIL: " << error << "\n";
    return 1;
  }
  bool allOk = true;
  for (const std::string& dirText : args.positional) {
    std::error_code ec;
    if (!fs::is_directory(dirText, ec)) {
      std::cout << dirText << ": FAIL: not a directory\n";
      allOk = false;
      continue;
    }
    const std::string name = SetHome(dirText).second;
    const auto files = LevelFiles(dirText, nullptr);
    std::vector<std::pair<int, fs::path>> list(files.begin(), files.end());
    std::vector<int> fewest(list.size(), 0);
    std::vector<std::string> errors(list.size());
    Parallel(static_cast<int>(list.size()), static_cast<int>(jobs),
             [&](int i) { fewest[i] = ProveFewest(list[i].second, options, &errors[i]); });
    for (size_t i = 0; i < list.size(); ++i) {
      // The loop goes on after a failure, so one run lists the unproven levels of all the folders.
      if (fewest[i] == 0) {
        std::cout << list[i].second.string() << ": FAIL: " << errors[i] << "\n";
        allOk = false;
      }
    }
    // Clearing first drops pars of levels that no longer exist. A failed level puts a 0 in the
    // table, but only in memory, because allOk then blocks the write.
    table.Clear(name);
    for (size_t i = 0; i < list.size(); ++i) table.Set(name, list[i].first, fewest[i]);
    std::printf("%s: %zu levels proven\n", dirText.c_str(), list.size());
  }
  if (!allOk) {
    std::cout << out.string() << ": not written\n";
    return 1;
  }
  // Opening truncates the old table, so this must stay below the allOk check. Binary mode keeps
  // line endings the same on every platform.
  std::ofstream file(out, std::ios::binary);
  file << table.Write();
  // Flushing here brings out a full disk while it can still be reported; the destructor would
  // swallow the error. A failed open ends up in this branch too.
  if (!file.flush()) {
    std::cout << out.string() << ": FAIL: cannot write the file\n";
    return 1;
  }
  std::cout << "wrote " << out.string() << "\n";
  return 0;
}

}  // namespace levels::cli
