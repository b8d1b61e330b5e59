// The commands that measure and make level sets: stats (fewest moves and both simulated players)
// and generate.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>

#include "ToolSupport.h"
#include "levels/LevelGenerator.h"
#include "levels/LevelNovice.h"
#include "levels/LevelReader.h"
#include "levels/LevelWriter.h"

namespace levels::cli {

namespace {

// Counts the distinct non-zero values on all sticks of the level. A 0 is skipped, so sticks
// holding 2 0 0 and 2 5 0 give "2".
std::string ColoursOf(const ConfigPB::LevelData& level) {
  std::vector<int> seen;
  for (const auto& s : level.data()) {
    for (int c : s.stick()) {
      if (c != 0 && std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
    }
  }
  return std::to_string(seen.size());
}

// A player's share of wins, lowest and mean, over the levels of a bucket.
std::string WinColumns(const std::vector<double>& wins) {
  if (wins.empty()) return "| |";
  double sum = 0;
  for (double w : wins) sum += w;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.0f %% | %.0f %% |", 100.0 * *std::min_element(wins.begin(), wins.end()),
                100.0 * sum / wins.size());
  return buf;
}

// The last cell of a curve row: the mean over the bucket's levels of their dead ends per try, or a
// blank cell when none was measured.
std::string DeadEndColumn(const std::vector<double>& deadEnds) {
  if (deadEnds.empty()) return " |";
  double dead = 0;
  for (double d : deadEnds) dead += d;
  char buf[32];
  std::snprintf(buf, sizeof buf, " %.2f |", dead / deadEnds.size());
  return buf;
}

}  // namespace

// Measures each level file on worker threads into slots indexed like `list`, then prints from
// those slots once all threads have joined: one line a level, or with --curve B one table row per
// B level numbers. Returns 1 when a level could not be read or solved, otherwise 0 once the flags
// are accepted.
int CmdStats(const Args& args) {
  if (args.positional.size() != 1) return Usage();
  SolveOptions options;
  uint64_t jobs = 0;
  if (!ProofFlags(args, &options, &jobs)) return Usage();
  // Enough tries that a share of wins is known within 4 points either way (95 %), on seeds that
  // chose nothing: a level kept for its lucky tries would otherwise report its luck.
  uint64_t tries = static_cast<uint64_t>(TriesForInterval(4.0));
  // `--tries 0` is allowed: it skips both simulated players and the heading about seeds.
  if (!args.Get("tries").empty() && !ToNumber(args.Get("tries"), &tries)) return Usage();
  TrySeeds seeds = TrySeeds::HeldOut;
  const std::string seedsFlag = args.Get("seeds", "held-out");
  if (seedsFlag == "choosing") {
    seeds = TrySeeds::Choosing;
  } else if (seedsFlag != "held-out") {
    return Usage();
  }
  const auto files = LevelFiles(args.positional[0], nullptr);
  // The map hands the files over in rising level number, so the lines come out in that order and
  // front() and back() below are the set's lowest and highest numbers.
  std::vector<std::pair<int, fs::path>> list(files.begin(), files.end());
  uint64_t bucket = 0;
  // Bucket 0 stands for "no curve" further down and would also divide by zero there, so giving it
  // explicitly is refused.
  if (!args.Get("curve").empty() && (!ToNumber(args.Get("curve"), &bucket) || bucket == 0)) return Usage();
  std::vector<std::string> lines(list.size());
  std::vector<int> fewest(list.size(), -1);  // proven fewest moves, -1 when not proven
  // A win share of -1 marks a level whose players were not run. The curve tests for it before it
  // reads the share or the dead ends.
  std::vector<double> noviceWins(list.size(), -1.0), noviceDeadEnds(list.size(), 0.0);
  std::vector<double> casualWins(list.size(), -1.0);
  std::atomic<bool> allOk{true};
  // Each call writes its own index of vectors sized beforehand, so these need no lock. Only
  // `allOk` is shared between threads, and it is atomic.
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
    // The players need a par, here the length of the solution just found, so a level without a
    // solution gets no player figures.
    if (tries > 0 && r.Solvable()) {
      const int par = static_cast<int>(r.moves.size());
      const CasualMeasure c = MeasureCasualOf(board, list[i].first, par, static_cast<int>(tries), seeds);
      casualWins[i] = c.WinRate();
      const NoviceMeasure m = MeasureNoviceOf(board, list[i].first, par, static_cast<int>(tries), true, seeds);
      noviceWins[i] = m.WinRate();
      noviceDeadEnds[i] = m.DeadEndsPerTry();
      std::snprintf(buf, sizeof buf, " casual %.1f%% undos %.2f sticks %.2f novice %.1f%% deadends %.2f%s",
                    100.0 * c.WinRate(), double(c.undos) / c.tries, double(c.extraSticks) / c.tries,
                    100.0 * m.WinRate(), m.DeadEndsPerTry(),
                    m.undecided ? (" undecided " + std::to_string(m.undecided)).c_str() : "");
      // Copied out because `buf` is written again for the whole line. It stays empty when the
      // players did not run, which leaves the line ending at the time.
      novice = buf;
    }
    std::snprintf(buf, sizeof buf, "Lv_%d sticks %d height %d colours %s type %s moves %s explored %llu ms %.1f%s",
                  list[i].first, level.data_size(), height, ColoursOf(level).c_str(),
                  ConfigPB::LevelType_Name(level.typelevel()).c_str(), moves.c_str(),
                  static_cast<unsigned long long>(r.statesExplored), ms, novice.c_str());
    lines[i] = buf;
  });
  if (tries > 0) {
    std::cout << "# " << tries << " tries a level on the " << (seeds == TrySeeds::HeldOut ? "held-out" : "choosing")
              << " seeds (--seeds held-out|choosing)\n";
  }
  if (bucket == 0) {
    for (const auto& line : lines) std::cout << line << "\n";
    return allOk ? 0 : 1;
  }
  // The difficulty curve: fewest moves and the novice's wins over the level numbers 1..B, B+1..2B, ...
  // (a set that starts later, like the hard stages from kFirstHardLevel, has a shorter first bucket
  // so that both sets line up).
  std::cout << "| levels | min | median | max | casual wins, lowest | casual wins, mean | novice wins, lowest "
               "| novice wins, mean | novice dead ends per try |\n"
               "|---|---|---|---|---|---|---|---|---|\n";
  struct Bucket {
    std::vector<int> moves;
    std::vector<double> casual, wins, deadEnds;
  };
  std::map<int, Bucket> buckets;
  for (size_t i = 0; i < list.size(); ++i) {
    // Numbers start at 1, hence the shift: with a bucket of 10, level 10 falls in bucket 0 and
    // level 11 in bucket 1.
    Bucket& b = buckets[(list[i].first - 1) / static_cast<int>(bucket)];
    b.moves.push_back(fewest[i]);
    if (casualWins[i] >= 0) b.casual.push_back(casualWins[i]);
    if (noviceWins[i] >= 0) {
      b.wins.push_back(noviceWins[i]);
      b.deadEnds.push_back(noviceDeadEnds[i]);
    }
  }
  for (auto& [b, v] : buckets) {
    // The label is cut to the numbers the set really spans. With a bucket of 50 and levels 31 to
    // 120, the rows read 31–50, 51–100 and 101–120.
    const int lo = std::max(b * static_cast<int>(bucket) + 1, list.front().first);
    const int hi = std::min((b + 1) * static_cast<int>(bucket), list.back().first);
    std::cout << "| " << lo << "–" << hi << " | ";
    std::vector<int>& m = v.moves;
    // One unproven level blanks the whole bucket's move figures, since its -1 would otherwise sort
    // first and pass for the minimum. The players' columns still show whatever was measured.
    if (std::find(m.begin(), m.end(), -1) != m.end()) {
      std::cout << "not all proven | | | " << WinColumns(v.casual) << " " << WinColumns(v.wins)
                << DeadEndColumn(v.deadEnds) << "\n";
      continue;
    }
    std::sort(m.begin(), m.end());
    // With an even count the median is the mean of the middle two: 10, 12, 13, 20 gives 12.5. A
    // bucket exists only once a level was put in it, so `m` is not empty.
    const double median = m.size() % 2 ? m[m.size() / 2] : (m[m.size() / 2 - 1] + m[m.size() / 2]) / 2.0;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", median);
    std::cout << m.front() << " | " << buf << " | " << m.back() << " | " << WinColumns(v.casual) << " "
              << WinColumns(v.wins) << DeadEndColumn(v.deadEnds) << "\n";
  }
  return allOk ? 0 : 1;
}

namespace {

// The result tells whether the file could be read. When it could not, `*s` keeps the values it
// came with.
bool LoadSettings(const std::string& path, GeneratorSettings* s) {
  bool ok = false;
  const std::string text = ReadFile(path, &ok);
  if (ok) ParseGeneratorSettings(text, s);
  return ok;
}

}  // namespace

// Settles the settings, cuts the range into groups, generates the groups on worker threads and
// writes one file per level that succeeded. Returns 2 when the settings cannot be read or the
// first stage's folder is not given, 1 when some level was not made, 0 when all were.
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
  // These flags come after the settings file so that they win over it. A flag that does not read
  // as a number leaves the setting as it is.
  if (ToNumber(args.Get("seed"), &v)) settings.seed = v;
  if (ToNumber(args.Get("candidates"), &v)) settings.candidates = static_cast<int>(v);
  if (ToNumber(args.Get("budget"), &v)) settings.budget = v;
  if (ToNumber(args.Get("novice-tries"), &v)) settings.noviceTries = static_cast<int>(v);
  if (ToNumber(args.Get("casual-tries"), &v)) settings.casualTries = static_cast<int>(v);
  if (ToNumber(args.Get("plan"), &v)) settings.plan = static_cast<int>(v);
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
  // The index can only raise the end of the set above --to, whereas --set-last below replaces it
  // outright, provided it is not under --to.
  if (auto it = index.find(name); it != index.end()) setLast = std::max(setLast, it->second.second);
  if (!args.Get("set-last").empty()) {
    if (!ToNumber(args.Get("set-last"), &v) || v < to) return Usage();
    setLast = static_cast<int>(v);
  }
  std::vector<std::pair<int, int>> groups;
  // The first group may begin before --from and the last may end after --to. If LevelGroup gives
  // 11–15 for 12 and the set ends at 13, the group becomes 11–13 and the next starts at 14. The
  // cap is not below `n`, so it cannot stop the loop from advancing.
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
    // Collected per group without a lock and merged into `lines` at the end.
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
      // A solution that was found but not proven shortest is still an upper limit on the fewest
      // moves, so a bound above it does show that the hard stage needs more.
      stage.moves = static_cast<int>(r.moves.size());  // beaten when the hard stage's bound exceeds it
      // The casual player takes precedence over the novice, the same choice the report line makes
      // below.
      if (settings.casualTries > 0)
        stage.casual = MeasureCasualOf(board, number, stage.moves, settings.casualTries).WinRate();
      else if (settings.noviceTries > 0)
        stage.novice = MeasureNoviceOf(board, number, stage.moves, settings.noviceTries, false).WinRate();
      return stage;
    };
    const std::vector<GeneratedLevel> made = GenerateGroup(set, first, last, settings, firstStage);
    for (int number = first; number <= last; ++number) {
      // Neighbours outside --from..--to were made because the group is chosen together, but they
      // are neither written nor reported. For 12 to 13 in a group 11–15, only those two files are
      // touched.
      if (number < static_cast<int>(from) || number > static_cast<int>(to)) continue;
      const GeneratedLevel& g = made[size_t(number - first)];
      if (mine.count(number)) {
        allOk = false;
        continue;
      }
      // Nothing is written here, so a file already in the folder under this name stays as it was.
      if (!g.solve.Solvable() || g.level.data_size() == 0) {
        mine[number] = "Lv_" + std::to_string(number) + ": no candidate met the plan";
        allOk = false;
        continue;
      }
      std::ofstream file(out / ("Lv_" + std::to_string(number) + ".txt"), std::ios::binary);
      file << WriteLevelText(g.level, g.height);
      char buf[240];
      // The plan is worked out again just to print its aim beside the share reached.
      const LevelPlan plan = PlanLevel(set, number, settings.plan);
      const bool casual = settings.casualTries > 0;
      std::snprintf(buf, sizeof buf, "Lv_%d %s moves %zu bound %d %s %.1f%% (aim %.1f%%) candidates %d explored %llu",
                    number, ToString(g.solve.status), g.solve.moves.size(), g.solve.lowerBound,
                    casual ? "casual" : "novice", 100.0 * (casual ? g.casual : g.novice),
                    100.0 * (casual ? plan.targetCasual : plan.targetNovice), g.candidatesTried,
                    static_cast<unsigned long long>(g.solve.statesExplored));
      mine[number] = buf;
    }
    // Groups do not overlap, so merge finds no number already taken. It would leave such an entry
    // behind in `mine`.
    std::lock_guard<std::mutex> lock(linesMutex);
    lines.merge(mine);
  });
  // The map is keyed by level number, so the report is in order whichever thread finished first.
  for (const auto& [number, line] : lines) std::cout << line << "\n";
  return allOk ? 0 : 1;
}

}  // namespace levels::cli
