// The board of one level under the game's exact move rules: the one home of those rules, for the
// game's play (a move's stages, the level build, undo, the extra stick) and for the searches.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "levels/LevelDataTable.pb.h"

namespace levels {

// The most sticks a board holds, extra sticks included: the model refuses one more.
constexpr int kMaxBoardSticks = 15;

struct Nut {
  int32_t color = 0;
  bool hidden = false;  // Mask levels: grey until the nut first becomes the top of its stick
};

// One stick's logical state; the game's StickBev shows it.
struct BoardStick {
  std::vector<Nut> nuts;  // bottom first; the last entry is the top nut
  bool finished = false;  // bEnd: set only where a move's stages refresh it (RefreshEffect)
  bool moving = false;    // bMoving: a move or the level build is working on the stick
  bool building = false;  // the level build is placing its nuts
  int moves = 0;          // moves started on it and not yet past their release
  int landing = 0;        // moves whose nuts are still to land on it
  int32_t topColor = -1;  // -1 when empty
  int topCount = 0;       // the top nut and the uncovered nuts of its colour directly below it
};

struct Move {
  int from = 0;
  int to = 0;
  bool operator==(const Move&) const = default;
};

// A move the player made, as undo takes it back: `count` nuts went from `from` to `to`.
struct MoveRecord {
  int from = 0;
  int to = 0;
  int count = 0;
  bool operator==(const MoveRecord&) const = default;
};

class LevelBoard {
 public:
  LevelBoard() = default;
  // `sticks` lists each stick's colours bottom first (no zeros). In a mask board every nut starts
  // hidden; the build then shows the top nut of each stick, as the level build's RefreshState does.
  LevelBoard(int height, const std::vector<std::vector<int32_t>>& sticks, bool mask);
  // The board a level file builds: 0 entries make no nut, `height` is the level height.
  static LevelBoard FromLevel(const ConfigPB::LevelData& level, int height);

  int Height() const { return height_; }
  int StickCount() const { return static_cast<int>(sticks_.size()); }
  const BoardStick& Stick(int index) const { return sticks_[index]; }

  // How many nuts the tap pair from>to moves, 0 when the game refuses it: the source must hold a nut
  // and not be finished; the target must not be finished and must take the source's nut (Takes).
  // The count is the top run or as much of it as fits.
  int MoveCount(int from, int to) const;
  // Applies the move with all its stages at once (as MoveNut and its sequence end it); returns the
  // count moved (0: refused). Records nothing: the searches have no undo.
  int Apply(int from, int to);
  std::vector<Move> LegalMoves() const;

  // CheckWin: every stick finished or empty.
  bool IsWon() const;
  // CheckCanContinueGame: an empty stick, or a pair with equal top colours where one whole top run fits.
  bool CanContinue() const;

  // ---- The game's play, stage by stage ----

  // A tap on the stick is taken: it is not finished, nor being built, nor about to be finished by
  // nuts still landing on it. A stick whose nuts are still moving is taken: the model already
  // holds the move, and the animation catches up.
  bool Touchable(int stick) const;
  // The tapped stick `to` can take the nut lifted from `from`: it has room, and it is empty or
  // topped by the same colour.
  bool Takes(int from, int to) const {
    const BoardStick& t = sticks_[to];
    const int held = static_cast<int>(t.nuts.size());
    return held < height_ && (held == 0 || t.topColor == sticks_[from].topColor);
  }
  // A move starts: both sticks are moving and the nuts change sticks at once, the source's top nut
  // lowest of the new ones on the target, and both top runs are counted again (uncovering the
  // source's new top nut), so the next tap is decided on the board as the move leaves it. `count`
  // 0 is the player's move: it moves what MoveCount says and is recorded for undo, and one that
  // MoveCount refuses starts nothing; above 0 (an undo) it is taken as it is. Returns the count
  // that moved.
  int StartMove(int from, int to, int count);
  // The source is released: this move no longer works on it, its top run counted again and its
  // finished state with it, unless nuts of another move are still to land on it. True when the
  // finished state changed.
  bool ReleaseSource(int stick);
  // The target is released: this move no longer works on it, its top run counted again.
  void ReleaseTarget(int stick);
  // The move's last nut has landed: the target's finished state. True when it changed.
  bool EndMove(int stick);
  // Nuts still landing on the stick will leave it full of one shown colour: finished once they land.
  bool FinishesWhenLanded(int stick) const {
    const BoardStick& s = sticks_[stick];
    return s.landing > 0 && s.topCount == height_;
  }
  // Whether the move now landing on `target` will leave every stick finished or empty: its top
  // run, as its release will count it, fills it, and every other stick is finished or empty.
  bool WinsWhenLanded(int target) const;

  // The level build: a stick is being built, takes its nuts one by one (hidden in a mask board),
  // and once they are all in place counts its top run (uncovering its top nut), never finished yet.
  void BeginBuild(int stick);
  void PlaceNut(int stick, int32_t color);
  void EndBuild(int stick);

  // The extra stick: an empty stick after the others, while the board has room for it (fewer than
  // kMaxBoardSticks sticks); false, and nothing added, when it has none.
  bool HasRoomForStick() const { return StickCount() < kMaxBoardSticks; }
  bool AddStick();

  // Undo: the player's moves, latest last.
  const std::vector<MoveRecord>& Records() const { return records_; }
  // Takes the latest record off the stack, to be moved back; refused (nothing) while there is none
  // or while a stick of it is moving, and the record then stays for a later try.
  std::optional<MoveRecord> PopUndo();

  bool AnyMoving() const;
  // No stick is moving and every move started has ended (its last nut has landed).
  bool Settled() const { return landing_ == 0 && !AnyMoving(); }
  bool AnyHidden() const;

  std::string ToString() const;

 private:
  void Transfer(int from, int to, int count);
  // One move no longer works on the stick.
  void Release(BoardStick& stick);
  void RefreshState(BoardStick& stick);
  bool RefreshEffect(BoardStick& stick) const;

  int height_ = 0;
  bool mask_ = false;
  std::vector<BoardStick> sticks_;
  std::vector<MoveRecord> records_;
  int landing_ = 0;  // moves started and not yet ended
};

}  // namespace levels
