// The undo stack's records read from the board's model.
#include "game/puzzle/NutMoveRecords.h"

#include "game/puzzle/LevelPlayMgr.h"
#include "game/puzzle/StickBev.h"

size_t NutMoveRecords::size() const { return board_->Board().Records().size(); }

NutMoveRecord NutMoveRecords::operator[](size_t index) const {
    const levels::MoveRecord& r = board_->Board().Records()[index];
    return NutMoveRecord{board_->StickAt(r.from), board_->StickAt(r.to), r.count};
}
