// The game's move rules on a plain board: tap legality, MoveNut's count and stages, the stuck and win
// tests, the level build, undo and the extra stick.
#include "levels/LevelBoard.h"

#include <algorithm>
#include <sstream>

namespace levels {

// Holds the sticks as lists of nuts with a cached top run, and changes them along two paths. Apply
// carries a move through in one call; staged play calls StartMove, then ReleaseSource,
// ReleaseTarget and EndMove as the animation proceeds. The nuts change sticks at the start, while
// the counters moves, landing and landing_ remember what is still under way. RefreshState must
// follow a change of nuts, since the move and win tests read the cached run; finished changes only
// through RefreshEffect.
LevelBoard::LevelBoard(int height, const std::vector<std::vector<int32_t>>& sticks, bool mask)
    : height_(height), mask_(mask) {
  sticks_.resize(sticks.size());
  for (size_t i = 0; i < sticks.size(); ++i) {
    for (int32_t color : sticks[i]) sticks_[i].nuts.push_back(Nut{color, mask});
    RefreshState(sticks_[i]);  // the level build runs RefreshState alone: no stick starts finished
  }
}

LevelBoard LevelBoard::FromLevel(const ConfigPB::LevelData& level, int height) {
  std::vector<std::vector<int32_t>> sticks;
  for (const auto& data : level.data()) {
    std::vector<int32_t> nuts;
    for (int32_t entry : data.stick()) {
      // Zeros are dropped wherever they stand and the rest close up: 0, 3, 0, 5 gives 3, 5. A row
      // of zeros still makes an empty stick.
      if (entry != 0) nuts.push_back(entry);
    }
    sticks.push_back(std::move(nuts));
  }
  return LevelBoard(height, sticks, level.typelevel() == ConfigPB::Mask);
}

// Uncovers the top nut, then counts down while the colour matches and the nut is shown. Bottom
// first, 3, hidden 5, 5, 5 gives topColor 5 and topCount 2. An uncovered nut is never hidden
// again, even by an undo.
void LevelBoard::RefreshState(BoardStick& stick) {
  stick.topColor = -1;
  stick.topCount = 0;
  if (stick.nuts.empty()) return;
  Nut& top = stick.nuts.back();
  stick.topColor = top.color;
  top.hidden = false;
  stick.topCount = 1;
  for (int i = static_cast<int>(stick.nuts.size()) - 2; i >= 0; --i) {
    const Nut& nut = stick.nuts[i];
    if (nut.color != stick.topColor || nut.hidden) break;
    ++stick.topCount;
  }
}

// Works both ways: at height 4 a run of 4 sets finished, and an undo that leaves a run of 2 clears
// it. True means a change, not that the stick is finished.
bool LevelBoard::RefreshEffect(BoardStick& stick) const {
  const bool finished = stick.topCount == height_;
  if (finished == stick.finished) return false;
  stick.finished = finished;
  return true;
}

// The range check must come first, because Takes indexes both sticks unchecked. At height 4, a run
// of 3 onto a stick holding 2 nuts moves min(3, 2) = 2.
int LevelBoard::MoveCount(int from, int to) const {
  if (from == to || from < 0 || to < 0 || from >= StickCount() || to >= StickCount()) return 0;
  const BoardStick& s = sticks_[from];
  const BoardStick& t = sticks_[to];
  if (s.finished || s.nuts.empty() || t.finished || !Takes(from, to)) return 0;
  return std::min(s.topCount, height_ - static_cast<int>(t.nuts.size()));
}

// Moves nuts one at a time from the top, so their order reverses. The caller must keep count
// within what the source holds.
void LevelBoard::Transfer(int from, int to, int count) {
  BoardStick& s = sticks_[from];
  BoardStick& t = sticks_[to];
  for (int i = 0; i < count; ++i) {
    t.nuts.push_back(s.nuts.back());
    s.nuts.pop_back();
  }
}

// Raises no counters, so with no staged move under way Release finds moves at 0 and leaves it
// there. Nothing is landing either, so the target's finished state is settled here without
// EndMove.
int LevelBoard::Apply(int from, int to) {
  const int count = MoveCount(from, to);
  if (count == 0) return 0;
  Transfer(from, to, count);
  ReleaseSource(from);
  ReleaseTarget(to);
  RefreshEffect(sticks_[to]);
  return count;
}

bool LevelBoard::Touchable(int stick) const {
  const BoardStick& s = sticks_[stick];
  return !s.finished && !s.building && !FinishesWhenLanded(stick);
}

void LevelBoard::Release(BoardStick& stick) {
  if (stick.moves > 0) --stick.moves;
  stick.moving = stick.building || stick.moves > 0;
}

int LevelBoard::StartMove(int from, int to, int count) {
  BoardStick& s = sticks_[from];
  BoardStick& t = sticks_[to];
  const bool players = count == 0;
  // An undo skips the legality test, since it may have to take nuts off a finished stick; its
  // count is only capped at the nuts held.
  count = players ? MoveCount(from, to) : std::min(count, static_cast<int>(s.nuts.size()));
  if (count <= 0) return 0;  // refused, or nothing to take back: nothing starts
  if (players) records_.push_back(MoveRecord{from, to, count});
  ++s.moves;
  ++t.moves;
  s.moving = true;
  t.moving = true;
  ++t.landing;
  ++landing_;
  Transfer(from, to, count);
  RefreshState(s);
  RefreshState(t);
  return count;
}

bool LevelBoard::ReleaseSource(int stick) {
  BoardStick& s = sticks_[stick];
  Release(s);
  RefreshState(s);
  // Nuts of a later move still landing on it decide its finished state when they land.
  if (s.landing > 0) return false;
  return RefreshEffect(s);
}

// Leaves finished alone, because the nuts may still be in the air; EndMove settles it.
void LevelBoard::ReleaseTarget(int stick) {
  BoardStick& t = sticks_[stick];
  Release(t);
  RefreshState(t);
}

bool LevelBoard::EndMove(int stick) {
  if (landing_ > 0) --landing_;
  BoardStick& t = sticks_[stick];
  if (t.landing > 0) --t.landing;
  // Another move's nuts still on their way: the last to land decides.
  if (t.landing > 0) return false;
  return RefreshEffect(t);
}

// Walks the target's nuts instead of trusting topCount, which may predate the release that
// uncovers the top nut. Other sticks also pass when nuts landing on them will finish them.
bool LevelBoard::WinsWhenLanded(int target) const {
  for (int i = 0; i < StickCount(); ++i) {
    const BoardStick& s = sticks_[i];
    if (i != target && !s.nuts.empty() && !s.finished && !FinishesWhenLanded(i)) return false;
  }
  const std::vector<Nut>& nuts = sticks_[target].nuts;
  if (static_cast<int>(nuts.size()) != height_) return false;
  // The release uncovers only the top nut: a hidden one below it ends the run short of full.
  const int32_t colour = nuts.back().color;
  for (size_t k = 0; k < nuts.size(); ++k) {
    if (nuts[k].color != colour || (nuts[k].hidden && k + 1 != nuts.size())) return false;
  }
  return true;
}

void LevelBoard::BeginBuild(int stick) {
  sticks_[stick].building = true;
  sticks_[stick].moving = true;
}

// The top run is not recounted here, so topColor and topCount are out of date until EndBuild.
void LevelBoard::PlaceNut(int stick, int32_t color) { sticks_[stick].nuts.push_back(Nut{color, mask_}); }

void LevelBoard::EndBuild(int stick) {
  BoardStick& s = sticks_[stick];
  s.building = false;
  s.moving = s.moves > 0;
  RefreshState(s);
}

// The new stick can make the vector reallocate, so references obtained from Stick must not be kept
// across this call.
bool LevelBoard::AddStick() {
  if (!HasRoomForStick()) return false;
  sticks_.emplace_back();
  return true;
}

// Only removes the record; the nuts go back when the caller starts a move from `to` to `from` with
// its count. Waiting for both sticks to stop keeps an undo from overlapping a move on them.
std::optional<MoveRecord> LevelBoard::PopUndo() {
  if (records_.empty()) return std::nullopt;
  const MoveRecord last = records_.back();
  if (sticks_[last.from].moving || sticks_[last.to].moving) return std::nullopt;
  records_.pop_back();
  return last;
}

bool LevelBoard::AnyMoving() const {
  for (const auto& stick : sticks_) {
    if (stick.moving) return true;
  }
  return false;
}

bool LevelBoard::AnyHidden() const {
  for (const auto& stick : sticks_) {
    for (const Nut& nut : stick.nuts) {
      if (nut.hidden) return true;
    }
  }
  return false;
}

std::vector<Move> LevelBoard::LegalMoves() const {
  std::vector<Move> moves;
  for (int from = 0; from < StickCount(); ++from) {
    for (int to = 0; to < StickCount(); ++to) {
      if (MoveCount(from, to) > 0) moves.push_back(Move{from, to});
    }
  }
  return moves;
}

// Relies on finished, not on the nuts: a stick built full of one colour does not count until a
// move's stages refresh it.
bool LevelBoard::IsWon() const {
  for (const auto& stick : sticks_) {
    if (!stick.finished && stick.topColor != -1) return false;
  }
  return true;
}

bool LevelBoard::CanContinue() const {
  for (const auto& stick : sticks_) {
    if (stick.topColor == -1) return true;
  }
  for (int i = 0; i < StickCount(); ++i) {
    for (int j = i + 1; j < StickCount(); ++j) {
      const BoardStick& a = sticks_[i];
      const BoardStick& b = sticks_[j];
      if (b.finished) continue;
      if (a.topColor != b.topColor) continue;
      // Stricter than MoveCount, which allows part of a run. At height 4, two sticks of 3 nuts
      // with equal top runs of 2 have room for 1 each and fail here; if one run were 1, it would
      // fit and pass.
      if (height_ - static_cast<int>(b.nuts.size()) >= a.topCount ||
          height_ - static_cast<int>(a.nuts.size()) >= b.topCount) {
        return true;
      }
    }
  }
  return false;
}

// One line per stick, bottom nut first: "0*: 5 5 5 5" is finished, and "1 : ?3 5" has a hidden 3
// under a shown 5.
std::string LevelBoard::ToString() const {
  std::ostringstream out;
  for (int i = 0; i < StickCount(); ++i) {
    const BoardStick& s = sticks_[i];
    out << i << (s.finished ? "*" : " ") << ":";
    for (const Nut& nut : s.nuts) out << ' ' << (nut.hidden ? "?" : "") << nut.color;
    out << '\n';
  }
  return out.str();
}

}  // namespace levels
