// spindle-levels: solve, verify, generate and measure the game's level files.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "LevelBoard.h"
#include "LevelGenerator.h"
#include "LevelNovice.h"
#include "LevelParTable.h"
#include "LevelReader.h"
#include "LevelSolver.h"
#include "LevelVerifier.h"
#include "LevelWriter.h"

namespace fs = std::filesystem;
using namespace levels;

namespace {

int Usage() {
  std::cerr << "usage:\n"
               "  spindle-levels solve FILE [--budget N]\n"
               "  spindle-levels verify DIR... [--budget N] [--jobs N]\n"
               "  spindle-levels par DIR... [--out FILE] [--budget N] [--jobs N]\n"
               "  spindle-levels generate --set level|levelhard|speciallevel --from A --to B --out DIR\n"
               "                          [--settings FILE] [--seed S] [--candidates K] [--budget N]\n"
               "                          [--novice-tries N] [--first-stage DIR] [--set-last N] [--jobs N]\n"
               "  spindle-levels stats DIR [--budget N] [--jobs N] [--curve BUCKET] [--tries N]\n";
  return 2;
}

std::string MovesText(const std::vector<Move>& moves) {
  std::string out;
  for (const Move& m : moves) {
    if (!out.empty()) out += ' ';
    out += std::to_string(m.from) + ">" + std::to_string(m.to);
  }
  return out;
}

std::string ReadFile(const fs::path& path, bool* ok) {
  std::ifstream in(path, std::ios::binary);
  *ok = static_cast<bool>(in);
  std::ostringstream text;
  if (*ok) text << in.rdbuf();
  return text.str();
}

// Level files of a set folder, by number: Lv_1.txt, Lv_2.txt, ...
std::map<int, fs::path> LevelFiles(const fs::path& dir, std::vector<std::string>* strays) {
  std::map<int, fs::path> files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    int number = 0;
    char tail[8] = {};
    if (std::sscanf(name.c_str(), "Lv_%d.%4s", &number, tail) == 2 && std::string(tail) == "txt" &&
        name == "Lv_" + std::to_string(number) + ".txt") {
      files[number] = entry.path();
    } else if (strays) {
      strays->push_back(name);
    }
  }
  return files;
}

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

struct Args {
  std::vector<std::string> positional;
  std::map<std::string, std::string> flags;
  std::string Get(const std::string& key, const std::string& fallback = "") const {
    auto it = flags.find(key);
    return it == flags.end() ? fallback : it->second;
  }
};

bool ParseArgs(int argc, char** argv, int start, Args* args) {
  for (int i = start; i < argc; ++i) {
    std::string a = argv[i];
    if (a.rfind("--", 0) == 0) {
      if (i + 1 >= argc) return false;
      args->flags[a.substr(2)] = argv[++i];
    } else {
      args->positional.push_back(a);
    }
  }
  return true;
}

int DefaultJobs() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency())); }

bool ToNumber(const std::string& text, uint64_t* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  *value = std::strtoull(text.c_str(), &end, 10);
  return *end == 0;
}

int CmdSolve(const Args& args) {
  if (args.positional.size() != 1) return Usage();
  SolveOptions options;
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
  const auto start = std::chrono::steady_clock::now();
  const SolveResult r = SolveFewest(board, options);
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("%s: %d sticks, height %d, %s\n", path.c_str(), board.StickCount(), height,
              ConfigPB::LevelType_Name(level.typelevel()).c_str());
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
  return r.Solvable() ? 0 : 1;
}

// --budget (positions per proof, 2,000,000 unless given) and --jobs (threads, every core unless given).
bool ProofFlags(const Args& args, SolveOptions* options, uint64_t* jobs) {
  options->maxStates = 2'000'000;
  *jobs = DefaultJobs();
  if (!args.Get("budget").empty() && !ToNumber(args.Get("budget"), &options->maxStates)) return false;
  return args.Get("jobs").empty() || ToNumber(args.Get("jobs"), jobs);
}

// The set index next to the set folders: "<folder> <first> <last>" lines.
std::map<std::string, std::pair<int, int>> ReadIndex(const fs::path& file) {
  std::map<std::string, std::pair<int, int>> index;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string name;
    int first = 0, last = 0;
    if (words >> name >> first >> last) index[name] = {first, last};
  }
  return index;
}

// A set folder's name and the folder that holds it and the index ("level/" names the set "level").
std::pair<fs::path, std::string> SetHome(const fs::path& dir) {
  fs::path norm = fs::absolute(dir).lexically_normal();
  if (norm.filename().empty()) norm = norm.parent_path();
  return {norm.parent_path(), norm.filename().string()};
}

// The proven fewest moves of one level file: > 0, or 0 with `error` saying why there is none.
int ProveFewest(const fs::path& file, const SolveOptions& options, std::string* error) {
  ConfigPB::LevelData level;
  int height = 0;
  if (!ReadLevelFile(file.string(), &level, &height, error)) return 0;
  const SolveResult r = SolveFewest(LevelBoard::FromLevel(level, height), options);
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

int CmdVerify(const Args& args) {
  if (args.positional.empty()) return Usage();
  SolveOptions options;
  uint64_t jobs = 0;
  if (!ProofFlags(args, &options, &jobs)) return Usage();
  bool allOk = true;
  for (const std::string& dirText : args.positional) {
    const fs::path dir(dirText);
    std::error_code ec;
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
    std::vector<std::pair<int, fs::path>> list(files.begin(), files.end());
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
      explored += v.solve.statesExplored;
      if (!v.ok) {
        failures[i] = v.reason;
        return;
      }
      if (!checkPar) return;
      const int listed = par.Par(name, list[i].first);
      std::string error;
      const int fewest = ProveFewest(list[i].second, options, &error);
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
      if (last - first + 1 != static_cast<int>(list.size())) {
        ++failed;
        std::cout << dirText << ": FAIL: level numbers " << range << " have gaps\n";
      }
      if (indexed) {
        const auto index = ReadIndex(indexFile);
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
  const fs::path out = args.Get("out").empty() ? SetHome(args.positional[0]).first / LevelParTable::kFileName
                                               : fs::path(args.Get("out"));
  LevelParTable table;
  std::string error;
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
      if (fewest[i] == 0) {
        std::cout << list[i].second.string() << ": FAIL: " << errors[i] << "\n";
        allOk = false;
      }
    }
    table.Clear(name);
    for (size_t i = 0; i < list.size(); ++i) table.Set(name, list[i].first, fewest[i]);
    std::printf("%s: %zu levels proven\n", dirText.c_str(), list.size());
  }
  if (!allOk) {
    std::cout << out.string() << ": not written\n";
    return 1;
  }
  std::ofstream file(out, std::ios::binary);
  file << table.Write();
  if (!file.flush()) {
    std::cout << out.string() << ": FAIL: cannot write the file\n";
    return 1;
  }
  std::cout << "wrote " << out.string() << "\n";
  return 0;
}

std::string ColoursOf(const ConfigPB::LevelData& level) {
  std::vector<int> seen;
  for (const auto& s : level.data()) {
    for (int c : s.stick()) {
      if (c != 0 && std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
    }
  }
  return std::to_string(seen.size());
}

// The novice's share of wins, lowest, mean and highest, with the mean dead ends met per try.
std::string NoviceColumns(const std::vector<double>& wins, const std::vector<double>& deadEnds) {
  if (wins.empty()) return "| | |";
  double sum = 0, dead = 0;
  for (double w : wins) sum += w;
  for (double d : deadEnds) dead += d;
  char buf[96];
  std::snprintf(buf, sizeof buf, "%.0f %% | %.0f %% | %.2f |", 100.0 * *std::min_element(wins.begin(), wins.end()),
                100.0 * sum / wins.size(), dead / deadEnds.size());
  return buf;
}

int CmdStats(const Args& args) {
  if (args.positional.size() != 1) return Usage();
  SolveOptions options;
  uint64_t jobs = 0;
  if (!ProofFlags(args, &options, &jobs)) return Usage();
  uint64_t tries = 100;
  if (!args.Get("tries").empty() && !ToNumber(args.Get("tries"), &tries)) return Usage();
  const auto files = LevelFiles(args.positional[0], nullptr);
  std::vector<std::pair<int, fs::path>> list(files.begin(), files.end());
  uint64_t bucket = 0;
  if (!args.Get("curve").empty() && (!ToNumber(args.Get("curve"), &bucket) || bucket == 0)) return Usage();
  std::vector<std::string> lines(list.size());
  std::vector<int> fewest(list.size(), -1);  // proven fewest moves, -1 when not proven
  std::vector<double> noviceWins(list.size(), -1.0), noviceDeadEnds(list.size(), 0.0);
  std::atomic<bool> allOk{true};
  Parallel(static_cast<int>(list.size()), static_cast<int>(jobs), [&](int i) {
    ConfigPB::LevelData level;
    int height = 0;
    std::string error;
    char buf[320];
    if (!ReadLevelFile(list[i].second.string(), &level, &height, &error)) {
      lines[i] = "Lv_" + std::to_string(list[i].first) + " error: " + error;
      allOk = false;
      return;
    }
    const LevelBoard board = LevelBoard::FromLevel(level, height);
    const auto start = std::chrono::steady_clock::now();
    const SolveResult r = SolveFewest(board, options);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::string moves;
    if (r.status == SolveStatus::Optimal) {
      moves = std::to_string(r.moves.size());
      fewest[i] = static_cast<int>(r.moves.size());
    } else if (r.status == SolveStatus::Found) {
      moves = std::to_string(r.lowerBound) + ".." + std::to_string(r.moves.size());
    } else {
      moves = std::string(ToString(r.status)) + "(>=" + std::to_string(r.lowerBound) + ")";
      allOk = false;
    }
    std::string novice;
    if (tries > 0 && r.Solvable()) {
      const NoviceMeasure m =
          MeasureNoviceOf(board, list[i].first, static_cast<int>(r.moves.size()), static_cast<int>(tries), true);
      noviceWins[i] = m.WinRate();
      noviceDeadEnds[i] = m.DeadEndsPerTry();
      std::snprintf(buf, sizeof buf, " novice %.0f%% deadends %.2f%s", 100.0 * m.WinRate(), m.DeadEndsPerTry(),
                    m.undecided ? (" undecided " + std::to_string(m.undecided)).c_str() : "");
      novice = buf;
    }
    std::snprintf(buf, sizeof buf, "Lv_%d sticks %d height %d colours %s type %s moves %s explored %llu ms %.1f%s",
                  list[i].first, level.data_size(), height, ColoursOf(level).c_str(),
                  ConfigPB::LevelType_Name(level.typelevel()).c_str(), moves.c_str(),
                  static_cast<unsigned long long>(r.statesExplored), ms, novice.c_str());
    lines[i] = buf;
  });
  if (bucket == 0) {
    for (const auto& line : lines) std::cout << line << "\n";
    return allOk ? 0 : 1;
  }
  // The difficulty curve: fewest moves and the novice's wins over the level numbers 1..B, B+1..2B, ...
  // (a set that starts later, like the hard stages at 5, has a shorter first bucket so that both sets
  // line up).
  std::cout << "| levels | min | median | max | novice wins, lowest | novice wins, mean | dead ends per try |\n"
               "|---|---|---|---|---|---|---|\n";
  struct Bucket {
    std::vector<int> moves;
    std::vector<double> wins, deadEnds;
  };
  std::map<int, Bucket> buckets;
  for (size_t i = 0; i < list.size(); ++i) {
    Bucket& b = buckets[(list[i].first - 1) / static_cast<int>(bucket)];
    b.moves.push_back(fewest[i]);
    if (noviceWins[i] >= 0) {
      b.wins.push_back(noviceWins[i]);
      b.deadEnds.push_back(noviceDeadEnds[i]);
    }
  }
  for (auto& [b, v] : buckets) {
    const int lo = std::max(b * static_cast<int>(bucket) + 1, list.front().first);
    const int hi = std::min((b + 1) * static_cast<int>(bucket), list.back().first);
    std::cout << "| " << lo << "–" << hi << " | ";
    std::vector<int>& m = v.moves;
    if (std::find(m.begin(), m.end(), -1) != m.end()) {
      std::cout << "not all proven | | | " << NoviceColumns(v.wins, v.deadEnds) << "\n";
      continue;
    }
    std::sort(m.begin(), m.end());
    const double median = m.size() % 2 ? m[m.size() / 2] : (m[m.size() / 2 - 1] + m[m.size() / 2]) / 2.0;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", median);
    std::cout << m.front() << " | " << buf << " | " << m.back() << " | " << NoviceColumns(v.wins, v.deadEnds) << "\n";
  }
  return allOk ? 0 : 1;
}

bool LoadSettings(const std::string& path, GeneratorSettings* s) {
  bool ok = false;
  const std::string text = ReadFile(path, &ok);
  if (ok) ParseGeneratorSettings(text, s);
  return ok;
}

int CmdGenerate(const Args& args) {
  LevelSet set;
  uint64_t from = 0, to = 0, jobs = DefaultJobs();
  if (!ParseSet(args.Get("set"), &set) || !ToNumber(args.Get("from"), &from) ||
      !ToNumber(args.Get("to"), &to) || args.Get("out").empty() || from < 1 || to < from) {
    return Usage();
  }
  GeneratorSettings settings;
  if (!args.Get("settings").empty() && !LoadSettings(args.Get("settings"), &settings)) {
    std::cerr << "cannot read settings " << args.Get("settings") << "\n";
    return 2;
  }
  uint64_t v = 0;
  if (ToNumber(args.Get("seed"), &v)) settings.seed = v;
  if (ToNumber(args.Get("candidates"), &v)) settings.candidates = static_cast<int>(v);
  if (ToNumber(args.Get("budget"), &v)) settings.budget = v;
  if (ToNumber(args.Get("novice-tries"), &v)) settings.noviceTries = static_cast<int>(v);
  if (!args.Get("jobs").empty() && !ToNumber(args.Get("jobs"), &jobs)) return Usage();
  const fs::path out = args.Get("out");
  fs::create_directories(out);
  // A hard stage must beat its own first stage: read the first stage's proven moves.
  const fs::path firstDir = args.Get("first-stage");
  if (set == LevelSet::Hard && firstDir.empty()) {
    std::cerr << "generate --set levelhard needs --first-stage DIR (the normal set)\n";
    return 2;
  }
  // A group of five is chosen together, so a range is made in whole groups; the set's last level
  // (--set-last, else the index beside the set, else --to) is where the last group ends.
  int setLast = static_cast<int>(to);
  const auto [home, name] = SetHome(out);
  const auto index = ReadIndex(home / "LevelIndex.txt");
  if (auto it = index.find(name); it != index.end()) setLast = std::max(setLast, it->second.second);
  if (!args.Get("set-last").empty()) {
    if (!ToNumber(args.Get("set-last"), &v) || v < to) return Usage();
    setLast = static_cast<int>(v);
  }
  std::vector<std::pair<int, int>> groups;
  for (int n = static_cast<int>(from); n <= static_cast<int>(to);) {
    auto g = LevelGroup(n);
    g.second = std::min(g.second, std::max(setLast, n));
    groups.push_back(g);
    n = g.second + 1;
  }
  std::map<int, std::string> lines;
  std::mutex linesMutex;
  std::atomic<bool> allOk{true};
  Parallel(static_cast<int>(groups.size()), static_cast<int>(jobs), [&](int gi) {
    const auto [first, last] = groups[gi];
    std::map<int, std::string> mine;
    // A hard stage must beat its own first stage: read the first stage's proven moves.
    auto firstStage = [&](int number) {
      FirstStage stage;
      ConfigPB::LevelData level;
      int h = 0;
      std::string error;
      const fs::path firstFile = firstDir / ("Lv_" + std::to_string(number) + ".txt");
      if (!ReadLevelFile(firstFile.string(), &level, &h, &error)) {
        mine[number] = firstFile.string() + ": " + error;
        return stage;
      }
      SolveOptions o;
      o.maxStates = settings.budget * 4;
      const LevelBoard board = LevelBoard::FromLevel(level, h);
      const SolveResult r = SolveFewest(board, o);
      stage.moves = static_cast<int>(r.moves.size());  // beaten when the hard stage's bound exceeds it
      if (settings.noviceTries > 0)
        stage.novice = MeasureNoviceOf(board, number, stage.moves, settings.noviceTries, false).WinRate();
      return stage;
    };
    const std::vector<GeneratedLevel> made = GenerateGroup(set, first, last, settings, firstStage);
    for (int number = first; number <= last; ++number) {
      if (number < static_cast<int>(from) || number > static_cast<int>(to)) continue;
      const GeneratedLevel& g = made[size_t(number - first)];
      if (mine.count(number)) {
        allOk = false;
        continue;
      }
      if (!g.solve.Solvable() || g.level.data_size() == 0) {
        mine[number] = "Lv_" + std::to_string(number) + ": no candidate met the plan";
        allOk = false;
        continue;
      }
      std::ofstream file(out / ("Lv_" + std::to_string(number) + ".txt"), std::ios::binary);
      file << WriteLevelText(g.level, g.height);
      char buf[240];
      std::snprintf(buf, sizeof buf, "Lv_%d %s moves %zu bound %d novice %.0f%% (aim %.0f%%) candidates %d explored %llu",
                    number, ToString(g.solve.status), g.solve.moves.size(), g.solve.lowerBound, 100.0 * g.novice,
                    100.0 * PlanLevel(set, number).targetNovice, g.candidatesTried,
                    static_cast<unsigned long long>(g.solve.statesExplored));
      mine[number] = buf;
    }
    std::lock_guard<std::mutex> lock(linesMutex);
    lines.merge(mine);
  });
  for (const auto& [number, line] : lines) std::cout << line << "\n";
  return allOk ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  Args args;
  if (!ParseArgs(argc, argv, 2, &args)) return Usage();
  const std::string cmd = argv[1];
  if (cmd == "solve") return CmdSolve(args);
  if (cmd == "verify") return CmdVerify(args);
  if (cmd == "par") return CmdPar(args);
  if (cmd == "generate") return CmdGenerate(args);
  if (cmd == "stats") return CmdStats(args);
  return Usage();
}
