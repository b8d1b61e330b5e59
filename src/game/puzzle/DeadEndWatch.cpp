// The board's search: started when a move lands (or a level is built), sliced across frames,
// dropped when the board moves; its answer serves the dead-end notice and the hint.
#include "game/puzzle/DeadEndWatch.h"

#include <algorithm>
#include <optional>

#include "engine/core/Runtime.h"
#include "engine/services/AnalyticsService.h"
#include "engine/time/Stopwatch.h"
#include "game/framework/EventArgsPool.h"
#include "game/framework/GpEventMgr.h"
#include "game/framework/GpEvtSystem.h"
#include "game/playerdata/NormalDataHandler.h"
#include "game/puzzle/LevelPlayMgr.h"
#include "levels/LevelSolver.h"

DeadEndWatch::DeadEndWatch() = default;
DeadEndWatch::~DeadEndWatch() = default;

void DeadEndWatch::OnBoardChanged() {
    searching_ = false;
    result_ = Result::None;
    hintState_ = HintState::None;
    SetShown(false);
}

void DeadEndWatch::OnLevelLoaded(const std::string& levelKey) {
    OnBoardChanged();
    if (levelKey != levelKey_) bReported_ = false;
    levelKey_ = levelKey;
}

void DeadEndWatch::OnLevelBuilding(const levels::LevelBoard& board) { StartSearch(board); }

void DeadEndWatch::OnBoardSettled(const levels::LevelBoard& board, bool playable) {
    searching_ = false;
    if (!playable || board.AnyMoving()) return;
    StartSearch(board);
}

void DeadEndWatch::StartSearch(const levels::LevelBoard& board) {
    // One search object for the whole game: its tables are sized for the budget once, not per move.
    // It looks for the fewest moves, not just any win: the hint needs them, and a lost board is
    // proven by searching every position either way.
    if (search_ && searchBudget_ != maxStates) search_.reset();
    if (search_) {
        search_->Restart(board, levels::SearchGoal::Fewest);
    } else {
        levels::SolveOptions options;
        options.maxStates = maxStates;
        search_ = std::make_unique<levels::SlicedSearch>(board, options, levels::SearchGoal::Fewest);
        searchBudget_ = maxStates;
    }
    boardHidden_ = board.AnyHidden();
    result_ = Result::None;
    searching_ = true;
}

void DeadEndWatch::RequestHint() {
    if (hintState_ == HintState::Searching || hintState_ == HintState::Ready) return;
    hintState_ = HintState::Searching;
    // A board still landing a move is searched when it settles (OnBoardSettled).
    if (result_ != Result::None) AnswerHint();
}

void DeadEndWatch::AnswerHint() {
    if (hintState_ != HintState::Searching) return;
    hintState_ = result_ == Result::Win    ? HintState::Ready
                 : result_ == Result::Lost ? HintState::DeadEnd
                                           : HintState::NotFound;
}

void DeadEndWatch::Tick() {
    if (!searching_) return;
    engine::Stopwatch watch;
    search_->Run([this, &watch] { return watch.ElapsedMs() >= sliceMs; });
    // The answer is read on the frame the search ends: its first move is one step of the path.
    const bool done = search_->Done();
    std::optional<levels::Move> first;
    if (done) first = search_->FirstMove();
    longestSliceMs_ = std::max(longestSliceMs_, watch.ElapsedMs());
    if (!done) {
        // Its next slice is due on the next frame, though nothing on screen moves meanwhile.
        engine::Runtime::Current().StayAwake();
        return;
    }
    searching_ = false;
    // Only a proof speaks: a spent budget or a board the search cannot take say nothing. A board
    // already won has no next move to hint.
    const levels::SolveStatus status = search_->Status();
    const bool deadEnd = status == levels::SolveStatus::Unsolvable;
    if (status == levels::SolveStatus::Optimal && first) {
        result_ = Result::Win;
        firstMove_ = *first;
        movesToWin_ = search_->SolutionLength();
    } else {
        result_ = deadEnd ? Result::Lost : Result::Unknown;
    }
    AnswerHint();
    // A search that grew large gives its memory back rather than keep it for the rest of the game.
    if (search_->StatesStored() > kKeptStates) search_.reset();
    if (boardHidden_) return;
    SetShown(deadEnd);
    if (deadEnd && !bReported_) {
        bReported_ = true;
        if (engine::AnalyticsService* a = engine::AnalyticsService::Current())
            a->AddDesignEvent(kDesignEvent, float(NormalDataHandler::Instance()->CurrNormalLevelId()));
    }
}

uint64_t DeadEndWatch::StatesExplored() const { return searching_ ? search_->StatesExplored() : 0; }

void DeadEndWatch::SetShown(bool on) {
    if (bShown_ == on) return;
    bShown_ = on;
    GpEvtSystem::PostEvent<LevelPlayMgr::LevelDeadEndEvent>(GpEventMgr::Instance(),
                                                              LevelPlayMgr::LevelDeadEndEvent::Create(on));
}
