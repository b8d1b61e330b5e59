// The board's one search: a few milliseconds a frame, the board as it stands is searched for a
// fewest-move win; it tells the playing screen when it has been proven that none exists, and keeps
// the win's first move for a hint.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "levels/LevelBoard.h"

namespace levels {
class SlicedSearch;
}

class BoardSearch {
public:
    // A frame's share of the search; one expansion's overrun keeps it under 2 ms.
    static constexpr double kSliceMs = 1.8;
    // Positions the search may store before it gives up and says nothing (~130 bytes each).
    static constexpr uint64_t kMaxStates = 250'000;
    // Up to this many stored, a finished search keeps its tables for the next move's.
    static constexpr uint64_t kKeptStates = 16'384;
    static constexpr const char* kDesignEvent = "DeadEnd";

    // What the hint asked of the board has come to.
    enum class HintState {
        None,       // not asked, or ended by a change of the board
        Searching,  // asked: waiting for the board to settle, or for the search under way
        Ready,      // HintMove() starts a fewest-move win; HintMovesLeft() remain after it
        DeadEnd,    // proven: no win from here
        NotFound,   // the budget ran out before a fewest-move win was proven
    };

    BoardSearch();
    ~BoardSearch();

    // A move started, a stick was added or the board was cleared: the running search no longer
    // describes the board, a hint asked for is dropped and a notice shown is taken back.
    void OnBoardChanged();
    // A level other than the one before was loaded (a key naming its number, both stages alike): its
    // first dead end is reported again.
    void OnLevelLoaded(const std::string& levelKey);
    // A level's sticks are being built towards `board` (the file's board as the build leaves it):
    // its search runs while the nuts drop in, so that a hint asked at once is ready.
    void OnLevelBuilding(const levels::LevelBoard& board);
    // The last nut of a move has landed: search the board's model as it now stands, unless a stick
    // is still moving (that move's own end searches) or the board is not `playable` (won, or being
    // rebuilt).
    void OnBoardSettled(const levels::LevelBoard& board, bool playable);
    // One slice of the running search. Once it ends: the notice when it proves no win exists (never
    // while a nut is hidden: the player cannot know what the search knows), and the answer to a hint.
    void Tick();

    // The hint: the search's answer for the board as it stands, at once if the search has ended,
    // else when it does; it may use hidden colours, which the level file knows. Asked again while
    // one is under way or ready, it goes on.
    void RequestHint();
    HintState Hint() const { return hintState_; }
    levels::Move HintMove() const { return firstMove_; }
    int HintMovesLeft() const { return movesToWin_ - 1; }

    // A frame's share in milliseconds; kSliceMs unless a test asks for thinner slices.
    double sliceMs = kSliceMs;
    // The positions a search may store; kMaxStates unless a test asks for a budget that runs out.
    uint64_t maxStates = kMaxStates;

    bool Searching() const { return searching_; }
    // Positions the running search has expanded so far (0 when none runs).
    uint64_t StatesExplored() const;
    bool Shown() const { return bShown_; }
    // The longest slice so far, in milliseconds (the benchmark and the log read it).
    double LongestSliceMs() const { return longestSliceMs_; }

private:
    enum class Result { None, Win, Lost, Unknown };  // what the last ended search says of the board

    void SetShown(bool on);
    void StartSearch(const levels::LevelBoard& board);
    void AnswerHint();

    std::unique_ptr<levels::SlicedSearch> search_;  // kept between searches for its memory
    uint64_t searchBudget_ = 0;                      // the maxStates it was made with
    bool searching_ = false;
    bool boardHidden_ = false;  // the searched board still hides a nut
    Result result_ = Result::None;
    levels::Move firstMove_;
    int movesToWin_ = 0;
    HintState hintState_ = HintState::None;
    bool bShown_ = false;
    bool bReported_ = false;
    std::string levelKey_;
    double longestSliceMs_ = 0.0;
};
