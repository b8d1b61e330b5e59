// The board's lines for a screen reader.
#include "game/puzzle/BoardAnnouncer.h"

#include "engine/core/Runtime.h"
#include "game/framework/EventArgsPool.h"
#include "game/framework/Game.h"
#include "game/framework/GpEventMgr.h"
#include "game/framework/GpEvtSystem.h"
#include "game/playerdata/NormalDataHandler.h"
#include "game/puzzle/LevelPlayMgr.h"
#include "game/ui/Announcer.h"
#include "game/ui/LocalizedText.h"

namespace {

std::vector<Announcer::Nut> NutsOf(const levels::BoardStick& stick) {
    std::vector<Announcer::Nut> nuts;
    for (const levels::Nut& n : stick.nuts) nuts.push_back({n.color, n.hidden});
    return nuts;
}

// The playing screen's title is the level on the board, as its label shows it.
std::string PlayingTitle() {
    NormalDataHandler* data = NormalDataHandler::Instance();
    LevelPlayMgr* mgr = LevelPlayMgr::Instance();
    if (!data) return {};
    if (data->CurrIsNormalLevel) return LocalizedText::Format("LevelTitle", data->CurrNormalLevelId());
    return LocalizedText::Of(mgr && mgr->dailyDate ? "DailyTitle" : "SpecialTitle");
}

int64_t Frame() { return engine::Runtime::HasCurrent() ? engine::Runtime::Current().time().FrameCount() : -1; }

}  // namespace

void BoardAnnouncer::Watch() {
    BoardAnnouncer& me = Game::Current().Get<BoardAnnouncer>();
    if (me.watching_) return;
    me.watching_ = true;
    me.Subscribe();
    Announcer::SetTitleOf("UILevelPlaying", PlayingTitle);
}

void BoardAnnouncer::Subscribe() {
    // The game keeps this object as long as its bus, so the callbacks may hold it plainly.
    IEventHandle* bus = GpEventMgr::Instance();
    GpEvtSystem::Register<LevelPlayMgr::LevelPopNutEvent>(bus, this, [this](EventArgsBase*) { Remember(); });
    GpEvtSystem::Register<LevelPlayMgr::LevelMoveNutEvent>(bus, this, [this](EventArgsBase*) { OnMove(); });
    GpEvtSystem::Register<LevelPlayMgr::LevelNotContinueEvent>(bus, this, [this](EventArgsBase*) {
        // Said with the move that left the board so, unless that move could not tell; a won board
        // without an empty stick has no move either, and the win says all.
        LevelPlayMgr* mgr = LevelPlayMgr::Instance();
        if (!stuckSaid_ && !(mgr && mgr->BoardWon())) Announcer::Say(LocalizedText::Of("NoMoreMoves"));
        stuckSaid_ = true;
    });
    GpEvtSystem::Register<LevelPlayMgr::LevelDeadEndEvent>(bus, this, [this](EventArgsBase* e) {
        if (static_cast<LevelPlayMgr::LevelDeadEndEvent*>(e)->bDeadEnd) {
            if (!deadEndSaid_) OnDeadEnd();
            return;
        }
        // The notice goes with any change of the board; only an undo, the extra stick or another
        // board can make a lost board winnable, so a plain move keeps it said (see OnMove).
        lostBeforeChange_ = deadEndSaid_;
        changedFrame_ = Frame();
        deadEndSaid_ = false;
    });
    GpEvtSystem::Register<LevelPlayMgr::LevelHintEvent>(bus, this, [this](EventArgsBase* e) {
        auto* hint = static_cast<LevelPlayMgr::LevelHintEvent*>(e);
        LevelPlayMgr* mgr = LevelPlayMgr::Instance();
        if (hint->bShown && mgr && mgr->HintShown()) {
            const levels::Move move = *mgr->HintShown();
            Announcer::Say(LocalizedText::Format("A11yHint", move.from + 1, move.to + 1));
        } else if (hint->bDeadEnd) {
            OnDeadEnd();  // the answer to the hint asked for, even when the notice was said before
        } else {
            Announcer::Say(LocalizedText::Of("HintNone"));
        }
    });
    GpEvtSystem::Register<LevelPlayMgr::LevelWinEvent>(bus, this, [this](EventArgsBase* e) {
        auto* win = static_cast<LevelPlayMgr::LevelWinEvent*>(e);
        OnWin(win->bSkip, win->bFinishLevel);
    });
}

void BoardAnnouncer::Remember() {
    seen_.clear();
    seenRecords_ = 0;
    LevelPlayMgr* mgr = LevelPlayMgr::Instance();
    if (!mgr) return;
    const levels::LevelBoard& board = mgr->Board();
    for (int i = 0; i < board.StickCount(); ++i) seen_.push_back(board.Stick(i).nuts);
    seenRecords_ = board.Records().size();
}

void BoardAnnouncer::OnMove() {
    winningMove_.clear();  // a winning move that never landed (the board was cleared) is not said
    LevelPlayMgr* mgr = LevelPlayMgr::Instance();
    if (!mgr) return;
    const levels::LevelBoard& board = mgr->Board();
    // The move is what changed since the board was last known: one stick lost nuts, one gained
    // as many. Anything else (a board rebuilt unseen) is not told as a move.
    int from = -1, to = -1, lost = 0, gained = 0;
    bool oneMove = true;
    for (int i = 0; i < board.StickCount(); ++i) {
        const int before = i < int(seen_.size()) ? int(seen_[size_t(i)].size()) : 0;
        const int now = int(board.Stick(i).nuts.size());
        if (now == before) continue;
        if (now < before && from < 0) {
            from = i;
            lost = before - now;
        } else if (now > before && to < 0) {
            to = i;
            gained = now - before;
        } else {
            oneMove = false;
        }
    }
    const bool undo = board.Records().size() < seenRecords_;
    const bool seen = oneMove && from >= 0 && to >= 0 && lost == gained;
    const std::vector<levels::Nut> sourceBefore = seen ? seen_[size_t(from)] : std::vector<levels::Nut>();
    Remember();
    if (!seen) return;

    const levels::BoardStick& target = board.Stick(to);
    const levels::BoardStick& source = board.Stick(from);
    const std::string joint = Announcer::Joint();
    std::string line = LocalizedText::Format(undo ? "A11yUndone" : "A11yMoved", gained,
                                             Announcer::ColourName(target.nuts.back().color), from + 1, to + 1);
    if (board.FinishesWhenLanded(to)) line += joint + LocalizedText::Format("A11yStickFinished", to + 1);
    const size_t top = source.nuts.size();
    if (top > 0 && top <= sourceBefore.size() && sourceBefore[top - 1].hidden && !source.nuts[top - 1].hidden)
        line += joint + LocalizedText::Format("A11yRevealed", from + 1, Announcer::ColourName(source.nuts[top - 1].color));
    // A move from a lost board leaves it lost: the notice the search proves again is not said again.
    if (!undo && changedFrame_ == Frame()) deadEndSaid_ = lostBeforeChange_;
    const bool wins = board.WinsWhenLanded(to);
    stuckSaid_ = !wins && !board.CanContinue();
    if (stuckSaid_) line += joint + LocalizedText::Of("NoMoreMoves");
    if (wins)
        winningMove_ = line;
    else
        Announcer::Say(line);
}

void BoardAnnouncer::OnWin(bool bSkip, bool bFinishLevel) {
    LevelPlayMgr* mgr = LevelPlayMgr::Instance();
    std::string line;
    if (bSkip) {
        line = LocalizedText::Of("A11yWonSkipped");
    } else if (!bFinishLevel) {
        line = LocalizedText::Of("A11yStageWon");
    } else if (mgr && mgr->levelScore.HasScore()) {
        line = LocalizedText::Format("A11yWon", mgr->levelScore.Moves(), mgr->levelScore.Par());
    } else {
        line = LocalizedText::Format("A11yWonNoPar", mgr ? mgr->levelScore.Moves() : 0);
    }
    if (!winningMove_.empty()) line = winningMove_ + Announcer::Joint() + line;
    winningMove_.clear();
    Announcer::Say(line);
}

void BoardAnnouncer::OnDeadEnd() {
    deadEndSaid_ = true;
    Announcer::Say(LocalizedText::Of("DeadEnd"));
}

std::string BoardAnnouncer::StickText(int index) {
    LevelPlayMgr* mgr = LevelPlayMgr::Instance();
    if (!mgr || index < 0 || index >= mgr->Board().StickCount()) return {};
    const levels::LevelBoard& board = mgr->Board();
    return Announcer::StickText(index, board.StickCount(), NutsOf(board.Stick(index)), board.Height());
}

void BoardAnnouncer::FocusedStick(int index) { Announcer::Say(StickText(index)); }
