// The level plan (the difficulty curve's shape) and seeded deals chosen by measured fewest moves.
#include "levels/LevelGenerator.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <sstream>
#include <utility>
#include <vector>

#include "levels/LevelBoard.h"
#include "levels/LevelReader.h"
#include "levels/LevelVerifier.h"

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
    return LevelOfSticks(board, spec.height, spec.mask);
  }
}

namespace {

// Saw-tooth over cycles of five levels: two steady, a rise, the peak, then a breather.
constexpr int kCycleColors[5] = {-1, 0, 0, 1, 1};  // indexed by number % 5: 5, 10... are breathers
constexpr double kCycleMoves[5] = {0.85, 0.95, 1.0, 1.1, 1.25};
// The casual plan deals levels kOneEmptyFrom to kOneEmptyBefore - 1 onto a single empty stick, and
// deals them kOneEmptyCandidates times the candidates: few such deals can be solved at all, and the
// boards are small enough to measure many. Levels 5 to 9 keep two: they must stay won nine times in
// ten, which leaves a group no room to fall from certain wins.
constexpr int kOneEmptyFrom = 10;
constexpr int kOneEmptyBefore = 30;
constexpr int kOneEmptyCandidates = 10;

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

LevelPlan PlanLevel(LevelSet set, int n, int revision) {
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
    plan.targetNovice = NoviceAim(set, n);
    plan.targetCasual = CasualAim(set, n, revision);
    return plan;
  }
  if (n <= 4) {
    // Tutorial follow-ups: a handful of moves.
    d.height = 4;
    d.colors = n == 2 ? 2 : 3;
    d.empties = 2;
    d.loose = n == 3;
    plan.targetMoves = n + 1;
    plan.minMoves = 2;
    plan.maxMoves = 6;
    plan.targetNovice = NoviceAim(set, n);
    plan.targetCasual = CasualAim(set, n, revision);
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
  // On one empty stick three colours are won whatever a player with props does: only the
  // breather keeps them.
  const bool oneEmpty = revision >= 2 && n >= kOneEmptyFrom && n < kOneEmptyBefore;
  if (oneEmpty && n % 5 != 0) colors = std::max(colors, 4);
  d.mask = n >= 8 && n % 8 == 0;
  // The hard stage adds a colour; first stages stop one short of the palette so that it always can.
  colors = std::min(colors, kMaxShippedColors - 1);
  if (set == LevelSet::Hard) colors += 1;
  d.colors = std::clamp(colors, 3, kMaxShippedColors);
  d.empties = 2;
  // Two empty sticks leave a player who can undo and take the extra stick nothing to lose on the
  // first few colours; one empty stick (two once the extra stick is taken) still can be lost.
  if (oneEmpty) d.empties = 1;
  if (d.colors + d.empties > kMaxShippedSticks) d.colors = kMaxShippedSticks - d.empties;
  d.loose = n % 7 == 3;
  double target = ExpectedMoves(d.colors, d.height) * kCycleMoves[n % 5];
  if (set == LevelSet::Hard) target *= 1.1;
  // Past the palette's twelve colours the deals stop growing; the kept candidate keeps climbing.
  if (n > 420) target *= 1.0 + (n - 420) / 400.0;
  plan.targetMoves = static_cast<int>(std::lround(target));
  plan.minMoves = std::max(3, plan.targetMoves / 2);
  plan.targetNovice = NoviceAim(set, n);
  plan.targetCasual = CasualAim(set, n, revision);
  return plan;
}

namespace {

// Piecewise linear through (level, value) points, flat beyond the ends.
double Through(std::initializer_list<std::pair<int, double>> points, int n) {
  auto prev = *points.begin();
  if (n <= prev.first) return prev.second;
  for (const auto& p : points) {
    if (n <= p.first) return prev.second + (p.second - prev.second) * (n - prev.first) / double(p.first - prev.first);
    prev = p;
  }
  return prev.second;
}

}  // namespace

double NoviceAim(LevelSet set, int n) {
  if (set != LevelSet::Special && n <= 4) return 1.0;
  // Each five-level group starts at `top` (its breather) and steps down to its peak. The late
  // points sit where the deals of those shapes can still reach: a novice rarely wins 12 colours.
  const int group = n / 5 * 5;
  double top, step;
  if (set == LevelSet::Special) {
    top = Through({{1, 0.9}, {50, 0.55}, {100, 0.25}}, group);
    step = top * 0.1;
  } else if (n < 10) {
    top = 1.0;
    step = 0.02;
  } else if (n < 50) {
    top = Through({{10, 0.98}, {45, 0.80}}, group);
    step = 0.045;
  } else {
    // A height band starts easier than the last one ended (see PlanLevel).
    top = Through({{50, 0.80}, {100, 0.50}, {175, 0.38}, {245, 0.18}, {250, 0.28}, {300, 0.22}, {400, 0.14},
                   {500, 0.10}},
                  group);
    step = top * 0.1;
  }
  double aim = top - step * (n % 5);
  // The second stage is the harder one for the novice too.
  if (set == LevelSet::Hard) aim -= n < 10 ? 0.03 : std::min(0.06, aim * 0.15);
  return std::clamp(aim, 0.0, 1.0);
}

double FallMargin(double share, int tries, int revision) {
  const double p = std::clamp(share, 0.0, 1.0);
  // A fall of one point, plus the noise of the two levels' shares as a fresh measure sees them,
  // and in revision 2 as the choosing measure saw them too: four shares' noise in all.
  const double shares = revision >= 2 ? 4.0 : 2.0;
  return 0.01 + 1.65 * std::sqrt(shares * p * (1.0 - p) / std::max(1, tries));
}

double CasualAim(LevelSet set, int n, int revision) {
  if (set != LevelSet::Special && n <= 4) return 1.0;
  // Each group's levels step down from its top by more than the noise of a 601-try measure, so that
  // a fresh measure still sees every level of the group harder than the one before.
  constexpr int kAimTries = 601;
  const int group = n / 5 * 5;
  double top;
  double fixedStep = 0;  // the first group steps gently: levels 5 to 9 stay near certain wins
  if (set == LevelSet::Special) {
    top = Through({{5, 0.97}, {50, 0.80}, {100, 0.55}}, group);
  } else if (n < 10) {
    top = 1.0;
    fixedStep = 0.015;
  } else if (n < 50) {
    top = Through({{10, 0.99}, {45, 0.95}}, group);
  } else {
    // A height band starts easier than the last one ended (see PlanLevel).
    top = Through({{50, 0.97}, {100, 0.88}, {175, 0.80}, {245, 0.66}, {250, 0.78}, {300, 0.70}, {400, 0.50},
                   {500, 0.40}},
                  group);
  }
  double aim = top;
  for (int i = 0; i < n % 5 && n >= 5; ++i)
    aim -= fixedStep > 0 ? fixedStep : FallMargin(aim, kAimTries, revision) + 0.01;
  // The second stage is the harder one for the casual player too.
  if (set == LevelSet::Hard) aim -= FallMargin(aim, kAimTries) + 0.01;
  return std::clamp(aim, 0.0, 1.0);
}

void ParseGeneratorSettings(const std::string& text, GeneratorSettings* s) {
  std::istringstream in(text);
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
    if (key == "novice-tries") s->noviceTries = static_cast<int>(value);
    if (key == "casual-tries") s->casualTries = static_cast<int>(value);
    if (key == "plan") s->plan = static_cast<int>(value);
  }
}

NoviceMeasure MeasureNoviceOf(const LevelBoard& board, int number, int par, int tries, bool deadEnds,
                              TrySeeds seeds) {
  NoviceOptions o;
  o.tries = tries;
  o.seed = LevelMeasureSeed(number, seeds);
  o.deadEnds = deadEnds;
  return MeasureNovice(board, par, o);
}

CasualMeasure MeasureCasualOf(const LevelBoard& board, int number, int par, int tries, TrySeeds seeds) {
  return MeasureCasual(board, par, tries, LevelMeasureSeed(number, seeds), CasualPropsOf(number));
}

int TriesForInterval(double points) {
  const double half = points / 100.0;
  return static_cast<int>(std::floor(1.96 * 1.96 * 0.25 / (half * half))) + 1;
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

std::pair<int, int> LevelGroup(int number) {
  if (number < 5) return {number, number};
  return {number / 5 * 5, number / 5 * 5 + 4};
}

namespace {

struct Candidate {
  GeneratedLevel made;
  double cost = 0;  // distance from the plan: the player's share first, then the moves
  int wins = -1;    // the choosing player's wins out of its tries; -1 when not measured
};

// Casual tries that screen a candidate, and how far from the aim a screened share may lie for the
// candidate to be measured in full.
constexpr int kCasualScreenTries = 100;
constexpr double kCasualScreenReach = 0.2;

// Every candidate of one level that the plan accepts, in dealing order, and how many were dealt.
std::vector<Candidate> Candidates(LevelSet set, int number, const GeneratorSettings& settings,
                                  const FirstStage& first, int* dealt) {
  std::vector<Candidate> pool;
  LevelPlan plan = PlanLevel(set, number, settings.plan);
  if (set == LevelSet::Hard) plan.targetMoves = std::max(plan.targetMoves, first.moves + 2);
  const bool byCasual = settings.casualTries > 0;
  const bool byNovice = !byCasual && settings.noviceTries > 0 && plan.targetNovice >= 0;
  if (byNovice && set == LevelSet::Hard && first.novice > 0)
    plan.targetNovice = std::min(plan.targetNovice, first.novice - 0.03);
  double hardBelow = -1;  // a hard stage's casual share should be below this
  if (byCasual && set == LevelSet::Hard && first.casual >= 0) {
    hardBelow = first.casual - FallMargin(first.casual, settings.casualTries);
    plan.targetCasual = std::min(plan.targetCasual, hardBelow - 0.01);
  }
  std::seed_seq seq{static_cast<uint32_t>(settings.seed), static_cast<uint32_t>(settings.seed >> 32),
                    static_cast<uint32_t>(set), static_cast<uint32_t>(number)};
  std::mt19937_64 rng(seq);
  SolveOptions options;
  options.maxStates = settings.budget;
  *dealt = 0;
  const int candidates = settings.candidates * (plan.spec.empties == 1 ? kOneEmptyCandidates : 1);
  for (int tries = 0; tries < candidates * 20; ++tries) {
    if (!pool.empty() && *dealt >= candidates) break;
    ++*dealt;
    Candidate c;
    c.made.level = RandomDeal(plan.spec, rng);
    c.made.height = plan.spec.height;
    const LevelBoard board = LevelBoard::FromLevel(c.made.level, c.made.height);
    c.made.solve = SolveFewest(board, options);
    const SolveResult& r = c.made.solve;
    if (!r.Solvable()) continue;
    const int moves = Measure(r);
    if (moves < plan.minMoves || moves > plan.maxMoves) continue;
    if (set == LevelSet::Hard && r.lowerBound <= first.moves) continue;  // must be harder, provably
    // A proven count beats an estimate: the par table and the hard-stage rule rest on proofs.
    c.cost = std::abs(moves - plan.targetMoves) + (r.status == SolveStatus::Optimal ? 0 : 1000);
    double share = -1, aim = -1;
    if (byCasual && r.status == SolveStatus::Optimal) {
      // How it feels to a casual player comes first; the length only parts near equals. The
      // tries dominate the generator's time: a first hundred tells a candidate far from the aim,
      // which is kept out of the group's choice unmeasured.
      const int par = static_cast<int>(r.moves.size());
      aim = plan.targetCasual;
      const int screen = std::min(settings.casualTries, kCasualScreenTries);
      CasualMeasure m = MeasureCasualOf(board, number, par, screen);
      if (screen < settings.casualTries && std::abs(m.WinRate() - aim) <= kCasualScreenReach)
        m = MeasureCasualOf(board, number, par, settings.casualTries);
      if (m.tries == settings.casualTries) c.wins = m.wins;
      share = m.WinRate();
      c.made.casual = share;
      c.cost = 100.0 * std::abs(share - aim) + 0.25 * c.cost;
      if (hardBelow >= 0 && share > hardBelow) c.cost += 3000;
    } else if (byNovice && r.status == SolveStatus::Optimal) {
      // How it feels to a novice comes first; the length only parts near equals.
      const NoviceMeasure m = MeasureNoviceOf(board, number, static_cast<int>(r.moves.size()), settings.noviceTries, false);
      c.wins = m.wins;
      share = c.made.novice = m.WinRate();
      aim = plan.targetNovice;
      c.cost = 100.0 * std::abs(c.made.novice - plan.targetNovice) + 0.25 * c.cost;
      if (set == LevelSet::Hard && first.novice > 0 && c.made.novice >= first.novice) c.cost += 500;
    }
    const bool nearEnough = c.wins >= 0 && std::abs(share - aim) < 0.005 && std::abs(moves - plan.targetMoves) <= 2 &&
                            c.cost < 1000;
    pool.push_back(std::move(c));
    // Near enough on both counts: the rest of the candidates would only cost time.
    if (nearEnough) break;
  }
  return pool;
}

size_t Cheapest(const std::vector<Candidate>& pool) {
  size_t best = 0;
  for (size_t i = 1; i < pool.size(); ++i)
    if (pool[i].cost < pool[best].cost) best = i;
  return best;
}

// The cheapest choice, one candidate a level, in which the novice's wins never rise from the
// group's breather (its first level) to its peak (its last) and the peak is below the breather: a
// dynamic programme over (breather's wins, last wins). Empty when no such choice exists.
std::vector<size_t> ChooseSawTooth(const std::vector<std::vector<Candidate>>& pools, int tries) {
  const int n = static_cast<int>(pools.size());
  const int W = tries + 1;
  constexpr double kNone = 1e300;
  // cost[p][b * W + w] and the choice that reached it.
  std::vector<std::vector<double>> cost(n, std::vector<double>(size_t(W) * W, kNone));
  std::vector<std::vector<size_t>> pick(n, std::vector<size_t>(size_t(W) * W, 0));
  std::vector<std::vector<int>> from(n, std::vector<int>(size_t(W) * W, -1));
  for (size_t i = 0; i < pools[0].size(); ++i) {
    const Candidate& c = pools[0][i];
    if (c.wins < 0) continue;
    double& slot = cost[0][size_t(c.wins) * W + c.wins];
    if (c.cost < slot) {
      slot = c.cost;
      pick[0][size_t(c.wins) * W + c.wins] = i;
    }
  }
  for (int p = 1; p < n; ++p) {
    for (int b = 0; b < W; ++b) {
      // The cheapest way to stand at wins >= w after the previous level.
      std::vector<double> suffix(size_t(W) + 1, kNone);
      std::vector<int> suffixAt(size_t(W) + 1, -1);
      for (int w = W - 1; w >= 0; --w) {
        suffix[w] = suffix[w + 1];
        suffixAt[w] = suffixAt[w + 1];
        if (cost[p - 1][size_t(b) * W + w] < suffix[w]) {
          suffix[w] = cost[p - 1][size_t(b) * W + w];
          suffixAt[w] = w;
        }
      }
      for (size_t i = 0; i < pools[p].size(); ++i) {
        const Candidate& c = pools[p][i];
        if (c.wins < 0 || suffix[c.wins] >= kNone) continue;
        const size_t at = size_t(b) * W + c.wins;
        const double total = suffix[c.wins] + c.cost;
        if (total < cost[p][at]) {
          cost[p][at] = total;
          pick[p][at] = i;
          from[p][at] = suffixAt[c.wins];
        }
      }
    }
  }
  double best = kNone;
  int bestB = -1, bestW = -1;
  for (int b = 0; b < W; ++b)
    for (int w = 0; w < b; ++w)
      if (cost[n - 1][size_t(b) * W + w] < best) {
        best = cost[n - 1][size_t(b) * W + w];
        bestB = b;
        bestW = w;
      }
  if (bestB < 0) return {};
  std::vector<size_t> chosen(n);
  for (int p = n - 1, w = bestW; p >= 0; --p) {
    const size_t at = size_t(bestB) * W + w;
    chosen[p] = pick[p][at];
    w = p > 0 ? from[p][at] : w;
  }
  return chosen;
}

// The cheapest choice, one candidate a level, in which the casual player's wins fall at every
// level of the group by FallMargin: a dynamic programme over the last level's wins, where a step
// that does not fall enough costs kMissedFall, so that the choice breaks as few falls as it can.
std::vector<size_t> ChooseFalling(const std::vector<std::vector<Candidate>>& pools, int tries, int revision) {
  constexpr double kNone = 1e300, kMissedFall = 1000;
  const int n = static_cast<int>(pools.size());
  const int W = tries + 1;
  std::vector<std::vector<double>> cost(n, std::vector<double>(W, kNone));
  std::vector<std::vector<size_t>> pick(n, std::vector<size_t>(W, 0));
  std::vector<std::vector<int>> from(n, std::vector<int>(W, -1));
  for (int p = 0; p < n; ++p) {
    // The cheapest way to stand at wins >= w after the previous level, and anywhere at all.
    std::vector<double> suffix(size_t(W) + 1, kNone);
    std::vector<int> suffixAt(size_t(W) + 1, -1);
    if (p > 0) {
      for (int w = W - 1; w >= 0; --w) {
        suffix[w] = suffix[w + 1];
        suffixAt[w] = suffixAt[w + 1];
        if (cost[p - 1][w] < suffix[w]) {
          suffix[w] = cost[p - 1][w];
          suffixAt[w] = w;
        }
      }
    }
    for (size_t i = 0; i < pools[p].size(); ++i) {
      const Candidate& c = pools[p][i];
      if (c.wins < 0) continue;
      double before = 0;
      int at = -1;
      if (p > 0) {
        const int need = c.wins + static_cast<int>(std::ceil(FallMargin(double(c.wins) / tries, tries, revision) * tries));
        before = need < W ? suffix[need] : kNone;
        at = need < W ? suffixAt[need] : -1;
        if (suffix[0] + kMissedFall < before) {
          before = suffix[0] + kMissedFall;
          at = suffixAt[0];
        }
        if (before >= kNone) continue;
      }
      const double total = before + c.cost;
      if (total < cost[p][c.wins]) {
        cost[p][c.wins] = total;
        pick[p][c.wins] = i;
        from[p][c.wins] = at;
      }
    }
  }
  int bestW = -1;
  for (int w = 0; w < W; ++w)
    if (cost[n - 1][w] < kNone && (bestW < 0 || cost[n - 1][w] < cost[n - 1][bestW])) bestW = w;
  if (bestW < 0) return {};
  std::vector<size_t> chosen(n);
  for (int p = n - 1, w = bestW; p >= 0; --p) {
    chosen[p] = pick[p][w];
    w = from[p][w];
  }
  return chosen;
}

}  // namespace

std::vector<GeneratedLevel> GenerateGroup(LevelSet set, int first, int last, const GeneratorSettings& settings,
                                          const std::function<FirstStage(int)>& firstStage) {
  std::vector<GeneratedLevel> made;
  std::vector<std::vector<Candidate>> pools;
  std::vector<int> dealt;
  for (int number = first; number <= last; ++number) {
    if (set == LevelSet::Normal && number == 1) {
      GeneratedLevel tutorial;
      TutorialLevel(1, &tutorial.level);
      tutorial.height = 4;
      tutorial.solve = SolveFewest(LevelBoard::FromLevel(tutorial.level, tutorial.height));
      tutorial.candidatesTried = 1;
      Candidate c;
      c.made = tutorial;
      pools.push_back({c});
      dealt.push_back(1);
      continue;
    }
    const FirstStage stage = set == LevelSet::Hard && firstStage ? firstStage(number) : FirstStage{};
    int count = 0;
    pools.push_back(Candidates(set, number, settings, stage, &count));
    dealt.push_back(count);
  }
  std::vector<size_t> chosen;
  const bool wholeGroup = last - first == 4;
  const bool measured = std::all_of(pools.begin(), pools.end(), [](const auto& pool) {
    return std::any_of(pool.begin(), pool.end(), [](const Candidate& c) { return c.wins >= 0; });
  });
  if (wholeGroup && measured && settings.casualTries > 0) {
    // Levels 5 to 9 must stay won nine times in ten: they step by revision 1's narrower margin.
    chosen = ChooseFalling(pools, settings.casualTries, first < 10 ? 1 : settings.plan);
  } else if (wholeGroup && measured && settings.noviceTries > 0) {
    chosen = ChooseSawTooth(pools, settings.noviceTries);
  }
  for (size_t p = 0; p < pools.size(); ++p) {
    GeneratedLevel g;
    if (!pools[p].empty()) g = pools[p][chosen.empty() ? Cheapest(pools[p]) : chosen[p]].made;
    g.candidatesTried = dealt[p];
    g.level.set_no(first + static_cast<int>(p));
    made.push_back(std::move(g));
  }
  return made;
}

GeneratedLevel GenerateLevel(LevelSet set, int number, int setLast, const GeneratorSettings& settings,
                             const std::function<FirstStage(int)>& firstStage) {
  auto [first, last] = LevelGroup(number);
  last = std::min(last, std::max(setLast, number));
  return GenerateGroup(set, first, last, settings, firstStage)[size_t(number - first)];
}

}  // namespace levels
