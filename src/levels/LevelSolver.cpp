// Best-first search over canonical positions (stick order ignored) under the rules of LevelBoard.
#include "levels/LevelSolver.h"

#include <algorithm>
#include <array>
#include <map>

namespace levels {

const char* ToString(SolveStatus status) {
  switch (status) {
    case SolveStatus::Optimal: return "optimal";
    case SolveStatus::Found: return "found";
    case SolveStatus::Unsolvable: return "unsolvable";
    case SolveStatus::Unknown: return "unknown";
    case SolveStatus::Invalid: return "invalid";
  }
  return "?";
}

namespace {

constexpr int kMaxSticks = 16;
constexpr int kMaxHeight = 12;  // 5 bits a slot in 60 bits; bit 63 marks a finished stick
constexpr int kMaxColors = 15;  // 4 bits of colour a slot, 0 meaning no nut
constexpr uint64_t kEndBit = 1ull << 63;

// One stick in the solver's compact form: dense colour ids 1..15, a bit per hidden slot.
struct CStick {
  std::array<uint8_t, kMaxHeight> c{};
  uint16_t hidden = 0;
  uint8_t size = 0;
  uint8_t top = 0;
  bool end = false;
};

uint64_t Encode(const CStick& s) {
  uint64_t v = 0;
  for (int i = 0; i < s.size; ++i) {
    v |= static_cast<uint64_t>(s.c[i] | (((s.hidden >> i) & 1u) << 4)) << (5 * i);
  }
  return s.end ? (v | kEndBit) : v;
}

// RefreshState: show the top nut, then count the run of uncovered nuts of its colour.
void Refresh(CStick& s) {
  s.top = 0;
  if (s.size == 0) return;
  s.hidden &= static_cast<uint16_t>(~(1u << (s.size - 1)));
  const uint8_t color = s.c[s.size - 1];
  s.top = 1;
  for (int i = s.size - 2; i >= 0; --i) {
    if (s.c[i] != color || ((s.hidden >> i) & 1u)) break;
    ++s.top;
  }
}

void Decode(uint64_t v, CStick& s) {
  s.end = (v & kEndBit) != 0;
  s.hidden = 0;
  s.size = 0;
  for (int i = 0; i < kMaxHeight; ++i) {
    const unsigned slot = static_cast<unsigned>((v >> (5 * i)) & 31u);
    if (slot == 0) break;
    s.c[i] = static_cast<uint8_t>(slot & 15u);
    if (slot & 16u) s.hidden |= static_cast<uint16_t>(1u << i);
    ++s.size;
  }
  Refresh(s);
}

// Runs that can only move apart: a change of colour, or a hidden nut under one of its own colour
// (a run never reaches down past a hidden nut, and no move joins two runs of a stick).
int Blocks(const CStick& s) {
  if (s.size == 0) return 0;
  int blocks = 1;
  for (int i = 1; i < s.size; ++i) blocks += s.c[i] != s.c[i - 1] || ((s.hidden >> (i - 1)) & 1u);
  return blocks;
}

uint64_t Mix(uint64_t x) {
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdull;
  x ^= x >> 33;
  x *= 0xc4ceb9fe1a85ec53ull;
  x ^= x >> 33;
  return x;
}

// The board in solver form: the colour map, the won-stick count of every colour, the codes.
struct Problem {
  int n = 0;
  int height = 0;
  int colors = 0;
  std::array<int, kMaxColors + 1> wonSticks{};  // per dense colour: nuts / height
  int wonBlocks = 0;
  std::map<int32_t, int> colorIds;
  std::vector<uint64_t> codes;  // sorted: the canonical position
  std::string invalid;
  bool countsBad = false;
};

void SortCodes(uint64_t* codes, int n) {
  for (int i = 1; i < n; ++i) {
    const uint64_t v = codes[i];
    int j = i - 1;
    while (j >= 0 && codes[j] < v) {
      codes[j + 1] = codes[j];
      --j;
    }
    codes[j + 1] = v;
  }
}

std::vector<uint64_t> Canonical(const LevelBoard& board, const std::map<int32_t, int>& colorIds) {
  std::vector<uint64_t> codes;
  for (int i = 0; i < board.StickCount(); ++i) {
    const BoardStick& stick = board.Stick(i);
    CStick s;
    s.size = static_cast<uint8_t>(stick.nuts.size());
    for (int k = 0; k < s.size; ++k) {
      s.c[k] = static_cast<uint8_t>(colorIds.at(stick.nuts[k].color));
      if (stick.nuts[k].hidden) s.hidden |= static_cast<uint16_t>(1u << k);
    }
    s.end = stick.finished;
    codes.push_back(Encode(s));
  }
  SortCodes(codes.data(), static_cast<int>(codes.size()));
  return codes;
}

Problem MakeProblem(const LevelBoard& board) {
  Problem p;
  p.n = board.StickCount();
  p.height = board.Height();
  if (p.n > kMaxSticks) {
    p.invalid = "more than " + std::to_string(kMaxSticks) + " sticks";
    return p;
  }
  if (p.height > kMaxHeight) {
    p.invalid = "height above " + std::to_string(kMaxHeight);
    return p;
  }
  std::array<int, kMaxColors + 1> counts{};
  for (int i = 0; i < p.n; ++i) {
    const BoardStick& stick = board.Stick(i);
    if (static_cast<int>(stick.nuts.size()) > p.height) {
      p.invalid = "stick " + std::to_string(i) + " holds more nuts than the height";
      return p;
    }
    for (const Nut& nut : stick.nuts) {
      auto it = p.colorIds.find(nut.color);
      if (it == p.colorIds.end()) {
        if (static_cast<int>(p.colorIds.size()) == kMaxColors) {
          p.invalid = "more than " + std::to_string(kMaxColors) + " colours";
          return p;
        }
        it = p.colorIds.emplace(nut.color, static_cast<int>(p.colorIds.size()) + 1).first;
      }
      ++counts[it->second];
    }
  }
  p.colors = static_cast<int>(p.colorIds.size());
  for (int c = 1; c <= p.colors; ++c) {
    if (p.height == 0 || counts[c] % p.height != 0) p.countsBad = true;
    p.wonSticks[c] = p.height ? counts[c] / p.height : 0;
    p.wonBlocks += p.wonSticks[c];
  }
  p.codes = Canonical(board, p.colorIds);
  return p;
}

int Heuristic(const Problem& p, const CStick* sticks) {
  int blocks = 0;
  std::array<int, kMaxColors + 1> bottoms{};
  for (int i = 0; i < p.n; ++i) {
    blocks += Blocks(sticks[i]);
    if (sticks[i].size) ++bottoms[sticks[i].c[0]];
  }
  int h = blocks - p.wonBlocks;
  for (int c = 1; c <= p.colors; ++c) h += std::max(0, p.wonSticks[c] - bottoms[c]);
  return h;
}

bool IsGoal(const uint64_t* codes, int n) {
  for (int i = 0; i < n; ++i) {
    if (codes[i] != 0 && !(codes[i] & kEndBit)) return false;
  }
  return true;
}

// A bucketed best-first search; priority = wg * g + wh * h. With wg = wh = 1 and a consistent
// bound it is A*: the first goal taken from the queue has the fewest moves.
class Search {
 public:
  Search(const Problem& p, uint64_t maxStates) : p_(p), n_(p.n), maxStates_(maxStates) {
    table_.assign(1u << 12, 0);
  }

  enum class End { Goal, Exhausted, Budget };

  End Run(int wg, int wh, bool stopOnGeneratedGoal) {
    if (Start(wg, wh)) return End::Goal;
    End end;
    Resume(wg, wh, stopOnGeneratedGoal, [] { return false; }, &end);
    return end;
  }

  // Queues the root; true when it is already a goal.
  bool Start(int wg, int wh) {
    const uint32_t root = Insert(p_.codes.data(), HashOf(p_.codes.data()), 0, UINT32_MAX);
    std::array<CStick, kMaxSticks> st;
    for (int i = 0; i < n_; ++i) Decode(p_.codes[i], st[i]);
    Push(root, 0, wg, wh, Heuristic(p_, st.data()));
    if (IsGoal(p_.codes.data(), n_)) {
      goal_ = root;
      return true;
    }
    return false;
  }

  // Expands positions until the search ends (true, `*end` set) or `stop` asks for a pause (false).
  // `stop` is asked after every expansion, so a slice overruns by at most one expansion's work and
  // every slice gets somewhere.
  template <typename Stop>
  bool Resume(int wg, int wh, bool stopOnGeneratedGoal, const Stop& stop, End* end) {
    while (true) {
      while (cur_ < buckets_.size() && buckets_[cur_].empty()) ++cur_;
      if (cur_ >= buckets_.size()) {
        *end = End::Exhausted;
        return true;
      }
      const Entry e = buckets_[cur_].back();
      buckets_[cur_].pop_back();
      if (e.g != g_[e.node]) continue;  // a shorter way here was found after this entry was queued
      if (!stopOnGeneratedGoal && IsGoal(&pool_[size_t(e.node) * n_], n_)) {
        goal_ = e.node;
        *end = End::Goal;
        return true;
      }
      ++explored_;
      if (Expand(e.node, wg, wh, stopOnGeneratedGoal)) {
        *end = End::Goal;
        return true;
      }
      if (g_.size() > maxStates_) {
        *end = End::Budget;
        return true;
      }
      if (stop()) return false;
    }
  }

  // Sizes every table for the whole budget at once, so that no later expansion pays for a rehash or
  // a copy of the position pool: a sliced search must keep each slice short. Only the hash table is
  // touched now; the reserved pools are committed page by page as they fill.
  void Reserve() {
    const size_t states = static_cast<size_t>(std::min<uint64_t>(maxStates_, UINT32_MAX / 4)) + kMaxSticks * kMaxSticks;
    size_t slots = table_.size();
    while (slots < states * 2) slots *= 2;
    if (slots != table_.size()) table_.assign(slots, 0);
    pool_.reserve(states * n_);
    hashes_.reserve(states);
    g_.reserve(states);
    parent_.reserve(states);
  }

  // Empty again, for the problem the search was made with (which may have been given new contents),
  // keeping every table's memory: a search started after every move must not zero megabytes and
  // fault their pages in each time. Only the slots in use are cleared, unless most of them are.
  void Reset() {
    n_ = p_.n;
    if (g_.size() * 8 < table_.size()) {
      const size_t mask = table_.size() - 1;
      for (uint32_t node = 0; node < g_.size(); ++node) {
        size_t slot = hashes_[node] & mask;
        while (table_[slot] != node + 1) slot = (slot + 1) & mask;
        table_[slot] = 0;
      }
    } else {
      std::fill(table_.begin(), table_.end(), 0u);
    }
    pool_.clear();
    hashes_.clear();
    g_.clear();
    parent_.clear();
    for (auto& bucket : buckets_) bucket.clear();
    cur_ = 0;
    explored_ = 0;
    goal_ = UINT32_MAX;
  }

  // The smallest priority still queued: with wg = wh = 1, a bound on the fewest moves.
  int OpenBound() const { return static_cast<int>(cur_ / span_); }
  uint64_t Explored() const { return explored_; }
  uint64_t Stored() const { return g_.size(); }

  // Moves from the root to the goal found.
  int PathLength() const {
    int moves = 0;
    for (uint32_t node = goal_; node != UINT32_MAX && parent_[node] != UINT32_MAX; node = parent_[node]) ++moves;
    return moves;
  }
  // The position `step` moves along the path to the goal.
  std::vector<uint64_t> PathStep(int step) const {
    uint32_t node = goal_;
    for (int k = PathLength(); k > step; --k) node = parent_[node];
    return std::vector<uint64_t>(pool_.begin() + size_t(node) * n_, pool_.begin() + size_t(node + 1) * n_);
  }

  std::vector<std::vector<uint64_t>> Path() const {
    std::vector<std::vector<uint64_t>> path;
    for (uint32_t node = goal_; node != UINT32_MAX; node = parent_[node]) {
      path.emplace_back(pool_.begin() + size_t(node) * n_, pool_.begin() + size_t(node + 1) * n_);
    }
    std::reverse(path.begin(), path.end());
    return path;
  }

 private:
  struct Entry {
    uint32_t node;
    uint16_t g;
  };

  uint64_t HashOf(const uint64_t* codes) const {
    uint64_t h = 0x9e3779b97f4a7c15ull;
    for (int i = 0; i < n_; ++i) h = (h ^ Mix(codes[i])) * 0x100000001b3ull;
    return h;
  }

  // Index of the position, or UINT32_MAX when it is new.
  uint32_t Find(const uint64_t* codes, uint64_t hash) const {
    const size_t mask = table_.size() - 1;
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
      const uint32_t v = table_[slot];
      if (v == 0) return UINT32_MAX;
      const uint32_t node = v - 1;
      if (hashes_[node] == hash && std::equal(codes, codes + n_, &pool_[size_t(node) * n_])) return node;
    }
  }

  void Place(uint32_t node) {
    const size_t mask = table_.size() - 1;
    size_t slot = hashes_[node] & mask;
    while (table_[slot] != 0) slot = (slot + 1) & mask;
    table_[slot] = node + 1;
  }

  uint32_t Insert(const uint64_t* codes, uint64_t hash, uint16_t g, uint32_t parent) {
    const uint32_t node = static_cast<uint32_t>(g_.size());
    pool_.insert(pool_.end(), codes, codes + n_);
    hashes_.push_back(hash);
    g_.push_back(g);
    parent_.push_back(parent);
    if (g_.size() * 2 > table_.size()) {
      table_.assign(table_.size() * 2, 0);
      for (uint32_t k = 0; k < g_.size(); ++k) Place(k);
    } else {
      Place(node);
    }
    return node;
  }

  // With wg = wh = 1 (A*) positions of one f are taken nearest the goal first (least h): the
  // many moves that keep f (every merge does) would otherwise be searched breadth-wise before the
  // first goal of that f, which ends the search. It is still the first goal of the least f.
  static constexpr size_t kTieSpan = 256;  // above any bound: 16 sticks of 12 and 15 colours
  static bool BreaksTies(int wg, int wh) { return wg == 1 && wh == 1; }

  void Push(uint32_t node, uint16_t g, int wg, int wh, int h) {
    const size_t f = static_cast<size_t>(wg * g + wh * h);
    const size_t pri = BreaksTies(wg, wh) ? f * kTieSpan + static_cast<size_t>(h) : f;
    span_ = BreaksTies(wg, wh) ? kTieSpan : 1;
    if (pri >= buckets_.size()) buckets_.resize(pri + 1);
    buckets_[pri].push_back(Entry{node, g});
    if (pri < cur_) cur_ = pri;
  }

  bool Expand(uint32_t node, int wg, int wh, bool stopOnGeneratedGoal) {
    const int n = n_;
    const int height = p_.height;
    std::array<uint64_t, kMaxSticks> codes;
    std::copy_n(&pool_[size_t(node) * n], n, codes.begin());
    std::array<CStick, kMaxSticks> st;
    std::array<int, kMaxSticks> blocks;
    std::array<int, kMaxColors + 1> bottoms{};
    int totalBlocks = 0;
    int firstEmpty = -1;
    for (int i = 0; i < n; ++i) {
      Decode(codes[i], st[i]);
      blocks[i] = Blocks(st[i]);
      totalBlocks += blocks[i];
      if (st[i].size) ++bottoms[st[i].c[0]];
      if (codes[i] == 0 && firstEmpty < 0) firstEmpty = i;
    }
    if (g_[node] == UINT16_MAX) return false;  // a path this long is no solution anyone wants
    const uint16_t g = static_cast<uint16_t>(g_[node] + 1);
    for (int i = 0; i < n; ++i) {
      const CStick& s = st[i];
      if (s.size == 0 || s.end) continue;
      const uint8_t color = s.c[s.size - 1];
      for (int j = 0; j < n; ++j) {
        if (j == i) continue;
        const CStick& t = st[j];
        if (t.end) continue;
        if (t.size == 0) {
          if (j != firstEmpty) continue;  // every empty stick is the same target
          if (s.top == s.size && s.size < height) continue;  // the same position again
        } else if (t.size >= height || t.c[t.size - 1] != color) {
          continue;
        }
        const int count = std::min<int>(s.top, height - t.size);
        CStick s2 = s;
        CStick t2 = t;
        for (int k = 0; k < count; ++k) {
          t2.c[t2.size++] = color;  // the moving nuts are the top run: all uncovered
        }
        s2.size = static_cast<uint8_t>(s2.size - count);
        Refresh(s2);
        s2.end = s2.top == height;
        Refresh(t2);
        t2.end = t2.top == height;

        std::array<uint64_t, kMaxSticks> child = codes;
        child[i] = Encode(s2);
        child[j] = Encode(t2);
        SortCodes(child.data(), n);
        const uint64_t hash = HashOf(child.data());
        uint32_t existing = Find(child.data(), hash);
        if (existing != UINT32_MAX && g_[existing] <= g) continue;

        int h = totalBlocks - blocks[i] - blocks[j] + Blocks(s2) + Blocks(t2) - p_.wonBlocks;
        std::array<int, kMaxColors + 1> b = bottoms;
        if (s.size) --b[s.c[0]];
        if (t.size) --b[t.c[0]];
        if (s2.size) ++b[s2.c[0]];
        if (t2.size) ++b[t2.c[0]];
        for (int c = 1; c <= p_.colors; ++c) h += std::max(0, p_.wonSticks[c] - b[c]);

        uint32_t childNode;
        if (existing != UINT32_MAX) {
          g_[existing] = g;
          parent_[existing] = node;
          childNode = existing;
        } else {
          childNode = Insert(child.data(), hash, g, node);
        }
        if (stopOnGeneratedGoal && IsGoal(child.data(), n)) {
          goal_ = childNode;
          return true;
        }
        Push(childNode, g, wg, wh, h);
      }
    }
    return false;
  }

  const Problem& p_;
  int n_;
  const uint64_t maxStates_;
  std::vector<uint64_t> pool_;
  std::vector<uint64_t> hashes_;
  std::vector<uint16_t> g_;
  std::vector<uint32_t> parent_;
  std::vector<uint32_t> table_;
  std::vector<std::vector<Entry>> buckets_;
  size_t cur_ = 0;
  size_t span_ = 1;  // buckets per value of f
  uint64_t explored_ = 0;
  uint32_t goal_ = UINT32_MAX;
};

// Turns the canonical path back into tap pairs on the board in its own stick order.
bool PathToMoves(LevelBoard board, const Problem& p, const std::vector<std::vector<uint64_t>>& path,
                 std::vector<Move>* moves) {
  moves->clear();
  for (size_t step = 1; step < path.size(); ++step) {
    bool found = false;
    for (const Move& m : board.LegalMoves()) {
      LevelBoard next = board;
      next.Apply(m.from, m.to);
      if (Canonical(next, p.colorIds) == path[step]) {
        moves->push_back(m);
        board = next;
        found = true;
        break;
      }
    }
    if (!found) return false;
  }
  return true;
}

SolveResult Precheck(const LevelBoard& board, const Problem& p, bool* done) {
  SolveResult r;
  *done = true;
  if (!p.invalid.empty()) {
    r.status = SolveStatus::Invalid;
    r.reason = p.invalid;
    return r;
  }
  if (board.IsWon()) {
    r.status = SolveStatus::Optimal;
    return r;
  }
  if (p.countsBad) {
    r.status = SolveStatus::Unsolvable;
    r.reason = "a colour does not occur a multiple of the height";
    return r;
  }
  *done = false;
  return r;
}

// The any-solution search leans on the bound four times harder than on the moves made.
constexpr int kAnyWg = 1;
constexpr int kAnyWh = 4;

SolveResult RunSearch(const LevelBoard& board, const Problem& p, const SolveOptions& options,
                      bool fewest) {
  SolveResult r;
  Search search(p, options.maxStates);
  const auto end = fewest ? search.Run(1, 1, false) : search.Run(kAnyWg, kAnyWh, true);
  r.statesExplored = search.Explored();
  r.statesStored = search.Stored();
  switch (end) {
    case Search::End::Goal:
      if (!PathToMoves(board, p, search.Path(), &r.moves)) {
        r.status = SolveStatus::Invalid;
        r.reason = "internal: path does not replay";
        return r;
      }
      r.status = fewest ? SolveStatus::Optimal : SolveStatus::Found;
      r.lowerBound = fewest ? static_cast<int>(r.moves.size()) : LowerBound(board);
      return r;
    case Search::End::Exhausted:
      r.status = SolveStatus::Unsolvable;
      r.reason = "every reachable position searched";
      return r;
    case Search::End::Budget:
      r.status = SolveStatus::Unknown;
      r.reason = "search budget of " + std::to_string(options.maxStates) + " positions spent";
      r.lowerBound = fewest ? search.OpenBound() : LowerBound(board);
      return r;
  }
  return r;
}

}  // namespace

int LowerBound(const LevelBoard& board) {
  Problem p = MakeProblem(board);
  if (!p.invalid.empty() || p.countsBad) return 0;
  std::array<CStick, kMaxSticks> st;
  for (int i = 0; i < p.n; ++i) Decode(p.codes[i], st[i]);
  return Heuristic(p, st.data());
}

SolveResult SolveAny(const LevelBoard& board, const SolveOptions& options) {
  const Problem p = MakeProblem(board);
  bool done = false;
  SolveResult r = Precheck(board, p, &done);
  if (done) return r;
  return RunSearch(board, p, options, false);
}

SolveResult SolveFewest(const LevelBoard& board, const SolveOptions& options) {
  const Problem p = MakeProblem(board);
  bool done = false;
  SolveResult r = Precheck(board, p, &done);
  if (done) return r;
  r = RunSearch(board, p, options, true);
  if (r.status != SolveStatus::Unknown) return r;
  // The proof ran out of budget: keep its bound and look for any solution to report.
  SolveResult any = RunSearch(board, p, options, false);
  any.lowerBound = r.lowerBound;
  any.statesExplored += r.statesExplored;
  any.statesStored = std::max(any.statesStored, r.statesStored);
  if (any.status == SolveStatus::Found && static_cast<int>(any.moves.size()) == any.lowerBound) {
    any.status = SolveStatus::Optimal;
  }
  if (any.status == SolveStatus::Unknown) any.reason = r.reason;
  return any;
}

struct SlicedSearch::Impl {
  Problem problem;                 // the search below works on this object, refilled by a restart
  std::unique_ptr<Search> search;  // made by the first board the precheck does not settle
  LevelBoard board;                // to turn the canonical path back into this board's taps
  uint64_t maxStates = 0;
  SearchGoal goal = SearchGoal::Any;
  SolveStatus status = SolveStatus::Unknown;
  bool done = false;

  // The any-solution search weighs the bound; the fewest-move one is A* and must not stop at a
  // goal it generates, only at one it takes from the queue.
  int Wg() const { return goal == SearchGoal::Fewest ? 1 : kAnyWg; }
  int Wh() const { return goal == SearchGoal::Fewest ? 1 : kAnyWh; }
  bool StopOnGenerated() const { return goal == SearchGoal::Any; }
  SolveStatus GoalStatus() const { return goal == SearchGoal::Fewest ? SolveStatus::Optimal : SolveStatus::Found; }
};

SlicedSearch::SlicedSearch(const LevelBoard& board, const SolveOptions& options, SearchGoal goal)
    : impl_(std::make_unique<Impl>()) {
  impl_->maxStates = options.maxStates;
  Restart(board, goal);
}

void SlicedSearch::Restart(const LevelBoard& board) { Restart(board, impl_->goal); }

void SlicedSearch::Restart(const LevelBoard& board, SearchGoal goal) {
  Impl& d = *impl_;
  d.goal = goal;
  d.board = board;
  d.problem = MakeProblem(board);
  d.status = SolveStatus::Unknown;
  d.done = false;
  if (d.search) d.search->Reset();
  bool settled = false;
  const SolveResult pre = Precheck(board, d.problem, &settled);
  if (settled) {
    d.status = pre.status;
    d.done = true;
    return;
  }
  if (!d.search) d.search = std::make_unique<Search>(d.problem, d.maxStates);
  d.search->Reserve();
  if (d.search->Start(d.Wg(), d.Wh())) {
    d.status = d.GoalStatus();
    d.done = true;
  }
}

SlicedSearch::~SlicedSearch() = default;

bool SlicedSearch::Run(const std::function<bool()>& stop) {
  Impl& d = *impl_;
  if (d.done) return true;
  Search::End end;
  if (!d.search->Resume(d.Wg(), d.Wh(), d.StopOnGenerated(), stop, &end)) return false;
  d.done = true;
  d.status = end == Search::End::Goal        ? d.GoalStatus()
             : end == Search::End::Exhausted ? SolveStatus::Unsolvable
                                             : SolveStatus::Unknown;
  return true;
}

int SlicedSearch::SolutionLength() const {
  const Impl& d = *impl_;
  if (!d.done || !d.search || (d.status != SolveStatus::Found && d.status != SolveStatus::Optimal)) return 0;
  return d.search->PathLength();
}

std::optional<Move> SlicedSearch::FirstMove() const {
  const Impl& d = *impl_;
  if (SolutionLength() == 0) return std::nullopt;
  const std::vector<uint64_t> next = d.search->PathStep(1);
  for (const Move& m : d.board.LegalMoves()) {
    LevelBoard after = d.board;
    after.Apply(m.from, m.to);
    if (Canonical(after, d.problem.colorIds) == next) return m;
  }
  return std::nullopt;
}

SearchGoal SlicedSearch::Goal() const { return impl_->goal; }
bool SlicedSearch::Done() const { return impl_->done; }
SolveStatus SlicedSearch::Status() const { return impl_->status; }
uint64_t SlicedSearch::StatesExplored() const { return impl_->search ? impl_->search->Explored() : 0; }
uint64_t SlicedSearch::StatesStored() const { return impl_->search ? impl_->search->Stored() : 0; }

bool ReplayWins(LevelBoard board, const std::vector<Move>& moves, std::string* error) {
  for (size_t k = 0; k < moves.size(); ++k) {
    if (board.Apply(moves[k].from, moves[k].to) == 0) {
      if (error) {
        *error = "move " + std::to_string(k + 1) + " (" + std::to_string(moves[k].from) + ">" +
                 std::to_string(moves[k].to) + ") is refused by the rules";
      }
      return false;
    }
  }
  if (!board.IsWon()) {
    if (error) *error = "the moves do not win the board";
    return false;
  }
  return true;
}

}  // namespace levels
