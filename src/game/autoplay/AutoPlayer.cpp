// The game playing itself through the same taps and clicks a player makes.
#include "game/autoplay/AutoPlayer.h"

#include <cstdio>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/BoxCollider.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/services/LocalAdService.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "game/playerdata/NormalDataHandler.h"
#include "game/puzzle/LevelPlayMgr.h"
#include "game/puzzle/NutBev.h"
#include "game/puzzle/StickBev.h"
#include "game/ui/UIMgr.h"
#include "levels/LevelSolver.h"

namespace {

constexpr const char* kStart = "UIRoot/UIMain/Panel/btnTapToStart";
constexpr const char* kNextLevel = "UIRoot/UILevelComplete/PopupWin/btnNextLevel";
constexpr const char* kChestPopup = "UIRoot/UILevelComplete/PopupRewardChest";
constexpr const char* kClaimChest = "UIRoot/UILevelComplete/PopupRewardChest/Panel/btnClaimChest";
constexpr const char* kThemePopup = "UIRoot/UILevelComplete/PopupRewardTheme";
constexpr const char* kUseTheme = "UIRoot/UILevelComplete/PopupRewardTheme/Panel/btnClaimTheme";
constexpr const char* kLaterTheme = "UIRoot/UILevelComplete/PopupRewardTheme/Panel/btnLaterTheme";
constexpr const char* kPlaySpecial = "UIRoot/UISpecialLevelTip/Panel/btnPlay";
constexpr const char* kSkipSpecial = "UIRoot/UISpecialLevelTip/Panel/btnSkip";

// A player glances before tapping: screens get this long to settle after each click.
constexpr double kClickPause = 0.3;
// How long a popup is looked at before it is answered (its opening animation has played).
constexpr double kPopupLook = 2.5;
// Frames the nuts must stand still before the next tap, and how long a tap may take to register.
constexpr int kRestFrames = 2;
constexpr double kTapPatience = 3.0;

bool Shown(engine::Runtime& rt, const char* path) { return rt.Find(path) != nullptr; }

}  // namespace

std::string AutoPlayer::LevelResult::Line() const {
    char buf[200];
    const std::string parText = par > 0 ? " (par " + std::to_string(par) + ")" : "";
    std::snprintf(buf, sizeof buf, "%s %d%s: won in %d moves%s, %.1f s game time, %d gems", special ? "special" : "level",
                  id, hard ? " hard" : "", moves, parText.c_str(), gameSeconds, gems);
    return buf;
}

AutoPlayer::AutoPlayer(engine::Runtime& rt, AutoPlayOptions options) : rt_(rt), options_(std::move(options)) {
    sink_ = engine::Log::AddSink([this](const engine::LogEntry& e) {
        if (e.level == engine::LogLevel::Error) ++errorLines_;
    });
    hook_ = rt_.AddHook(engine::FramePhase::LateUpdate, [this] { Tick(); });
    now_ = rt_.time().GameTime();
    levelStart_ = now_;
    if (options_.levels <= 0) Finish();
}

AutoPlayer::~AutoPlayer() {
    rt_.RemoveHook(hook_);
    engine::Log::RemoveSink(sink_);
}

int AutoPlayer::ExitCode() const {
    if (!done_ || Failed() || errorLines_ > 0 || int(results_.size()) < options_.levels) return 1;
    return 0;
}

void AutoPlayer::Report(const std::string& line) const {
    if (options_.report) options_.report(line);
}

void AutoPlayer::Fail(const std::string& why) {
    if (done_) return;
    failure_ = why;
    Report("autoplay failed: " + why);
    engine::Log::Error("autoplay failed: " + why);
    Finish();
}

void AutoPlayer::Finish() {
    if (done_) return;
    done_ = true;
    char buf[200];
    std::snprintf(buf, sizeof buf, "autoplay: %d of %d levels won, %d error lines, %.1f s game time",
                  int(results_.size()), options_.levels, errorLines_, rt_.time().GameTime());
    Report(buf);
}

std::string AutoPlayer::Where() const {
    std::string where = inLevel_          ? std::string(level_.special ? "special " : "level ") + std::to_string(level_.id)
                        : results_.empty() ? std::string("before the first level")
                                           : "after " + results_.back().Line();
    std::string screens;
    if (UIMgr* ui = UIMgr::Instance())
        for (const char* name : {"UIMain", "UILevelPlaying", "UIGuide", "UIPause", "UILevelComplete",
                                 "UISpecialLevelTip", "UIShop", "UIStore"})
            if (ui->IsShow(name)) screens += std::string(screens.empty() ? "" : ", ") + name;
    return where + " (" + std::to_string(level_.moves) + " moves played; screens open: " +
           (screens.empty() ? "none" : screens) + ")";
}

bool AutoPlayer::Click(const std::string& path) {
    nextActionAt_ = now_ + kClickPause;
    return engine::ClickButton(path);
}

void AutoPlayer::TapStick(LevelPlayMgr* board, int index) {
    StickBev* stick = board->StickAt(index);
    engine::Camera* cam = engine::Camera::Main();
    engine::BoxCollider* box = stick ? stick->HitBox() : nullptr;
    if (!cam || !box) {
        Fail("stick " + std::to_string(index) + " has no hit area to tap on " + Where());
        return;
    }
    // The middle of the stick, or else another point of its hit area: a finger avoids whatever is
    // drawn over the board (a button would take the tap as well).
    const engine::Transform& tf = box->gameObject()->transform();
    const glm::vec2 view(rt_.ScreenWidth(), rt_.ScreenHeight());
    std::string cover;
    for (float across : {0.0f, -0.35f, 0.35f})
        for (float along : {0.0f, 0.1f, -0.1f, 0.2f, -0.2f, 0.3f, -0.3f, 0.4f, -0.4f, 0.48f, -0.48f}) {
            const glm::vec3 local = box->center + glm::vec3(across * box->size.x, along * box->size.y, 0.0f);
            const glm::vec3 p = cam->WorldToScreenPoint(tf.TransformPoint(local));
            const glm::vec2 screen(p.x, p.y);
            if (screen.x < 0.0f || screen.y < 0.0f || screen.x >= view.x || screen.y >= view.y) continue;
            if (engine::Graphic* g = engine::EventSystem::Raycast(screen)) {
                ++coveredTaps_;
                cover = g->gameObject()->Path();
                continue;
            }
            engine::RaycastHit hit;
            if (!engine::Physics::Raycast(cam->ScreenPointToRay(screen), hit) || hit.collider != box) continue;
            rt_.input().QueueTap(screen);
            phaseSince_ = now_;
            return;
        }
    Fail("stick " + std::to_string(index) + " cannot be tapped: covered by " + (cover.empty() ? "another stick" : cover) +
         " on " + Where());
}

void AutoPlayer::Tick() {
    if (done_) return;
    now_ = rt_.time().GameTime();
    LevelPlayMgr* board = LevelPlayMgr::Instance();
    TrackRest(board);

    if (inLevel_ && now_ - levelStart_ > options_.levelTimeLimit) {
        Fail("not won within " + std::to_string(int(options_.levelTimeLimit)) + " s of game time: " + Where());
        return;
    }
    if (!inLevel_ && results_.empty() && now_ - levelStart_ > options_.bootTimeLimit) {
        Fail("no start button within " + std::to_string(int(options_.bootTimeLimit)) + " s of game time: " + Where());
        return;
    }
    // An ad holds the game clock: it is dealt with before any wait measured on that clock.
    if (Shown(rt_, engine::LocalAdService::kOverlayName)) {
        OnAdOverlay();
        return;
    }
    if (now_ < nextActionAt_) return;
    UIMgr* ui = UIMgr::Instance();
    if (!ui) return;
    if (ui->IsShow("UILevelComplete")) {
        // Read while the board still holds the level just won: continuing loads the next one.
        if (!sawComplete_ && board) level_.par = board->levelScore.Par();
        sawComplete_ = true;
        OnLevelComplete();
        return;
    }
    if (sawComplete_) {
        FinishLevel();
        if (done_) return;
    }
    if (ui->IsShow("UISpecialLevelTip")) {
        OnSpecialOffer();
        return;
    }
    if (ui->IsShow("UILevelPlaying")) {
        mainShownSince_ = -1.0;
        if (board) OnBoard(board);
        return;
    }
    if (ui->IsShow("UIMain") && board) OnMainScreen(board);
}

// The nuts stand still when none of them moved since the last frame: animations have landed.
void AutoPlayer::TrackRest(LevelPlayMgr* board) {
    std::vector<float> positions;
    if (board)
        for (const auto& ref : board->listStickBev)
            if (const StickBev* s = ref.Get())
                for (const auto& nutRef : s->listNutBev)
                    if (const NutBev* n = nutRef.Get()) {
                        const glm::vec3 p = n->gameObject()->transform().Position();
                        positions.insert(positions.end(), {p.x, p.y, p.z});
                    }
    restFrames_ = positions == lastNutPositions_ ? restFrames_ + 1 : 0;
    lastNutPositions_ = std::move(positions);
}

void AutoPlayer::OnMainScreen(LevelPlayMgr* board) {
    // The start button once the level behind it has been built.
    if (board->bInitViewing || board->listStickBev.empty() || restFrames_ < kRestFrames) return;
    if (mainShownSince_ < 0.0) mainShownSince_ = now_;
    if (now_ - mainShownSince_ < kClickPause || !Shown(rt_, kStart)) return;
    NormalDataHandler* data = NormalDataHandler::Instance();
    if (!data) return;
    level_ = LevelResult{};
    level_.special = !data->CurrIsNormalLevel;
    level_.id = level_.special ? data->CurrSpecialLevelId() : data->CurrNormalLevelId();
    goldAtStart_ = data->GoldCount();
    levelStart_ = now_;
    inLevel_ = true;
    plan_.clear();
    planStep_ = 0;
    expected_.clear();
    phase_ = MovePhase::Idle;
    mainShownSince_ = -1.0;
    Click(kStart);
}

bool AutoPlayer::Plan(const levels::LevelBoard& board) {
    ++plansMade_;
    levels::SolveResult result = levels::SolveAny(board);
    // The search's positions are freed by now; hand the pages back so that the autoplay's own peak
    // does not read as the game's memory.
    engine::Platform::TrimMemory();
    if (!result.Solvable()) {
        Fail(std::string("the solver finds no way to win (") + levels::ToString(result.status) +
             (result.reason.empty() ? "" : ": " + result.reason) + ") on " + Where() + "\n" + board.ToString());
        return false;
    }
    plan_ = std::move(result.moves);
    planStep_ = 0;
    return true;
}

void AutoPlayer::OnBoard(LevelPlayMgr* board) {
    if (!inLevel_) {
        // A level already under way when play began (a screen opened behind our back): take it up.
        NormalDataHandler* data = NormalDataHandler::Instance();
        level_ = LevelResult{};
        level_.special = data && !data->CurrIsNormalLevel;
        level_.id = data ? (level_.special ? data->CurrSpecialLevelId() : data->CurrNormalLevelId()) : 0;
        goldAtStart_ = data ? data->GoldCount() : 0;
        levelStart_ = now_;
        inLevel_ = true;
    }
    if (phase_ == MovePhase::Placing && board->nutMoveRecords.size() > recordsBefore_ && planStep_ < plan_.size()) {
        // The board took the move (a winning one sets the board to viewing at once).
        ++level_.moves;
        // What the plan says the board looks like after it; anything else on screen is planned anew.
        planned_.Apply(plan_[planStep_].from, plan_[planStep_].to);
        expected_ = planned_.ToString();
        ++planStep_;
        phase_ = MovePhase::Idle;
    }
    if (board->bInitViewing || board->bWaitPlay || board->bPause || board->listStickBev.empty()) {
        // A win, a stage being built or a paused board: whatever plan there was is over.
        if (board->bInitViewing) {
            plan_.clear();
            expected_.clear();
            phase_ = MovePhase::Idle;
        }
        return;
    }
    if (NormalDataHandler* data = NormalDataHandler::Instance(); data && data->CurrIsNormalLevel)
        level_.hard = level_.hard || data->CurrNormalLevelIsHard;
    // A move's last nut may rest a frame or two before the move has ended and finished its target.
    if (!board->Board().Settled() || restFrames_ < kRestFrames) return;

    switch (phase_) {
        case MovePhase::Idle: {
            if (board->currSelectStickIndex != -1) {
                // A nut left lifted (a tap that was not ours): put it back first.
                TapStick(board, board->currSelectStickIndex);
                phase_ = MovePhase::Placing;
                recordsBefore_ = board->nutMoveRecords.size();
                return;
            }
            // The plan is made on the board's model; sticks that show something else are logged.
            board->ViewMatchesBoard();
            const levels::LevelBoard& now = board->Board();
            if (now.IsWon()) return;  // the last move's win is on its way
            const std::string seen = now.ToString();
            // A lost or refused tap clears the expectation; a move taken that left another board
            // than the one it makes in the plan is a fault of the rules.
            if (planStep_ < plan_.size() && !expected_.empty() && seen != expected_)
                engine::Log::Error("autoplay: the board is not what move " + std::to_string(planStep_) +
                                   " of the plan makes of it on " + Where() + "\nexpected:\n" + expected_ +
                                   "board:\n" + seen);
            if ((planStep_ >= plan_.size() || seen != expected_) && !Plan(now)) return;
            planned_ = now;
            TapStick(board, plan_[planStep_].from);
            phase_ = MovePhase::Lifting;
            return;
        }
        case MovePhase::Lifting:
            if (board->currSelectStickIndex == plan_[planStep_].from) {
                recordsBefore_ = board->nutMoveRecords.size();
                TapStick(board, plan_[planStep_].to);
                phase_ = MovePhase::Placing;
            } else if (now_ - phaseSince_ > kTapPatience) {
                phase_ = MovePhase::Idle;  // the tap was lost; look again
                expected_.clear();
            }
            return;
        case MovePhase::Placing:
            if (board->currSelectStickIndex != -1 && now_ - phaseSince_ <= kTapPatience) return;
            // Refused or lost: look at the board again.
            expected_.clear();
            phase_ = MovePhase::Idle;
            return;
    }
}

void AutoPlayer::OnLevelComplete() {
    if (Shown(rt_, kChestPopup)) {
        if (popupSince_ < 0.0) popupSince_ = now_;
        // The free claim; the ad that would double it is never watched.
        if (now_ - popupSince_ >= kPopupLook && Shown(rt_, kClaimChest)) {
            Click(kClaimChest);
            popupSince_ = -1.0;
            nextActionAt_ = now_ + 1.0;
        }
        return;
    }
    if (Shown(rt_, kThemePopup)) {
        if (popupSince_ < 0.0) popupSince_ = now_;
        if (now_ - popupSince_ >= kPopupLook) {
            const char* answer = themesSeen_ % 2 == 0 ? kLaterTheme : kUseTheme;
            if (Shown(rt_, answer)) {
                ++themesSeen_;
                Click(answer);
                popupSince_ = -1.0;
                nextActionAt_ = now_ + 1.0;
            }
        }
        return;
    }
    popupSince_ = -1.0;
    // Next is refused while the rewards are still being counted; a player taps again.
    if (Shown(rt_, kNextLevel)) {
        Click(kNextLevel);
        nextActionAt_ = now_ + 0.5;
    }
}

void AutoPlayer::OnSpecialOffer() {
    if (popupSince_ < 0.0) popupSince_ = now_;
    if (now_ - popupSince_ < kPopupLook) return;
    const char* answer = offersSeen_ % 2 == 0 ? kPlaySpecial : kSkipSpecial;
    if (!Shown(rt_, answer)) return;
    ++offersSeen_;
    popupSince_ = -1.0;
    Click(answer);
}

void AutoPlayer::OnAdOverlay() {
    // The autoplay never asks for a rewarded ad; anything shown anyway is sat through and closed.
    const std::string close = std::string(engine::LocalAdService::kOverlayName) + "/btnClose";
    if (rt_.Find(close)) {
        ++adsSeen_;
        Click(close);
    }
}

void AutoPlayer::FinishLevel() {
    sawComplete_ = false;
    if (!inLevel_) return;
    inLevel_ = false;
    if (NormalDataHandler* data = NormalDataHandler::Instance()) level_.gems = data->GoldCount() - goldAtStart_;
    level_.gameSeconds = now_ - levelStart_;
    results_.push_back(level_);
    Report(level_.Line());
    levelStart_ = now_;
    if (int(results_.size()) >= options_.levels) Finish();
}
