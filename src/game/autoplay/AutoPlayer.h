// Plays the game by itself as a player would: the start button, the solver's moves tapped on the
// sticks, the level-complete screen and its popups, the special-level offer; one line per level.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "levels/LevelBoard.h"

namespace engine {
class Runtime;
}
class LevelPlayMgr;

struct AutoPlayOptions {
    int levels = 10;
    // Game seconds a level may take, from the start button to leaving its level-complete screen.
    double levelTimeLimit = 600.0;
    // Game seconds from boot to the first start button.
    double bootTimeLimit = 60.0;
    // Receives each level's line, the failure if there is one, and the closing summary.
    std::function<void(const std::string&)> report;
};

class AutoPlayer {
public:
    struct LevelResult {
        bool special = false;
        int32_t id = 0;
        bool hard = false;  // finished on its second, harder stage
        int moves = 0;
        int par = 0;  // both stages' par added; 0 when the game knows none
        double gameSeconds = 0.0;
        int32_t gems = 0;
        std::string Line() const;
    };

    // Watches every frame of `rt` from here on, until the levels are played or it fails.
    AutoPlayer(engine::Runtime& rt, AutoPlayOptions options);
    ~AutoPlayer();
    AutoPlayer(const AutoPlayer&) = delete;
    AutoPlayer& operator=(const AutoPlayer&) = delete;

    bool Done() const { return done_; }
    bool Failed() const { return !failure_.empty(); }
    const std::string& Failure() const { return failure_; }
    const std::vector<LevelResult>& Results() const { return results_; }
    int ErrorLines() const { return errorLines_; }
    // Ads that came up during play (the autoplay asks for none).
    int AdsShown() const { return adsSeen_; }
    // Special-level offers and theme popups answered.
    int OffersSeen() const { return offersSeen_; }
    // Stick taps moved off a point that a screen element covered.
    int CoveredTaps() const { return coveredTaps_; }
    // Plans asked of the solver: one per stage while the board does what the plan expects.
    int PlansMade() const { return plansMade_; }
    int ThemesSeen() const { return themesSeen_; }
    // 0 only when every level was won and no error line was logged.
    int ExitCode() const;

private:
    enum class MovePhase { Idle, Lifting, Placing };

    void Tick();
    void TrackRest(LevelPlayMgr* board);
    void OnMainScreen(LevelPlayMgr* board);
    void OnBoard(LevelPlayMgr* board);
    void OnLevelComplete();
    void OnSpecialOffer();
    void OnAdOverlay();
    void FinishLevel();
    void Fail(const std::string& why);
    void Finish();
    bool Click(const std::string& path);
    void TapStick(LevelPlayMgr* board, int index);
    bool Plan(const levels::LevelBoard& board);
    void Report(const std::string& line) const;
    std::string Where() const;

    engine::Runtime& rt_;
    AutoPlayOptions options_;
    int hook_ = 0;
    int sink_ = 0;
    int errorLines_ = 0;
    bool done_ = false;
    std::string failure_;
    std::vector<LevelResult> results_;

    double now_ = 0.0;
    double nextActionAt_ = 0.0;  // a player's pause after a click, so screens can react

    // The level in play.
    bool inLevel_ = false;
    bool sawComplete_ = false;
    LevelResult level_;
    double levelStart_ = 0.0;
    int32_t goldAtStart_ = 0;
    double mainShownSince_ = -1.0;
    double popupSince_ = -1.0;

    // The board: the plan, where it is in it, and the board it expects to see next.
    std::vector<levels::Move> plan_;
    size_t planStep_ = 0;
    levels::LevelBoard planned_;
    std::string expected_;
    MovePhase phase_ = MovePhase::Idle;
    double phaseSince_ = 0.0;
    size_t recordsBefore_ = 0;
    std::vector<float> lastNutPositions_;
    int restFrames_ = 0;

    // Alternating answers.
    int offersSeen_ = 0;
    int themesSeen_ = 0;
    int adsSeen_ = 0;
    int coveredTaps_ = 0;
    int plansMade_ = 0;
};
