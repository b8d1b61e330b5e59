// The dead-end search: started when a move lands, sliced across frames, dropped when the board moves.
#include "game/puzzle/DeadEndWatch.h"

#include <algorithm>
#include <vector>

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
    SetShown(false);
}

void DeadEndWatch::OnLevelLoaded(const std::string& levelKey) {
    OnBoardChanged();
    if (levelKey != levelKey_) bReported_ = false;
    levelKey_ = levelKey;
}

void DeadEndWatch::OnBoardSettled(const levels::LevelBoard& board, bool playable) {
    searching_ = false;
    if (!playable || board.AnyMoving() || board.AnyHidden()) return;
    // One search object for the whole game: its tables are sized for the budget once, not per move.
    if (search_) {
        search_->Restart(board);
    } else {
        levels::SolveOptions options;
        options.maxStates = kMaxStates;
        search_ = std::make_unique<levels::SlicedSearch>(board, options);
    }
    searching_ = true;
}

void DeadEndWatch::Tick() {
    if (!searching_) return;
    engine::Stopwatch watch;
    search_->Run([this, &watch] { return watch.ElapsedMs() >= sliceMs; });
    longestSliceMs_ = std::max(longestSliceMs_, watch.ElapsedMs());
    if (!search_->Done()) return;
    // Only a proof speaks: a win found, a spent budget or a board the search cannot take say nothing.
    const bool deadEnd = search_->Status() == levels::SolveStatus::Unsolvable;
    searching_ = false;
    // A search that grew large gives its memory back rather than keep it for the rest of the game.
    if (search_->StatesStored() > kKeptStates) search_.reset();
    SetShown(deadEnd);
    if (deadEnd && !bReported_) {
        bReported_ = true;
        if (engine::AnalyticsService* a = engine::AnalyticsService::Current())
            a->AddDesignEvent(kDesignEvent, float(NormalDataHandler::Instance->CurrNormalLevelId()));
    }
}

uint64_t DeadEndWatch::StatesExplored() const { return searching_ ? search_->StatesExplored() : 0; }

void DeadEndWatch::SetShown(bool on) {
    if (bShown_ == on) return;
    bShown_ = on;
    GpEvtSystem::PostEvent<LevelPlayMgr::LevelDeadEndEvent>(GpEventMgr::Instance(),
                                                              LevelPlayMgr::LevelDeadEndEvent::Create(on));
}
