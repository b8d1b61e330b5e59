// The level plan (the difficulty curve's shape) and seeded deals chosen by measured fewest moves.
#include "LevelGenerator.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "LevelBoard.h"
#include "LevelVerifier.h"

namespace levels {

const char* SetFolder(LevelSet set) {
  switch (set) {
    case LevelSet::Normal: return "level";
    case LevelSet::Hard: return "levelhard";
    case LevelSet::Special: return "speciallevel";
  }
  return "?";
}

bool ParseSet(const std::string& name, LevelSet* set) {
  for (LevelSet s : {LevelSet::Normal, LevelSet::Hard, LevelSet::Special}) {
    if (name == SetFolder(s)) {
      *set = s;
      return true;
    }
  }
  return false;
}

ConfigPB::LevelData RandomDeal(const DealSpec& spec, std::mt19937_64& rng) {
  const int sticks = spec.colors + spec.empties;
  while (true) {
    std::vector<int> nuts;
    for (int c = 1; c <= spec.colors; ++c) nuts.insert(nuts.end(), spec.height, c);
    std::shuffle(nuts.begin(), nuts.end(), rng);
    std::vector<std::vector<int>> board(sticks);
    if (spec.loose) {
      // Every stick gets at least one free slot's worth of chance: nuts go to random sticks with room.
      for (int nut : nuts) {
        std::vector<int> room;
        for (int s = 0; s < sticks; ++s) {
          if (static_cast<int>(board[s].size()) < spec.height) room.push_back(s);
        }
        board[room[std::uniform_int_distribution<size_t>(0, room.size() - 1)(rng)]].push_back(nut);
      }
    } else {
      for (size_t i = 0; i < nuts.size(); ++i) board[i / spec.height].push_back(nuts[i]);
    }
    bool fullOfOne = false;
    int emptyCount = 0;
    for (const auto& s : board) {
      emptyCount += s.empty();
      if (static_cast<int>(s.size()) == spec.height &&
          std::all_of(s.begin(), s.end(), [&](int c) { return c == s[0]; })) {
        fullOfOne = true;
      }
    }
    if (fullOfOne || emptyCount == sticks) continue;
    ConfigPB::LevelData level;
    level.set_typelevel(spec.mask ? ConfigPB::Mask : ConfigPB::Normal);
    for (const auto& s : board) {
      auto* stick = level.add_data()->mutable_stick();
      for (int c : s) stick->Add(c);
      for (int i = static_cast<int>(s.size()); i < spec.height; ++i) stick->Add(0);
    }
    return level;
  }
}

namespace {

// Saw-tooth over cycles of five levels: two steady, a rise, the peak, then a breather.
constexpr int kCycleColors[5] = {-1, 0, 0, 1, 1};  // indexed by number % 5: 5, 10... are breathers
constexpr double kCycleMoves[5] = {0.85, 0.95, 1.0, 1.1, 1.25};

int Lerp(int a, int b, int from, int to, int n) {
  if (n <= from) return a;
  if (n >= to) return b;
  return a + static_cast<int>(std::lround(double(b - a) * (n - from) / double(to - from)));
}

// Fewest moves a full deal of these colours tends to need: the blocks to merge plus a few moves aside.
int ExpectedMoves(int colors, int height) {
  const double nuts = double(colors) * height;
  const double sameBelow = nuts > 1 ? double(height - 1) / (nuts - 1) : 0.0;
  const double blocks = colors + (nuts - colors) * (1.0 - sameBelow);
  return static_cast<int>(std::lround(blocks - colors * 0.8 + 1));
}

}  // namespace

LevelPlan PlanLevel(LevelSet set, int n) {
  LevelPlan plan;
  DealSpec& d = plan.spec;
  if (set == LevelSet::Special) {
    // Odd specials hide their colours; even ones stand tall.
    if (n % 2 == 1) {
      d.mask = true;
      d.height = n < 50 ? 4 : 5;
      d.colors = Lerp(5, 10, 1, 100, n);
      d.empties = 2;
    } else {
      d.height = n < 40 ? 7 : 8;
      d.colors = Lerp(3, 8, 2, 100, n);
      d.empties = 2;
      d.loose = n % 4 == 0;
    }
    // The same five-level saw-tooth as the normal levels, on top of the slow climb.
    if (n % 5 == 4) d.colors += 1;
    plan.targetMoves = static_cast<int>(std::lround(ExpectedMoves(d.colors, d.height) * kCycleMoves[n % 5]));
    plan.minMoves = std::max(4, plan.targetMoves / 2);
    return plan;
  }
  if (n <= 4) {
    // Tutorial follow-ups: a handful of moves.
    d.height = 4;
    d.colors = n == 2 ? 2 : 3;
    d.empties = n == 4 ? 1 : 2;
    d.loose = n == 3;
    plan.targetMoves = n + 1;
    plan.minMoves = 2;
    plan.maxMoves = 6;
    return plan;
  }
  // Three height bands; within each the colours climb, and a band starts a little easier than the
  // last ended so that the taller sticks are the new thing to learn.
  int colors;
  if (n < 100) {
    d.height = 4;
    colors = Lerp(3, 10, 5, 99, n);
  } else if (n < 250) {
    d.height = 5;
    colors = Lerp(6, 11, 100, 249, n);
  } else {
    d.height = 6;
    colors = Lerp(7, 12, 250, 420, n);
  }
  // A breather drops a colour only once there are enough that one fewer still feels like play.
  if (kCycleColors[n % 5] > 0 || colors >= 6) colors += kCycleColors[n % 5];
  d.mask = n >= 8 && n % 8 == 0;
  // The hard stage adds a colour; first stages stop one short of the palette so that it always can.
  colors = std::min(colors, kMaxShippedColors - 1);
  if (set == LevelSet::Hard) colors += 1;
  d.colors = std::clamp(colors, 3, kMaxShippedColors);
  d.empties = 2;
  if (d.colors + d.empties > kMaxShippedSticks) d.colors = kMaxShippedSticks - d.empties;
  d.loose = n % 7 == 3;
  double target = ExpectedMoves(d.colors, d.height) * kCycleMoves[n % 5];
  if (set == LevelSet::Hard) target *= 1.1;
  // Past the palette's twelve colours the deals stop growing; the kept candidate keeps climbing.
  if (n > 420) target *= 1.0 + (n - 420) / 400.0;
  plan.targetMoves = static_cast<int>(std::lround(target));
  plan.minMoves = std::max(3, plan.targetMoves / 2);
  return plan;
}

bool TutorialLevel(int number, ConfigPB::LevelData* level) {
  if (number != 1) return false;
  // One move either way: three nuts onto one, or one onto three. Teaches lift and move.
  level->Clear();
  level->set_no(1);
  auto* first = level->add_data()->mutable_stick();
  for (int c : {1, 1, 1, 0}) first->Add(c);
  auto* second = level->add_data()->mutable_stick();
  for (int c : {1, 0, 0, 0}) second->Add(c);
  return true;
}

namespace {

// Fewest moves as a single number to compare: the proven count, else the bound and the best found met halfway.
int Measure(const SolveResult& r) {
  if (r.status == SolveStatus::Optimal) return static_cast<int>(r.moves.size());
  return (r.lowerBound + static_cast<int>(r.moves.size()) + 1) / 2;
}

}  // namespace

GeneratedLevel GenerateLevel(LevelSet set, int number, const GeneratorSettings& settings,
                             int firstStageMoves) {
  GeneratedLevel best;
  if (set == LevelSet::Normal && TutorialLevel(number, &best.level)) {
    best.height = 4;
    best.solve = SolveFewest(LevelBoard::FromLevel(best.level, best.height));
    best.candidatesTried = 1;
    return best;
  }
  LevelPlan plan = PlanLevel(set, number);
  if (set == LevelSet::Hard) plan.targetMoves = std::max(plan.targetMoves, firstStageMoves + 2);
  std::seed_seq seq{static_cast<uint32_t>(settings.seed), static_cast<uint32_t>(settings.seed >> 32),
                    static_cast<uint32_t>(set), static_cast<uint32_t>(number)};
  std::mt19937_64 rng(seq);
  SolveOptions options;
  options.maxStates = settings.budget;
  int bestDistance = 1 << 30;
  bool have = false;
  for (int tries = 0; tries < settings.candidates * 20; ++tries) {
    if (have && best.candidatesTried >= settings.candidates) break;
    ++best.candidatesTried;
    ConfigPB::LevelData level = RandomDeal(plan.spec, rng);
    const int height = plan.spec.height;
    const SolveResult r = SolveFewest(LevelBoard::FromLevel(level, height), options);
    if (!r.Solvable()) continue;
    const int moves = Measure(r);
    if (moves < plan.minMoves || moves > plan.maxMoves) continue;
    if (set == LevelSet::Hard && r.lowerBound <= firstStageMoves) continue;  // must be harder, provably
    // A proven count beats an estimate: the curve table and the hard-stage rule rest on proofs.
    const int distance =
        std::abs(moves - plan.targetMoves) + (r.status == SolveStatus::Optimal ? 0 : 1000);
    if (!have || distance < bestDistance) {
      have = true;
      bestDistance = distance;
      best.level = level;
      best.height = height;
      best.solve = r;
    }
  }
  best.level.set_no(number);
  return best;
}

}  // namespace levels
