// The daily puzzle played from the main screen: the board of the date, the pay of its first win and
// none for a replay, the result to share, the streak over days, and the level the player was on.
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "LevelPlayingTest.h"
#include "engine/platform/Clipboard.h"
#include "game/playerdata/Base64.h"
#include "game/puzzle/DailyPuzzle.h"
#include "game/screens/UIMain.h"
#include "game/screens/UILevelComplete.h"
#include "levels/LevelDaily.h"

namespace {

using namespace playing;

constexpr const char* kMain = "UIRoot/UIMain/Panel/";
constexpr const char* kComplete = "UIRoot/UILevelComplete/PopupWin/";

// The date the daily puzzle is of for one test, back to the clock's afterwards.
class DailyDay {
public:
    explicit DailyDay(const levels::DailyDate& date) { DailyPuzzle::SetToday(date); }
    ~DailyDay() { DailyPuzzle::SetToday(std::nullopt); }
    void Set(const levels::DailyDate& date) { DailyPuzzle::SetToday(date); }
};

std::vector<uint32_t> CodePoints(const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        uint32_t cp = n == 1 ? c : c & (0xFF >> (n + 1));
        for (size_t k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += n;
    }
    return out;
}

bool On(GameHarness& game, const std::string& path) {
    engine::GameObject* g = game.rt().Find(path);
    return g && g->ActiveInHierarchy();
}

std::string Label(GameHarness& game, const std::string& path) {
    engine::GameObject* g = game.rt().Find(path);
    engine::Text* t = g ? g->GetComponent<engine::Text>() : nullptr;
    return t ? t->text : "<none>";
}

bool StartDaily(GameHarness& game) {
    if (!game.Click(std::string(kMain) + "btnDaily")) return false;
    return game.StepUntil([] { return UIMgr::Instance()->IsShow("UILevelPlaying") && BoardReady(); }, 10.0);
}

// Plays a fewest-move solution of the board in play and waits for the level-complete screen's
// reward sequence to end.
bool WinInFewest(GameHarness& game) {
    LevelPlayMgr* m = LevelPlayMgr::Instance();
    const levels::SolveResult plan = levels::SolveFewest(levels::LevelBoard::FromLevel(m->levelData, m->levelHeight));
    if (plan.status != levels::SolveStatus::Optimal) return ADD_FAILURE() << "no proven plan", false;
    for (const levels::Move& mv : plan.moves) Move(game, mv.from, mv.to);
    if (!game.StepUntil([] { return UIMgr::Instance()->IsShow("UILevelComplete"); }, 10.0)) return false;
    return game.StepUntil([&] {
        UILevelComplete* c = UIMgr::Instance()->FindUI<UILevelComplete>();
        if (!c) return false;
        // A chest that fills on the way is taken for free.
        if (On(game, "UIRoot/UILevelComplete/PopupRewardChest/Panel/btnClaimChest"))
            game.Click("UIRoot/UILevelComplete/PopupRewardChest/Panel/btnClaimChest");
        if (On(game, "UIRoot/UILevelComplete/PopupRewardTheme/Panel/btnLaterTheme"))
            game.Click("UIRoot/UILevelComplete/PopupRewardTheme/Panel/btnLaterTheme");
        return !c->animing;
    }, 20.0);
}

bool Continue(GameHarness& game) {
    if (!game.Click(std::string(kComplete) + "btnNextLevel")) return false;
    return game.StepUntil([] { return UIMgr::Instance()->IsShow("UIMain"); }, 5.0);
}

std::vector<std::string> GoldenLines() {
    std::ifstream in(testsupport::SourceDir() / "tests/tools/levels/data/daily-2026-03-01.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace

// The board the main screen's button deals is, line for line, the one `spindle-levels daily`
// prints for that date (the committed file the level command's test checks as well).
TEST(Daily, TheButtonPlaysTheBoardTheLevelCommandPrintsForTheDate) {
    DailyDay day({2026, 3, 1});
    Booted game({.level = 7});
    const std::vector<std::string> golden = GoldenLines();
    ASSERT_EQ(golden.size(), 2u);
    ASSERT_TRUE(On(*game, std::string(kMain) + "btnDaily"));
    EXPECT_FALSE(On(*game, std::string(kMain) + "btnDaily/Streak"));
    EXPECT_FALSE(On(*game, std::string(kMain) + "btnDaily/Done"));
    ASSERT_TRUE(StartDaily(*game));

    LevelPlayMgr* m = LevelPlayMgr::Instance();
    levels::DailyLevel shown;
    shown.level = m->levelData;
    EXPECT_EQ(levels::DailyLevelLine(shown), golden[0]);
    EXPECT_EQ("par " + std::to_string(m->levelScore.StagePar()), golden[1]);
    EXPECT_EQ(Label(*game, std::string(kScreen) + "tLevel"), "DAILY");
    EXPECT_FALSE(On(*game, std::string(kScreen) + "btnSkip")) << "a skip would win the day unplayed";
    EXPECT_TRUE(On(*game, std::string(kScreen) + "btnRollBack"));
    EXPECT_EQ(NormalDataHandler::Instance()->CurrNormalLevelId(), 7);
}

TEST(Daily, AFirstWinPaysAndCountsTheDayAReplayPaysNothingAndAMissedDayEndsTheStreak) {
    DailyDay day({2026, 3, 2});  // a Monday: the week's smallest board
    Booted game({.level = 7, .gold = 100});
    NormalDataHandler& data = *NormalDataHandler::Instance();
    engine::Clipboard::Current().SetText("");

    ASSERT_TRUE(StartDaily(*game));
    const int32_t par = LevelPlayMgr::Instance()->levelScore.StagePar();
    ASSERT_GT(par, 0);
    const int sticks = LevelPlayMgr::Instance()->Board().StickCount();
    ASSERT_TRUE(WinInFewest(*game));
    // No-break spaces keep the parenthesis whole on one line of the screen.
    const std::string line = "Daily 2026-03-02: " + std::to_string(par) + " moves (best\u00A0possible\u00A0" +
                             std::to_string(par) + ")";
    EXPECT_EQ(Label(*game, std::string(kComplete) + "tMoves"), line);
    const engine::Text* moves = game->rt().Find(std::string(kComplete) + "tMoves")->GetComponent<engine::Text>();
    for (const std::string& shown : moves->WrappedLines())
        EXPECT_EQ(std::count(shown.begin(), shown.end(), '('), std::count(shown.begin(), shown.end(), ')'))
            << "the parenthesis is broken at \"" << shown << "\"";
    // Paid as a special level is: 10 gems, a chest fragment and, past level 4, a theme fragment;
    // no level number moves.
    EXPECT_EQ(data.GoldCount(), 110);
    EXPECT_EQ(data.CurrChestFragCount(), 1);
    EXPECT_EQ(data.CurrThemeFragCount(), 1);
    EXPECT_TRUE(On(*game, std::string(kComplete) + "Reward")) << "the +10 paid";
    EXPECT_EQ(Label(*game, std::string(kComplete) + "Reward/Amount"), "+10");
    EXPECT_EQ(data.CurrNormalLevelId(), 7);
    EXPECT_EQ(data.CurrSpecialLevelId(), 1);
    game->Frames(1);
    const Msg::PlayerData saved = [&] {
        Msg::PlayerData p;
        std::string bytes;
        auto text = game->rt().Store().Get("playerData");
        if (text && Base64::Decode(*text, bytes)) p.ParseFromString(bytes);
        return p;
    }();
    EXPECT_EQ(saved.daily().streak(), 1) << "the win is saved at once";
    EXPECT_EQ(saved.daily().lastwonday(), levels::DailyDayNumber({2026, 3, 2}));

    // The line and one square per stick, by the colour it was won with.
    ASSERT_TRUE(On(*game, std::string(kComplete) + "btnCopyDaily"));
    ASSERT_TRUE(game->Click(std::string(kComplete) + "btnCopyDaily"));
    const std::string copied = engine::Clipboard::Current().GetText();
    ASSERT_EQ(copied.rfind(line + "\n", 0), 0u) << copied;
    EXPECT_EQ(copied.substr(line.size() + 1), DailyPuzzle::Squares(LevelPlayMgr::Instance()->Board()));
    const std::string squares = copied.substr(line.size() + 1);
    const std::vector<uint32_t> symbols = CodePoints(squares);
    ASSERT_EQ(symbols.size(), size_t(sticks)) << "one symbol per stick";
    std::map<int32_t, std::set<uint32_t>> byColour;  // 0: empty
    for (int i = 0; i < sticks; ++i) {
        const auto& nuts = LevelPlayMgr::Instance()->Board().Stick(i).nuts;
        byColour[nuts.empty() ? 0 : nuts.back().color].insert(symbols[size_t(i)]);
    }
    std::set<uint32_t> used;
    for (const auto& [colour, each] : byColour) {
        EXPECT_EQ(each.size(), 1u) << "colour " << colour << " has one symbol";
        EXPECT_TRUE(used.insert(*each.begin()).second) << "colour " << colour << " shares its symbol";
    }
    EXPECT_EQ(Label(*game, std::string(kComplete) + "btnCopyDaily/Label"), "Copied");

    // Back on the main screen with the level the player was on, the day marked won.
    ASSERT_TRUE(Continue(*game));
    EXPECT_FALSE(LevelPlayMgr::Instance()->dailyDate.has_value());
    EXPECT_TRUE(NormalDataHandler::Instance()->CurrIsNormalLevel);
    EXPECT_TRUE(On(*game, std::string(kMain) + "btnDaily/Done"));
    EXPECT_EQ(Label(*game, std::string(kMain) + "btnDaily/Streak/tDailyStreak"), "1");

    // The same day again: the score and the result, but no gems, fragments or ad offer.
    ASSERT_TRUE(StartDaily(*game));
    ASSERT_TRUE(WinInFewest(*game));
    EXPECT_EQ(data.GoldCount(), 110);
    EXPECT_EQ(data.CurrChestFragCount(), 1);
    EXPECT_EQ(data.CurrThemeFragCount(), 1);
    EXPECT_FALSE(On(*game, std::string(kComplete) + "btnWatchAds"));
    EXPECT_FALSE(On(*game, std::string(kComplete) + "Reward")) << "no gem line for gems not paid";
    EXPECT_EQ(Label(*game, std::string(kComplete) + "tMoves"), line);
    ASSERT_TRUE(Continue(*game));

    // The next day extends the run; it stands through a day not yet played and is gone once one
    // is missed.
    day.Set({2026, 3, 3});
    ASSERT_TRUE(game->Click(std::string(kMain) + "btnDaily"));
    ASSERT_TRUE(game->StepUntil(BoardReady, 10.0));
    ASSERT_TRUE(WinInFewest(*game));
    EXPECT_EQ(data.GoldCount(), 120);
    ASSERT_TRUE(Continue(*game));
    EXPECT_EQ(Label(*game, std::string(kMain) + "btnDaily/Streak/tDailyStreak"), "2");
    auto reopenMain = [&] {
        UIMgr::Instance()->CloseUI<UIMain>(true);
        UIMgr::Instance()->OpenUI("UIMain", nullptr);
        game->Frames(3);
    };
    day.Set({2026, 3, 4});
    reopenMain();
    EXPECT_TRUE(On(*game, std::string(kMain) + "btnDaily/Streak"));
    EXPECT_FALSE(On(*game, std::string(kMain) + "btnDaily/Done"));
    day.Set({2026, 3, 5});
    reopenMain();
    EXPECT_FALSE(On(*game, std::string(kMain) + "btnDaily/Streak"));
    EXPECT_EQ(DailyPuzzle::Streak(), 0);
}

// Left from the pause screen, the daily gives the board back to the level the player was on, and
// neither pays nor counts the day.
TEST(Daily, LeavingItFromThePauseScreenGoesBackToTheLevelUnpaid) {
    DailyDay day({2026, 3, 2});
    Booted game({.level = 7, .gold = 100});
    ASSERT_TRUE(StartDaily(*game));
    Move(*game, LevelPlayMgr::Instance()->Board().LegalMoves().front().from,
         LevelPlayMgr::Instance()->Board().LegalMoves().front().to);
    ASSERT_TRUE(ClickOn(*game, "btnPause"));
    ASSERT_TRUE(game->Click("UIRoot/UIPause/Panel/btnRetry"));
    ASSERT_TRUE(UIMgr::Instance()->IsShow("UIMain"));
    ASSERT_TRUE(game->StepUntil([] { return !LevelPlayMgr::Instance()->bInitViewing; }, 10.0));
    EXPECT_FALSE(LevelPlayMgr::Instance()->dailyDate.has_value());
    EXPECT_TRUE(NormalDataHandler::Instance()->CurrIsNormalLevel);
    EXPECT_EQ(LevelPlayMgr::Instance()->levelData.no(), 7) << "level 7's file";
    EXPECT_EQ(NormalDataHandler::Instance()->GoldCount(), 100);
    EXPECT_FALSE(DailyPuzzle::WonToday());
    EXPECT_FALSE(On(*game, std::string(kMain) + "btnDaily/Done"));
}

TEST(Daily, EveryNutColourAndTheEmptyStickShareAsASymbolOfTheirOwn) {
    std::vector<std::vector<int32_t>> sticks;
    for (int32_t c = 1; c <= 12; ++c) sticks.push_back({c});
    sticks.push_back({});
    const std::vector<uint32_t> symbols = CodePoints(DailyPuzzle::Squares(levels::LevelBoard(4, sticks, false)));
    ASSERT_EQ(symbols.size(), 13u) << "one symbol per stick";
    EXPECT_EQ(std::set<uint32_t>(symbols.begin(), symbols.end()).size(), 13u) << "no two share a symbol";
    // The geometric shapes' block draws at a letter's size beside the emoji squares.
    for (uint32_t cp : symbols) EXPECT_FALSE(cp >= 0x25A0 && cp <= 0x25FF) << std::hex << cp;
}
