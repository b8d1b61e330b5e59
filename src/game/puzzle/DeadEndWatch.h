// Decides, a few milliseconds a frame, whether the board as it stands can still be won, and tells
// the playing screen when it has been proven that it cannot.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "levels/LevelBoard.h"

namespace levels {
class SlicedSearch;
}

class DeadEndWatch {
public:
    // A frame's share of the search; one expansion's overrun keeps it under 2 ms.
    static constexpr double kSliceMs = 1.8;
    // Positions the search may store before it gives up and says nothing (~130 bytes each).
    static constexpr uint64_t kMaxStates = 250'000;
    // Up to this many stored, a finished search keeps its tables for the next move's.
    static constexpr uint64_t kKeptStates = 16'384;
    static constexpr const char* kDesignEvent = "DeadEnd";

    DeadEndWatch();
    ~DeadEndWatch();

    // A move started, a stick was added or the board was cleared: the running search no longer
    // describes the board, and a notice shown is taken back.
    void OnBoardChanged();
    // A level other than the one before was loaded (a key naming its number, both stages alike): its
    // first dead end is reported again.
    void OnLevelLoaded(const std::string& levelKey);
    // The last nut of a move has landed: search the board's model as it now stands, unless a stick
    // is still moving (that move's own end searches), a nut is still hidden (the player cannot know
    // what the search would know) or the board is not `playable` (won, or being rebuilt).
    void OnBoardSettled(const levels::LevelBoard& board, bool playable);
    // One slice of the running search; shows the notice once the search proves no win exists.
    void Tick();

    // A frame's share in milliseconds; kSliceMs unless a test asks for thinner slices.
    double sliceMs = kSliceMs;

    bool Searching() const { return searching_; }
    // Positions the running search has expanded so far (0 when none runs).
    uint64_t StatesExplored() const;
    bool Shown() const { return bShown_; }
    // The longest slice so far, in milliseconds (the benchmark and the log read it).
    double LongestSliceMs() const { return longestSliceMs_; }

private:
    void SetShown(bool on);

    std::unique_ptr<levels::SlicedSearch> search_;  // kept between searches for its memory
    bool searching_ = false;
    bool bShown_ = false;
    bool bReported_ = false;
    std::string levelKey_;
    double longestSliceMs_ = 0.0;
};
