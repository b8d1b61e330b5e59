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
               "  spindle-levels generate --set level|levelhard|speciallevel --from A --to B --out DIR\n"
               "                          [--settings FILE] [--seed S] [--candidates K] [--budget N]\n"
               "                          [--first-stage DIR] [--jobs N]\n"
               "  spindle-levels stats DIR [--budget N] [--jobs N] [--curve BUCKET]\n";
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

int CmdVerify(const Args& args) {
  if (args.positional.empty()) return Usage();
  SolveOptions options;
  options.maxStates = 2'000'000;
  if (!args.Get("budget").empty() && !ToNumber(args.Get("budget"), &options.maxStates)) return Usage();
  uint64_t jobs = DefaultJobs();
  if (!args.Get("jobs").empty() && !ToNumber(args.Get("jobs"), &jobs)) return Usage();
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
      if (!v.ok) failures[i] = v.reason;
    });
    int failed = 0;
    for (size_t i = 0; i < list.size(); ++i) {
      if (failures[i].empty()) continue;
      ++failed;
      std::cout << list[i].second.string() << ": FAIL: " << failures[i] << "\n";
    }
    for (const std::string& name : strays) {
      ++failed;
      std::cout << (dir / name).string() << ": FAIL: not a level file name (Lv_<n>.txt)\n";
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
      fs::path norm = fs::absolute(dir).lexically_normal();
      if (norm.filename().empty()) norm = norm.parent_path();  // "level/" names the folder "level"
      const fs::path indexFile = norm.parent_path() / "LevelIndex.txt";
      const std::string name = norm.filename().string();
      if (fs::exists(indexFile)) {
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
    std::printf("%s: %zu levels (%s), %d failed, %llu states explored, %.2f s\n", dirText.c_str(),
                list.size(), range.c_str(), failed, static_cast<unsigned long long>(explored.load()),
                seconds);
    std::fflush(stdout);
    allOk = allOk && failed == 0;
  }
  return allOk ? 0 : 1;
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

int CmdStats(const Args& args) {
  if (args.positional.size() != 1) return Usage();
  SolveOptions options;
  options.maxStates = 2'000'000;
  if (!args.Get("budget").empty() && !ToNumber(args.Get("budget"), &options.maxStates)) return Usage();
  uint64_t jobs = DefaultJobs();
  if (!args.Get("jobs").empty() && !ToNumber(args.Get("jobs"), &jobs)) return Usage();
  const auto files = LevelFiles(args.positional[0], nullptr);
  std::vector<std::pair<int, fs::path>> list(files.begin(), files.end());
  uint64_t bucket = 0;
  if (!args.Get("curve").empty() && (!ToNumber(args.Get("curve"), &bucket) || bucket == 0)) return Usage();
  std::vector<std::string> lines(list.size());
  std::vector<int> fewest(list.size(), -1);  // proven fewest moves, -1 when not proven
  std::atomic<bool> allOk{true};
  Parallel(static_cast<int>(list.size()), static_cast<int>(jobs), [&](int i) {
    ConfigPB::LevelData level;
    int height = 0;
    std::string error;
    char buf[256];
    if (!ReadLevelFile(list[i].second.string(), &level, &height, &error)) {
      lines[i] = "Lv_" + std::to_string(list[i].first) + " error: " + error;
      allOk = false;
      return;
    }
    const auto start = std::chrono::steady_clock::now();
    const SolveResult r = SolveFewest(LevelBoard::FromLevel(level, height), options);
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
    std::snprintf(buf, sizeof buf, "Lv_%d sticks %d height %d colours %s type %s moves %s explored %llu ms %.1f",
                  list[i].first, level.data_size(), height, ColoursOf(level).c_str(),
                  ConfigPB::LevelType_Name(level.typelevel()).c_str(), moves.c_str(),
                  static_cast<unsigned long long>(r.statesExplored), ms);
    lines[i] = buf;
  });
  if (bucket == 0) {
    for (const auto& line : lines) std::cout << line << "\n";
    return allOk ? 0 : 1;
  }
  // The difficulty curve: fewest moves over the level numbers 1..B, B+1..2B, ... (a set that starts
  // later, like the hard stages at 5, has a shorter first bucket so that both sets line up).
  std::cout << "| levels | min | median | max |\n|---|---|---|---|\n";
  std::map<int, std::vector<int>> buckets;
  for (size_t i = 0; i < list.size(); ++i) buckets[(list[i].first - 1) / static_cast<int>(bucket)].push_back(fewest[i]);
  for (auto& [b, v] : buckets) {
    const int lo = std::max(b * static_cast<int>(bucket) + 1, list.front().first);
    const int hi = std::min((b + 1) * static_cast<int>(bucket), list.back().first);
    std::cout << "| " << lo << "–" << hi << " | ";
    if (std::find(v.begin(), v.end(), -1) != v.end()) {
      std::cout << "not all proven | | |\n";
      continue;
    }
    std::sort(v.begin(), v.end());
    const double median = v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2.0;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", median);
    std::cout << v.front() << " | " << buf << " | " << v.back() << " |\n";
  }
  return allOk ? 0 : 1;
}

// Settings file: "key value" lines (seed, candidates, budget); flags override them.
bool LoadSettings(const std::string& path, GeneratorSettings* s) {
  std::ifstream in(path);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string key;
    uint64_t value = 0;
    if (!(words >> key >> value)) continue;
    if (key == "seed") s->seed = value;
    if (key == "candidates") s->candidates = static_cast<int>(value);
    if (key == "budget") s->budget = value;
  }
  return true;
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
  if (!args.Get("jobs").empty() && !ToNumber(args.Get("jobs"), &jobs)) return Usage();
  const fs::path out = args.Get("out");
  fs::create_directories(out);
  // A hard stage must beat its own first stage: read the first stage's proven moves.
  const fs::path firstDir = args.Get("first-stage");
  if (set == LevelSet::Hard && firstDir.empty()) {
    std::cerr << "generate --set levelhard needs --first-stage DIR (the normal set)\n";
    return 2;
  }
  const int count = static_cast<int>(to - from + 1);
  std::vector<std::string> lines(count);
  std::atomic<bool> allOk{true};
  Parallel(count, static_cast<int>(jobs), [&](int i) {
    const int number = static_cast<int>(from) + i;
    int firstMoves = 0;
    if (set == LevelSet::Hard) {
      ConfigPB::LevelData first;
      int h = 0;
      std::string error;
      const fs::path firstFile = firstDir / ("Lv_" + std::to_string(number) + ".txt");
      if (!ReadLevelFile(firstFile.string(), &first, &h, &error)) {
        lines[i] = firstFile.string() + ": " + error;
        allOk = false;
        return;
      }
      SolveOptions o;
      o.maxStates = settings.budget * 4;
      const SolveResult r = SolveFewest(LevelBoard::FromLevel(first, h), o);
      firstMoves = static_cast<int>(r.moves.size());  // beaten when the hard stage's bound exceeds it
    }
    const GeneratedLevel g = GenerateLevel(set, number, settings, firstMoves);
    if (!g.solve.Solvable() || g.level.data_size() == 0) {
      lines[i] = "Lv_" + std::to_string(number) + ": no candidate met the plan";
      allOk = false;
      return;
    }
    std::ofstream file(out / ("Lv_" + std::to_string(number) + ".txt"), std::ios::binary);
    file << WriteLevelText(g.level, g.height);
    char buf[200];
    std::snprintf(buf, sizeof buf, "Lv_%d %s moves %zu bound %d candidates %d explored %llu", number,
                  ToString(g.solve.status), g.solve.moves.size(), g.solve.lowerBound, g.candidatesTried,
                  static_cast<unsigned long long>(g.solve.statesExplored));
    lines[i] = buf;
  });
  for (const auto& line : lines) std::cout << line << "\n";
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
  if (cmd == "generate") return CmdGenerate(args);
  if (cmd == "stats") return CmdStats(args);
  return Usage();
}
