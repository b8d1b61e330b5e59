// The board's lines for a screen reader, from what the board posts: each move ("Moved 2 blue
// square from stick 3 to stick 5"), with in the same line the stick it finishes, the hidden nut it
// uncovers, a board left without a move and, for the winning move, the win with moves and par;
// the hint's answer and the dead-end notice. One announcement per move at most.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/framework/IEventHandle.h"
#include "levels/LevelBoard.h"

class BoardAnnouncer : public IEventHandle {
public:
    // Starts listening to the current game's board (once per game; later calls do nothing).
    static void Watch();

    // The focused stick as the keys on the board say it ("Stick 3 of 7: ..."); `index` from 0. An
    // index off the board says nothing.
    static std::string StickText(int index);
    static void FocusedStick(int index);

    int32_t EventHandlerIndex() const override { return eventHandlerIndex_; }
    void SetEventHandlerIndex(int32_t v) override { eventHandlerIndex_ = v; }

private:
    void Subscribe();
    // The board as the player last knew it: what a move is told against.
    void Remember();
    void OnMove();
    void OnWin(bool bSkip, bool bFinishLevel);
    void OnDeadEnd();

    int32_t eventHandlerIndex_ = 0;
    bool watching_ = false;
    std::vector<std::vector<levels::Nut>> seen_;
    size_t seenRecords_ = 0;
    std::string winningMove_;  // the winning move's line, said with the win once it lands
    bool stuckSaid_ = false;
    bool deadEndSaid_ = false;
    bool lostBeforeChange_ = false;  // the notice stood when the board last changed, in frame:
    int64_t changedFrame_ = -1;
};
