// The game's move rules on a plain board: tap legality, MoveNut's count, the released points.
#include "LevelBoard.h"

#include <algorithm>
#include <sstream>

namespace levels {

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
      if (entry != 0) nuts.push_back(entry);
    }
    sticks.push_back(std::move(nuts));
  }
  return LevelBoard(height, sticks, level.typelevel() == ConfigPB::Mask);
}

LevelBoard LevelBoard::FromState(int height, std::vector<BoardStick> sticks, bool mask) {
  LevelBoard board;
  board.height_ = height;
  board.mask_ = mask;
  board.sticks_ = std::move(sticks);
  for (BoardStick& stick : board.sticks_) board.RefreshState(stick);
  return board;
}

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

void LevelBoard::RefreshEffect(BoardStick& stick) const { stick.finished = stick.topCount == height_; }

int LevelBoard::MoveCount(int from, int to) const {
  if (from == to || from < 0 || to < 0 || from >= StickCount() || to >= StickCount()) return 0;
  const BoardStick& s = sticks_[from];
  const BoardStick& t = sticks_[to];
  if (s.finished || s.nuts.empty() || t.finished) return 0;
  const int tCount = static_cast<int>(t.nuts.size());
  if (tCount >= height_) return 0;
  if (tCount > 0 && t.topColor != s.topColor) return 0;
  return std::min(s.topCount, height_ - tCount);
}

int LevelBoard::Apply(int from, int to) {
  const int count = MoveCount(from, to);
  if (count == 0) return 0;
  BoardStick& s = sticks_[from];
  BoardStick& t = sticks_[to];
  for (int i = 0; i < count; ++i) {
    t.nuts.push_back(s.nuts.back());
    s.nuts.pop_back();
  }
  // Source released, then target released, then the move ends on the target.
  RefreshState(s);
  RefreshEffect(s);
  RefreshState(t);
  RefreshEffect(t);
  return count;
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
      if (height_ - static_cast<int>(b.nuts.size()) >= a.topCount ||
          height_ - static_cast<int>(a.nuts.size()) >= b.topCount) {
        return true;
      }
    }
  }
  return false;
}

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
