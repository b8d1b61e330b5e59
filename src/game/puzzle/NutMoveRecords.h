// The board's undo stack as the board shows it: the model's records, with the sticks they name.
#pragma once

#include <cstddef>

#include "game/puzzle/NutMoveRecord.h"

class LevelPlayMgr;

class NutMoveRecords {
public:
    explicit NutMoveRecords(const LevelPlayMgr& board) : board_(&board) {}

    size_t size() const;
    bool empty() const { return size() == 0; }
    // The record at `index` from the oldest; back() is the latest move.
    NutMoveRecord operator[](size_t index) const;
    NutMoveRecord back() const { return (*this)[size() - 1]; }

private:
    const LevelPlayMgr* board_;
};
