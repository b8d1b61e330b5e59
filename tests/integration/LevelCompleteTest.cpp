// The level-complete screen after real wins: the reward sequence and its waits, the chest and theme
// popups, the ad for extra gems, and where continue leads.
#include <functional>

#include "LevelPlayingTest.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiDrawList.h"
#include "game/config/DTTheme.h"
#include "game/playerdata/Base64.h"
#include "game/playerdata/PlayerData.pb.h"
#include "game/puzzle/NutBev.h"
#include "game/screens/UILevelComplete.h"

namespace {

using namespace playing;

// The trailing slash lets the helpers below append a path relative to the screen. It is a plain C
// string, so the path added to it has to be a std::string, which is why some tests wrap it in
// std::string first.
constexpr const char* kComplete = "UIRoot/UILevelComplete/";

// A saved game written by a first boot with the record edited, then booted as a returning player's.
class Prepared {
public:
    // Two boots make the record. The first creates a default one, edits it in memory and quits.
    // Its data is then copied into a directory this object owns, and the second boot reads that
    // copy. The inner scope destroys the first harness before the second starts, as the managers
    // are reached through process-wide instances. The edit runs while the first game is up, so it
    // may read tables such as DTTheme.
    explicit Prepared(const std::function<void(Msg::NormalData&)>& edit) {
        {
            GameHarness first;
            EXPECT_TRUE(first.BootToMainScreen());
            edit(*NormalDataHandler::Instance()->normalData);
            // The edit writes straight into the record, past the handler's own setters, so the
            // change has to be flagged by hand for the save.
            NormalDataHandler::Instance()->SetBDirty(true);
            first.Quit();
            dir_ = GameHarness::FreshDir();
            std::filesystem::copy(first.DataDir(), dir_, std::filesystem::copy_options::recursive);
        }
        game_ = std::make_unique<GameHarness>(dir_);
        EXPECT_TRUE(game_->BootToMainScreen());
    }
    ~Prepared() {
        // The game goes before its directory does. Left to member destruction, it would still be
        // running on the files while they are deleted.
        game_.reset();
        std::filesystem::remove_all(dir_);
    }
    GameHarness& operator*() { return *game_; }
    GameHarness* operator->() { return game_.get(); }
    // Restarts the process on the same saved game.
    void Restart() {
        // The next line constructs the new harness before the assignment destroys the old one, so
        // the old game has to be ended here or two would run on the same directory.
        game_->Quit();
        game_ = std::make_unique<GameHarness>(dir_);
        EXPECT_TRUE(game_->BootToMainScreen());
    }

private:
    std::filesystem::path dir_;
    std::unique_ptr<GameHarness> game_;
};

// Looked up at each call and not kept, so it still refers to the running game's handler after a
// Restart.
NormalDataHandler& Data() { return *NormalDataHandler::Instance(); }
// Null once the screen is gone. The tests use that as the sign that Continue has led on, and the
// waits that can run without the screen check for it first.
UILevelComplete* Complete() { return UIMgr::Instance()->FindUI<UILevelComplete>(); }

// A missing object and one under an inactive parent both read as false, so only a true answer
// proves that the path exists.
bool On(GameHarness& game, const std::string& path) {
    engine::GameObject* g = game.rt().Find(kComplete + path);
    return g && g->ActiveInHierarchy();
}
// The placeholder for a missing label differs from an empty string, so a failed comparison tells a
// wrong path from a label with no text.
std::string Label(GameHarness& game, const std::string& path) {
    engine::GameObject* g = game.rt().Find(kComplete + path);
    engine::Text* t = g ? g->GetComponent<engine::Text>() : nullptr;
    return t ? t->text : "<none>";
}
// A missing image gives -1, which cannot be confused with an empty bar at 0.
float Fill(GameHarness& game, const std::string& path) {
    engine::GameObject* g = game.rt().Find(kComplete + path);
    engine::Image* i = g ? g->GetComponent<engine::Image>() : nullptr;
    return i ? i->FillAmount() : -1.0f;
}
bool Tap(GameHarness& game, const std::string& path) { return game.Click(kComplete + path); }

// From the main screen: every stage of the current level played through taps, up to the
// level-complete screen.
bool WinLevel(GameHarness& game) {
    // The board takes taps once its first stick is built; the planned moves need every stick built.
    auto built = [] {
        // Three things have to hold: the opening view is over, the list has sticks, and every
        // stick exists and stands still. A null entry is a stick not built yet, and an empty list
        // must not pass as a finished board.
        LevelPlayMgr* m = LevelPlayMgr::Instance();
        if (m->bInitViewing || m->listStickBev.empty()) return false;
        for (auto& s : m->listStickBev)
            if (!s || s->bMoving()) return false;
        return true;
    };
    // The comma operator records the failure with its message and then yields false, so the
    // caller's ASSERT_TRUE stops the test as well.
    if (!game.StepUntil(built, 10.0)) return ADD_FAILURE() << "the board was not built", false;
    if (!StartLevel(game)) return ADD_FAILURE() << "the level did not start", false;
    if (!PlayToWin(game)) return ADD_FAILURE() << "the first stage was not won", false;
    // Read only after the first stage is won, as that win is what turns the flag on for a level
    // with a second stage. A level without one goes straight to the complete screen.
    if (NormalDataHandler::Instance()->CurrNormalLevelIsHard) {
        // The second stage builds its own sticks, so both waits are needed again before planned
        // moves can be tapped on it.
        if (!game.StepUntil(BoardReady, 10.0) || !game.StepUntil(built, 10.0))
            return ADD_FAILURE() << "no hard stage", false;
        if (!PlayToWin(game)) return ADD_FAILURE() << "the hard stage was not won", false;
    }
    return game.StepUntil([] { return UIMgr::Instance()->IsShow("UILevelComplete"); }, 10.0);
}

// A screen that is not open counts as not over, so a call made too early waits instead of passing
// at once.
bool SequenceOver(GameHarness& game, double limit = 10.0) {
    return game.StepUntil([] { return Complete() && !Complete()->animing; }, limit);
}

// Lets the sequence run to its end, taking a chest for free and keeping a new theme for later.
bool AnswerPopups(GameHarness& game) {
    const char* answers[] = {"PopupRewardChest/Panel/btnClaimChest", "PopupRewardTheme/Panel/btnLaterTheme"};
    // The popups are polled on each step because they come one after the other, the theme only
    // after the chest has been answered. Whichever button is up gets tapped, and a win with no
    // popup simply runs until animing is false.
    return game.StepUntil([&] {
        if (!Complete()) return false;
        for (const char* a : answers)
            if (On(game, a)) Tap(game, a);
        return !Complete()->animing;
    }, 20.0);
}

// Decodes what was really written to the store, not the handler's record in memory, so it shows
// whether a save took place. With no entry, or one that does not decode, it returns a default
// record whose counts read 0.
Msg::PlayerData Stored(GameHarness& game) {
    Msg::PlayerData saved;
    std::string bytes;
    auto text = game.rt().Store().Get("playerData");
    if (text && Base64::Decode(*text, bytes)) saved.ParseFromString(bytes);
    return saved;
}

const char* kContinue = "PopupWin/btnNextLevel";

TEST(LevelComplete, FirstWinOfAFreshGamePaysTenGemsSavedOnTheNextFrameAndFillsOneChestFragment) {
    GameHarness game;
    ASSERT_TRUE(game.BootToMainScreen());
    ASSERT_TRUE(WinLevel(game));
    // The gems and the next level are in the record as soon as the screen opens, before the bars
    // move. The animation that follows only shows what has been paid.
    EXPECT_EQ(Data().GoldCount(), 10);
    EXPECT_EQ(Data().CurrNormalLevelId(), 2);
    // One frame is all the save gets, so the store has to hold the ten gems right after it.
    game.Frames(1);
    EXPECT_EQ(Stored(game).normaldata().goldcount(), 10);

    // The bars come 0.5 s in; the theme bar not at all while the next level is 2.
    EXPECT_FALSE(On(game, "PopupWin/tfLevelChest"));
    // The clock starts here for the whole sequence: bars at 0.5 s, the count at 1.5 s, the end at
    // 2.5 s. The 0.05 s tolerance absorbs the frame just run and the step size of the waits.
    const double opened = game.rt().time().GameTime();
    ASSERT_TRUE(game.StepUntil([&] { return On(game, "PopupWin/tfLevelChest"); }, 2.0));
    EXPECT_NEAR(game.rt().time().GameTime() - opened, 0.5, 0.05);
    EXPECT_FALSE(On(game, "PopupWin/tfThemeProcess"));
    // The bar first shows the count from before the win and moves to 1/4 a second later, so both
    // texts are checked in turn.
    EXPECT_EQ(Label(game, "PopupWin/tfLevelChest/Bar/tChest"), "0/4");
    EXPECT_FLOAT_EQ(Fill(game, "PopupWin/tfLevelChest/Bar/fillChest"), 0.0f);

    ASSERT_TRUE(game.StepUntil([&] { return Label(game, "PopupWin/tfLevelChest/Bar/tChest") == "1/4"; }, 2.0));
    EXPECT_NEAR(game.rt().time().GameTime() - opened, 1.5, 0.05);
    // One fragment of four: 1 / 4 = 0.25.
    EXPECT_FLOAT_EQ(Fill(game, "PopupWin/tfLevelChest/Bar/fillChest"), 0.25f);
    EXPECT_EQ(Data().CurrChestFragCount(), 1);
    EXPECT_EQ(Data().CurrThemeFragCount(), 0);
    ASSERT_TRUE(SequenceOver(game));
    EXPECT_NEAR(game.rt().time().GameTime() - opened, 2.5, 0.05);
    EXPECT_FALSE(On(game, "PopupRewardChest"));

    ASSERT_TRUE(Tap(game, kContinue));
    EXPECT_FALSE(UIMgr::Instance()->IsShow("UILevelComplete"));
    EXPECT_TRUE(UIMgr::Instance()->IsShow("UIMain"));
    // The next level is already loaded behind the main screen when Continue returns.
    EXPECT_EQ(LevelPlayMgr::Instance()->levelData.no(), 2);
    EXPECT_TRUE(NormalDataHandler::Instance()->CurrIsNormalLevel);
    EXPECT_EQ(Data().GoldCount(), 10) << "paid once";
}

TEST(LevelComplete, FourthFragmentOpensTheChestAndItPaysOnceFreeWithoutThePropOrWithAnAdAndTheProp) {
    enum class Claim { Free, FreeTwice, AdThenFree };
    // Each way of claiming runs on a saved game of its own, as a claimed chest changes the counts
    // the next case would start from.
    for (Claim claim : {Claim::Free, Claim::FreeTwice, Claim::AdThenFree}) {
        SCOPED_TRACE(int(claim));
        Prepared game([](Msg::NormalData& d) {
            // Three fragments are stored, so this win brings the fourth. With currthemefragcount
            // left alone, no theme popup gets in the way.
            d.set_currlevelid(3);
            d.set_currchestfragcount(3);
        });
        // Taken before the win, so the checks below compare with what the record held and do not
        // depend on the default counts.
        const int undo = Data().PropUndoCount(), sticks = Data().PropAddRowCount();
        ASSERT_TRUE(WinLevel(*game));
        const double opened = game->rt().time().GameTime();
        ASSERT_TRUE(game->StepUntil([&] { return On(*game, "PopupRewardChest"); }, 5.0));
        // 0.5 + 0.4 before the bar fills, then 0.6 + 1.0.
        EXPECT_NEAR(game->rt().time().GameTime() - opened, 2.5, 0.05);
        EXPECT_FALSE(On(*game, "PopupWin"));
        // The record has already spent the four fragments while the label still reads 4/4. Screen
        // and record differ on purpose until the popup closes.
        EXPECT_EQ(Data().CurrChestFragCount(), 0);
        EXPECT_EQ(Complete()->tChest->text, "4/4") << "the full bar stays behind the chest popup";
        ASSERT_TRUE(game->StepUntil([&] { return On(*game, "PopupRewardChest/Panel/Contents/tfGem"); }, 3.0));
        // Either prop may come up, so the test notes which one is shown and derives the later
        // expectations from it.
        const bool undoShown = On(*game, "PopupRewardChest/Panel/Contents/tfUndo");
        EXPECT_NE(undoShown, On(*game, "PopupRewardChest/Panel/Contents/tfAddRow")) << "exactly one prop shown";
        EXPECT_EQ(undoShown, Complete()->addPropUndo);
        game->Seconds(0.5);

        bool withProp = false;
        if (claim == Claim::AdThenFree) {
            ASSERT_TRUE(AdReady(*game));
            ASSERT_TRUE(Tap(*game, "PopupRewardChest/Panel/btnGetAllChest"));
            ASSERT_TRUE(WatchAd(*game));
            // Watching the ad adds the prop but does not close the chest. The claim button below
            // still has to be tapped, and that tap must not pay the prop again.
            withProp = true;
            game->Frames(1);
            const Msg::NormalData saved = Stored(*game).normaldata();
            // Adding both kinds together makes the check hold whichever prop was drawn: one more
            // in total than before the win.
            EXPECT_EQ(saved.propundocount() + saved.propaddrowcount(), undo + sticks + 1) << "the prop is saved at once";
        }
        ASSERT_TRUE(Tap(*game, "PopupRewardChest/Panel/btnClaimChest"));
        // The chest shows what the claim gives, while it flies in: the free claim gives no prop.
        ASSERT_TRUE(On(*game, "PopupRewardChest"));
        EXPECT_TRUE(On(*game, "PopupRewardChest/Panel/Contents/tfGem"));
        EXPECT_EQ(On(*game, "PopupRewardChest/Panel/Contents/tfUndo"), withProp && undoShown);
        EXPECT_EQ(On(*game, "PopupRewardChest/Panel/Contents/tfAddRow"), withProp && !undoShown);
        if (claim == Claim::FreeTwice) {
            // This tap lands while the first claim is still flying in. The totals at the end would
            // show 50 gems instead of 30 if it paid a second chest.
            ASSERT_TRUE(Tap(*game, "PopupRewardChest/Panel/btnClaimChest"));
        }
        ASSERT_TRUE(game->StepUntil([&] { return !On(*game, "PopupRewardChest"); }, 3.0));
        EXPECT_TRUE(On(*game, "PopupWin"));
        EXPECT_EQ(Label(*game, "PopupWin/tfLevelChest/Bar/tChest"), "0/4") << "the chest has paid";
        EXPECT_FLOAT_EQ(Fill(*game, "PopupWin/tfLevelChest/Bar/fillChest"), 0.0f);
        ASSERT_TRUE(SequenceOver(*game));
        // Ten for the win and twenty for the chest, the same for all three claims, as the ad adds
        // only a prop.
        EXPECT_EQ(Data().GoldCount(), 10 + 20);
        EXPECT_EQ(Data().PropUndoCount(), undo + (withProp && undoShown ? 1 : 0));
        EXPECT_EQ(Data().PropAddRowCount(), sticks + (withProp && !undoShown ? 1 : 0));
    }
}

// A chest that has opened is in the saved record before it shows its contents: a game closed on it
// (the teardown that SIGTERM runs) starts again with the chest's gems and the chest spent.
TEST(LevelComplete, AChestIsPaidAndSavedAsItOpensSoClosingTheGameOnItKeepsItsGems) {
    for (const bool contentsShown : {false, true}) {
        SCOPED_TRACE(contentsShown ? "closed on the contents" : "closed as it opens");
        Prepared game([](Msg::NormalData& d) {
            d.set_currlevelid(10);
            d.set_goldcount(190);
            d.set_currchestfragcount(3);
        });
        ASSERT_TRUE(WinLevel(*game));
        ASSERT_TRUE(game->StepUntil([&] { return On(*game, "PopupRewardChest"); }, 5.0));
        // The frame after the popup opens is enough for the save, with no button tapped.
        game->Frames(1);
        const Msg::NormalData saved = Stored(*game).normaldata();
        // 190 stored, 10 for the win and 20 for the chest make 220, the same figure expected after
        // the restart.
        EXPECT_EQ(saved.goldcount(), 190 + 10 + 20);
        EXPECT_EQ(saved.currchestfragcount(), 0);
        if (contentsShown) {
            // The claim button comes up only after the contents have landed, so waiting for it
            // puts the restart at the latest moment before an answer.
            ASSERT_TRUE(game->StepUntil([&] { return On(*game, "PopupRewardChest/Panel/btnClaimChest"); }, 5.0));
        }
        // The chest is left unanswered on purpose. Nothing may be paid again or lost when the game
        // starts from this record.
        game.Restart();
        EXPECT_EQ(Data().GoldCount(), 220);
        EXPECT_EQ(Data().CurrChestFragCount(), 0);
        EXPECT_EQ(Data().CurrNormalLevelId(), 11);
    }
}

// A player taps Continue where it stands, ten times a second, from the panel's first frame: the
// first tap ends the count and goes on, or opens the chest the win filled; the chest's buttons, one
// of them where Continue stood, come only once its contents have landed, so none of those taps
// chooses for the player.
TEST(LevelComplete, ATapOnContinueEndsTheCountAtOnceAndNoTapMeantForItClaimsTheChest) {
    for (const bool chest : {false, true}) {
        SCOPED_TRACE(chest ? "the win fills the chest" : "no chest");
        Prepared game([&](Msg::NormalData& d) {
            d.set_currlevelid(3);
            // Three fragments make this win open the chest, while one makes it 2 of 4 and leaves
            // Continue free to go straight on.
            d.set_currchestfragcount(chest ? 3 : 1);
        });
        ASSERT_TRUE(WinLevel(*game));
        // Where Continue stands once the panel has opened: the panel grows from 0.6 of its size.
        auto centre = [&](const std::string& path) {
            return game->rt().Find(kComplete + path)->GetComponent<engine::RectTransform>()->ScreenRect().Center();
        };
        const glm::vec2 panel = centre("PopupWin");
        // Undoes the opening scale to find the button's final place. A button drawn 60 pixels from
        // the panel's centre at scale 0.6 will stand 60 / 0.6 = 100 pixels from it. This holds
        // while the panel grows evenly about its centre.
        const glm::vec2 where =
            panel + (centre(kContinue) - panel) / Complete()->PopupWin->transform().localScale.x;
        const double opened = game->rt().time().GameTime();
        // Asks stop before each tap, so no further tap is queued once the awaited state is seen.
        // Each tap is followed by 0.1 s of play, so the time at which a state is noticed can be up
        // to that much late.
        auto taps = [&](double seconds, const std::function<bool()>& stop) {
            for (double t = 0.0; t < seconds && !stop(); t += 0.1) {
                game->rt().input().QueueTap(where);
                game->Seconds(0.1);
            }
        };
        // Without a chest the first effective tap closes the screen, and Complete() turning null
        // ends the tapping.
        if (!chest) {
            taps(2.0, [] { return !Complete(); });
            EXPECT_TRUE(UIMgr::Instance()->IsShow("UIMain"));
            // Continue is under the tap from 0.2 s, as the panel's 0.3 s opening overshoots.
            EXPECT_LE(game->rt().time().GameTime() - opened, 0.35) << "the first tap on Continue goes on";
            EXPECT_EQ(Data().GoldCount(), 10);
            // The stored 1 plus this win's fragment. Cutting the animation short must not lose the
            // fragment it was about to show.
            EXPECT_EQ(Data().CurrChestFragCount(), 2) << "the count ended, not skipped";
            EXPECT_EQ(LevelPlayMgr::Instance()->levelData.no(), 4);
            continue;
        }
        taps(0.5, [&] { return On(*game, "PopupRewardChest"); });
        ASSERT_TRUE(On(*game, "PopupRewardChest"));
        EXPECT_LE(game->rt().time().GameTime() - opened, 0.35) << "the first tap on Continue opens the chest";
        // The tap jumps the bar to its end state, so the full count is shown even though the usual
        // wait before it was cut off.
        EXPECT_EQ(Complete()->tChest->text, "4/4");
        EXPECT_FLOAT_EQ(Complete()->fillChest->FillAmount(), 1.0f);
        const double chestOpened = game->rt().time().GameTime();
        // Two seconds of taps end before the buttons are due at about 2.23 s, so the whole burst
        // falls on a chest that cannot be claimed yet.
        taps(2.0, [&] { return On(*game, "PopupRewardChest/Panel/btnClaimChest"); });
        // Still unclaimed after all those taps, though the gems are already in the record, as the
        // chest pays when it opens and not when it is claimed.
        EXPECT_FALSE(Complete()->bGetedChest);
        ASSERT_TRUE(game->StepUntil([&] { return On(*game, "PopupRewardChest/Panel/btnClaimChest"); }, 3.0));
        // The chest opened within the tap's tenth of a second.
        EXPECT_NEAR(game->rt().time().GameTime() - chestOpened, 2.234, 0.1) << "once the contents have landed";
        EXPECT_TRUE(On(*game, "PopupRewardChest/Panel/btnGetAllChest"));
        EXPECT_EQ(Data().GoldCount(), 30);
        // Answered, the chest leaves the win panel up: the taps before it asked to leave a panel the
        // player has not seen since.
        ASSERT_TRUE(Tap(*game, "PopupRewardChest/Panel/btnClaimChest"));
        ASSERT_TRUE(SequenceOver(*game));
        // A remembered tap would have closed the panel within this second, so the screen still
        // being up shows that the earlier ones were dropped.
        game->Seconds(1.0);
        ASSERT_TRUE(UIMgr::Instance()->IsShow("UILevelComplete"));
        ASSERT_TRUE(Tap(*game, kContinue));
        EXPECT_TRUE(UIMgr::Instance()->IsShow("UIMain"));
    }
}

// The chest's bursts are drawn by the screen, over the popup they celebrate, where the player
// looks: the chest when it opens, each content when it lands.
TEST(LevelComplete, TheChestsBurstsShowOnTheScreenOverThePopup) {
    Prepared game([](Msg::NormalData& d) {
        d.set_currlevelid(3);
        d.set_currchestfragcount(3);
    });
    ASSERT_TRUE(WinLevel(*game));
    ASSERT_TRUE(game->StepUntil([&] { return On(*game, "PopupRewardChest"); }, 5.0));
    UILevelComplete* screen = Complete();
    const engine::RectTransform* chest = screen->idleOpenChest->gameObject()->GetComponent<engine::RectTransform>();
    const engine::RectTransform* gem = screen->tfGem->GetComponent<engine::RectTransform>();
    struct Burst {
        engine::ParticleSystem* fx;
        const engine::RectTransform* over;
    };
    // The order follows the sequence: the chest bursts as it opens and the gem when it lands
    // later. Each is waited for in turn, since its particles exist only for a while.
    for (const Burst& b : {Burst{screen->Par_F.Get(), chest}, Burst{screen->fxGem.Get(), gem}}) {
        SCOPED_TRACE(b.fx->gameObject()->Name());
        ASSERT_TRUE(game->StepUntil([&] { return !b.fx->Particles().empty(); }, 3.0));
        game->Frames(6);
        // Builds the draw list the screen would be drawn from, so the check covers what reaches
        // the canvas and not just that particles are alive.
        engine::UiDrawList list;
        list.Build(game->rt());
        // The burst: what the screen draws with its texture.
        size_t vertices = 0;
        glm::vec2 sum(0.0f);
        // Batches are matched by texture pointer and their vertices averaged to find the middle of
        // the burst. Anything else drawn with the same texture would be counted in too.
        for (const engine::UiBatch& batch : list.batches)
            if (batch.texture == b.fx->texture.get())
                for (size_t v = batch.first; v < batch.first + batch.count; ++v) {
                    sum += list.vertices[v].position;
                    ++vertices;
                }
        ASSERT_GT(vertices, 0u) << "the burst is not on the screen";
        const glm::vec2 centre = sum / float(vertices);
        const engine::UiRect over = b.over->ScreenRect();
        // The middle of the burst may be off by up to one width of the target, which leaves room
        // for particles that spread unevenly.
        EXPECT_LT(glm::length(centre - over.Center()), over.Size().x) << "the burst is far from what it celebrates";
        EXPECT_TRUE(b.fx->drawnOnCanvas) << "also drawn in the 3D scene behind every screen";
    }
    ASSERT_TRUE(AnswerPopups(*game));
}

TEST(LevelComplete, FifthThemeFragmentUnlocksTheDrawnThemeAfterTheChestAndUseNowOrLaterSurviveARestart) {
    for (bool useNow : {true, false}) {
        SCOPED_TRACE(useNow ? "use now" : "later");
        Prepared game([](Msg::NormalData& d) {
            d.set_currlevelid(4);
            d.set_currchestfragcount(3);
            d.set_currthemefragcount(4);
            // Names the theme the fragments are for, so the test knows which id has to unlock. The
            // assertion below makes sure it is not owned at the start.
            d.set_currthemefragid(3);
        });
        ASSERT_FALSE(Data().CheckBackGroundUnlock(3));
        // The background in use before the win, which the "later" answer has to leave as it is.
        const int32_t before = Data().CurrSelectBackGroundId();
        ASSERT_TRUE(ShowsTheme(before));
        ASSERT_TRUE(WinLevel(*game));
        ASSERT_TRUE(game->StepUntil([&] { return On(*game, "PopupWin/tfThemeProcess"); }, 2.0));
        EXPECT_EQ(Label(*game, "PopupWin/tfThemeProcess/Bar/tTheme"), "4/5");
        ASSERT_TRUE(game->StepUntil([&] { return On(*game, "PopupRewardChest/Panel/btnClaimChest"); }, 5.0));
        EXPECT_FALSE(On(*game, "PopupRewardTheme")) << "the theme waits for the chest";
        game->Seconds(2.0);
        ASSERT_TRUE(Tap(*game, "PopupRewardChest/Panel/btnClaimChest"));
        ASSERT_TRUE(game->StepUntil([&] { return On(*game, "PopupRewardTheme"); }, 3.0));
        EXPECT_EQ(Complete()->tTheme->text, "5/5") << "the full bar stays behind the theme popup";
        // The unlock and the reset of the count come with the popup, before either button is
        // tapped. The answer decides only whether the theme is put on.
        EXPECT_TRUE(Data().CheckBackGroundUnlock(3));
        EXPECT_EQ(Data().CurrThemeFragCount(), 0);
        auto* icon = game->rt().Find(std::string(kComplete) + "PopupRewardTheme/Panel/Frame/iconTheme");
        ASSERT_NE(icon, nullptr);
        EXPECT_NE(icon->GetComponent<engine::Image>()->sprite, nullptr);

        const std::string answer = useNow ? "PopupRewardTheme/Panel/btnClaimTheme" : "PopupRewardTheme/Panel/btnLaterTheme";
        ASSERT_FALSE(On(*game, answer)) << "its buttons come after a beat";
        ASSERT_TRUE(game->StepUntil([&] { return On(*game, answer); }, 1.0));
        ASSERT_TRUE(Tap(*game, answer));
        EXPECT_FALSE(On(*game, "PopupRewardTheme"));
        EXPECT_TRUE(On(*game, "PopupWin"));
        EXPECT_EQ(Label(*game, "PopupWin/tfThemeProcess/Bar/tTheme"), "0/5") << "the theme has paid";
        EXPECT_EQ(Label(*game, "PopupWin/tfLevelChest/Bar/tChest"), "0/4");
        // Both answers keep the theme unlocked. The selected id becomes 3 for "use now" and stays
        // as it was for "later".
        const int32_t chosen = useNow ? 3 : before;
        EXPECT_EQ(Data().CurrSelectBackGroundId(), chosen);
        EXPECT_TRUE(ShowsTheme(chosen)) << "the board's background changes at once, or not at all";
        ASSERT_TRUE(SequenceOver(*game));
        ASSERT_TRUE(Tap(*game, kContinue));
        EXPECT_TRUE(UIMgr::Instance()->IsShow("UIMain"));
        game->Seconds(2.0);

        game.Restart();
        EXPECT_TRUE(Data().CheckBackGroundUnlock(3));
        EXPECT_EQ(Data().CurrSelectBackGroundId(), chosen);
        EXPECT_TRUE(ShowsTheme(chosen));
        EXPECT_EQ(Data().CurrThemeFragCount(), 0);
        EXPECT_EQ(Data().CurrChestFragCount(), 0);
        // Ten for the win and twenty for the chest. The theme pays no gems.
        EXPECT_EQ(Data().GoldCount(), 30);
    }
}

TEST(LevelComplete, FifthThemeFragmentWithEveryThemeOwnedGivesNothingAndBlocksNothing) {
    Prepared game([](Msg::NormalData& d) {
        d.set_currlevelid(4);
        d.set_currthemefragcount(4);
        for (const auto& [id, row] : DTTheme::Instance()->dicThemes)
            if (id != 11) d.add_unlockedbackgroundid(id);
    });
    const size_t owned = Data().GetUnlockedBackGroundId().size();
    ASSERT_EQ(owned, DTTheme::Instance()->dicThemes.size());
    ASSERT_TRUE(WinLevel(*game));
    bool popup = false;
    ASSERT_TRUE(game->StepUntil([&] {
        // Latched on every step, so a popup that showed only for a moment would still be caught
        // after the sequence has ended.
        popup |= On(*game, "PopupRewardTheme");
        return !Complete()->animing;
    }, 10.0));
    EXPECT_FALSE(popup);
    // The fifth fragment still resets the count to 0 when there is nothing left to unlock, so the
    // bar does not stay full.
    EXPECT_EQ(Data().CurrThemeFragCount(), 0);
    EXPECT_EQ(Data().GetUnlockedBackGroundId().size(), owned);
    EXPECT_EQ(Data().CurrSelectBackGroundId(), 11);
    ASSERT_TRUE(Tap(*game, kContinue));
    EXPECT_TRUE(UIMgr::Instance()->IsShow("UIMain"));
}

// Plays the fewest moves from the board as it stands; returns how many.
int PlayFewest(GameHarness& game) {
    LevelPlayMgr* m = LevelPlayMgr::Instance();
    // Solves from the level's data and not from Board(), so the sticks have to stand in their
    // opening layout when this is called. The callers here undo or reverse their extra moves
    // first.
    const levels::SolveResult r = levels::SolveFewest(levels::LevelBoard::FromLevel(m->levelData, m->levelHeight));
    // Only an Optimal result proves that no shorter win exists, and the returned count is used as
    // par.
    EXPECT_EQ(r.status, levels::SolveStatus::Optimal);
    for (const levels::Move& move : r.moves) Move(game, move.from, move.to);
    return int(r.moves.size());
}

// The same wait as in WinLevel but for a level already started, with BoardReady in place of the
// check on the opening view. It has to come before each PlayFewest, as taps on sticks still moving
// would break the plan.
bool StageBuilt(GameHarness& game) {
    return game.StepUntil([] {
        LevelPlayMgr* m = LevelPlayMgr::Instance();
        if (!BoardReady()) return false;
        for (auto& s : m->listStickBev)
            if (!s || s->bMoving()) return false;
        return true;
    }, 10.0);
}

TEST(LevelComplete, MovesAndParAddUpBothStagesWithoutUndoneMovesAndEqualParIsPerfect) {
    Prepared game([](Msg::NormalData& d) {
        d.set_currlevelid(6);
        d.set_propundocount(2);
    });
    ASSERT_TRUE(StartLevel(*game));
    ASSERT_TRUE(StageBuilt(*game));
    // A move taken back does not count.
    const levels::SolveResult any = Plan();
    // Any legal first move will do, as it is taken back at once. If undone moves counted, the
    // total would come out one or two above par.
    Move(*game, any.moves[0].from, any.moves[0].to);
    ASSERT_TRUE(ClickOn(*game, "btnRollBack"));
    game->Seconds(1.0);
    const int first = PlayFewest(*game);
    // levelData now holds the second stage, so the next PlayFewest solves that one and adds its
    // own par.
    ASSERT_TRUE(Data().CurrNormalLevelIsHard);
    ASSERT_TRUE(StageBuilt(*game));
    const int hard = PlayFewest(*game);
    ASSERT_TRUE(game->StepUntil([] { return UIMgr::Instance()->IsShow("UILevelComplete"); }, 10.0));
    EXPECT_TRUE(On(*game, "PopupWin/tMoves"));
    // One sum serves both numbers. Stages won in 9 and 14 moves would have to read "Moves 23 ·
    // Best possible 23".
    const std::string both = std::to_string(first + hard);
    EXPECT_EQ(Label(*game, "PopupWin/tMoves"), "Moves " + both + " · Best possible " + both);
    EXPECT_TRUE(On(*game, "PopupWin/tfPerfect"));
    EXPECT_EQ(Label(*game, "PopupWin/tfPerfect/tPerfect"), "Perfect!");
}

TEST(LevelComplete, ADetourShowsMoreMovesThanParAndNoMark) {
    Prepared game([](Msg::NormalData& d) { d.set_currlevelid(3); });
    ASSERT_TRUE(StartLevel(*game));
    ASSERT_TRUE(StageBuilt(*game));
    LevelPlayMgr* m = LevelPlayMgr::Instance();
    const levels::LevelBoard start = levels::LevelBoard::FromLevel(m->levelData, m->levelHeight);
    // A move and its way back: two moves the board keeps, on an unchanged board.
    levels::Move detour{-1, -1};
    for (const levels::Move& move : start.LegalMoves()) {
        levels::LevelBoard b = start;
        b.Apply(move.from, move.to);
        // A result above 0 means the way back is accepted, but it may carry a different number of
        // nuts than went out. Comparing the text of both boards accepts only a pair that restores
        // the start exactly.
        if (b.Apply(move.to, move.from) > 0 && b.ToString() == start.ToString()) {
            detour = move;
            break;
        }
    }
    ASSERT_GE(detour.from, 0);
    Move(*game, detour.from, detour.to);
    Move(*game, detour.to, detour.from);
    // The board is back at its opening layout, so this plays the real par on top of the two detour
    // moves. A par of 8 would show 10 moves.
    const int par = PlayFewest(*game);
    ASSERT_TRUE(game->StepUntil([] { return UIMgr::Instance()->IsShow("UILevelComplete"); }, 10.0));
    EXPECT_EQ(Label(*game, "PopupWin/tMoves"),
              "Moves " + std::to_string(par + 2) + " · Best possible " + std::to_string(par));
    EXPECT_FALSE(On(*game, "PopupWin/tfPerfect"));
}

TEST(LevelComplete, ASkippedStageLeavesTheLevelWithoutAScore) {
    Prepared game([](Msg::NormalData& d) { d.set_currlevelid(6); });
    ASSERT_TRUE(StartLevel(*game));
    ASSERT_TRUE(AdReady(*game));
    ASSERT_TRUE(ClickOn(*game, "btnSkip"));
    ASSERT_TRUE(WatchAd(*game));
    // The skip ends only the first stage, so the level goes on with its second one.
    ASSERT_TRUE(game->StepUntil([] { return Data().CurrNormalLevelIsHard; }, 5.0));
    ASSERT_TRUE(StageBuilt(*game));
    // The second stage is played perfectly, so nothing but the skipped stage can be the reason for
    // the missing score.
    PlayFewest(*game);
    ASSERT_TRUE(game->StepUntil([] { return UIMgr::Instance()->IsShow("UILevelComplete"); }, 10.0));
    EXPECT_FALSE(On(*game, "PopupWin/tMoves"));
    EXPECT_FALSE(On(*game, "PopupWin/tfPerfect"));
}

TEST(LevelComplete, AdButtonPaysFortyGemsOnceAndIsThenGone) {
    Prepared game([](Msg::NormalData& d) { d.set_currlevelid(3); });
    ASSERT_TRUE(WinLevel(*game));
    ASSERT_TRUE(AdReady(*game));
    ASSERT_TRUE(Tap(*game, "PopupWin/btnWatchAds"));
    ASSERT_TRUE(WatchAd(*game));
    EXPECT_EQ(Data().GoldCount(), 10 + 40);
    auto* button = game->rt().Find(std::string(kComplete) + "PopupWin/btnWatchAds")->GetComponent<engine::Button>();
    EXPECT_FALSE(button->interactable);
    // Another ad is made ready first. Otherwise the lack of an ad, and not the spent button, could
    // be what stops a second payment.
    ASSERT_TRUE(AdReady(*game));
    // The result is ignored, as a tap on a disabled button may well be refused. What counts is
    // that the gems stay at 50 after the wait.
    Tap(*game, "PopupWin/btnWatchAds");
    game->Seconds(3.0);
    EXPECT_EQ(Data().GoldCount(), 50);
}

// Level 16 hides its colours; the offer comes on finishing level 18.
TEST(LevelComplete, AfterAMaskLevelTheOfferComesTwoLevelsLaterAndLeadsToTheSpecialOrTheNextLevel) {
    for (bool play : {true, false}) {
        SCOPED_TRACE(play ? "play" : "skip");
        Prepared game([](Msg::NormalData& d) { d.set_currlevelid(16); });
        for (int level = 16; level <= 18; ++level) {
            SCOPED_TRACE("level " + std::to_string(level));
            ASSERT_TRUE(WinLevel(*game));
            // A win in this run may fill a chest or bring a theme. Continue is tapped only after
            // those popups are answered and the win panel is back.
            ASSERT_TRUE(AnswerPopups(*game));
            ASSERT_TRUE(Tap(*game, kContinue));
            // Set by the win on level 16 as 16 + 2 and unchanged by the two wins after it, so it
            // is checked on every pass.
            EXPECT_EQ(Data().NextSpecialLevelOpenId(), 18);
            EXPECT_EQ(UIMgr::Instance()->IsShow("UISpecialLevelTip"), level == 18);
            // The offer takes the main screen's place after level 18, so exactly one of the two is
            // up after each Continue.
            EXPECT_EQ(UIMgr::Instance()->IsShow("UIMain"), level != 18);
            EXPECT_FALSE(UIMgr::Instance()->IsShow("UILevelComplete"));
        }
        game->Frames(3);
        ASSERT_TRUE(game->Click(play ? "UIRoot/UISpecialLevelTip/Panel/btnPlay" : "UIRoot/UISpecialLevelTip/Panel/btnSkip"));
        ASSERT_TRUE(UIMgr::Instance()->IsShow("UIMain"));
        EXPECT_EQ(Data().CurrIsNormalLevel, !play);
        if (!play) {
            EXPECT_EQ(LevelPlayMgr::Instance()->levelData.no(), 19);
            continue;
        }
        ASSERT_TRUE(StartLevel(*game));
        EXPECT_NE(TextOf(*game, "tLevel").find("SPECIAL"), std::string::npos) << TextOf(*game, "tLevel");
        // A special level completes in one stage and always returns to the normal level.
        ASSERT_TRUE(PlayToWin(*game));
        ASSERT_TRUE(game->StepUntil([] { return UIMgr::Instance()->IsShow("UILevelComplete"); }, 10.0));
        ASSERT_TRUE(AnswerPopups(*game));
        ASSERT_TRUE(Tap(*game, kContinue));
        EXPECT_TRUE(UIMgr::Instance()->IsShow("UIMain"));
        EXPECT_TRUE(Data().CurrIsNormalLevel);
        // The special win does not advance the normal levels: 19 is the same level that skipping
        // the offer leads to.
        EXPECT_EQ(LevelPlayMgr::Instance()->levelData.no(), 19);
        EXPECT_EQ(Data().CurrSpecialLevelId(), 2);
    }
}

// Skin ids count from 1 and the model's children from 0, so skin 2 is Child(1) and an id below 1
// must not be passed. One nut with another skin, or without a model, makes it false, and so does a
// board with no nuts.
bool NutsWear(int32_t skinId) {
    int nuts = 0;
    for (auto& s : LevelPlayMgr::Instance()->listStickBev)
        for (auto& ref : s->listNutBev) {
            NutBev* n = ref.Get();
            if (!n || !n->modelRoot || n->ShownSkin() != n->modelRoot->Child(size_t(skinId - 1))) return false;
            ++nuts;
        }
    return nuts > 0;
}

// A new player from level 1 to 12: three chests and a theme collected, a skin previewed and bought
// in the shop and worn by the nuts, and all of it there again after a restart.
TEST(LevelComplete, NewPlayerPlaysTwelveLevelsCollectsChestsAndAThemeBuysASkinAndKeepsItAll) {
    // An empty edit: the run starts from the untouched default record, yet boots as a returning
    // player with a directory that Restart can reuse.
    Prepared game([](Msg::NormalData&) {});
    int chests = 0, themes = 0;
    for (int level = 1; level <= 12; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        ASSERT_EQ(Data().CurrNormalLevelId(), level);
        ASSERT_TRUE(WinLevel(*game));
        bool chestSeen = false, themeSeen = false;
        ASSERT_TRUE(game->StepUntil([&] {
            // The flags are set before the tap that closes the popup, and each is a bool, so a
            // popup seen over many frames adds just 1 to the totals.
            chestSeen |= On(*game, "PopupRewardChest");
            themeSeen |= On(*game, "PopupRewardTheme");
            if (On(*game, "PopupRewardChest/Panel/btnClaimChest")) Tap(*game, "PopupRewardChest/Panel/btnClaimChest");
            if (On(*game, "PopupRewardTheme/Panel/btnClaimTheme")) Tap(*game, "PopupRewardTheme/Panel/btnClaimTheme");
            return !Complete()->animing;
        }, 30.0));
        chests += chestSeen;
        themes += themeSeen;
        ASSERT_TRUE(Tap(*game, kContinue));
        // Level 8 hides its colours: two levels on, the special level is offered and passed over.
        ASSERT_EQ(UIMgr::Instance()->IsShow("UISpecialLevelTip"), level == 10);
        if (level == 10) {
            ASSERT_TRUE(game->Click("UIRoot/UISpecialLevelTip/Panel/btnSkip"));
        }
        ASSERT_TRUE(UIMgr::Instance()->IsShow("UIMain"));
    }
    // Twelve wins at four fragments a chest: 12 / 4 = 3, which leaves the chest bar empty at the
    // end.
    EXPECT_EQ(chests, 3);
    EXPECT_EQ(themes, 1);
    // 12 wins at 10 and three chests at 20.
    EXPECT_EQ(Data().GoldCount(), 180);
    // Which theme was won is not fixed here, so its id is read now and compared again after the
    // restart.
    const int32_t theme = Data().CurrSelectBackGroundId();
    EXPECT_NE(theme, 11) << "the won theme is in use";
    EXPECT_TRUE(ShowsTheme(theme));

    ASSERT_TRUE(game->Click("UIRoot/UIMain/Panel/btnCustomize"));
    ASSERT_TRUE(game->Click("UIRoot/UIShop/Panel/btnSkin"));
    ASSERT_TRUE(game->Click("UIRoot/UIShop/Panel/tfSkin/Grid/Skin_2"));
    ASSERT_TRUE(game->Click("UIRoot/UIShop/Panel/tfSkin/Grid/Skin_2"));
    EXPECT_TRUE(NutsWear(2)) << "previewed";
    ASSERT_TRUE(game->Click("UIRoot/UIShop/Panel/btnBack"));
    ASSERT_TRUE(game->Click("UIRoot/UIShop/Panel/btnThemeRandom"));
    // The purchase costs 150 of the 180 gems.
    EXPECT_EQ(Data().GoldCount(), 30);
    ASSERT_TRUE(game->Click("UIRoot/UIShop/tfPopupRewardTheme/Panel/btnUseThemeNow"));
    const int32_t skin = Data().CurrSelectNutId();
    EXPECT_NE(skin, 6);
    ASSERT_TRUE(game->Click("UIRoot/UIShop/Panel/btnBack"));
    ASSERT_TRUE(UIMgr::Instance()->IsShow("UIMain"));
    // Leaving the shop must drop the preview of skin 2 and dress the board's nuts in the bought
    // skin.
    EXPECT_TRUE(NutsWear(skin));
    game->Seconds(2.0);

    game.Restart();
    EXPECT_EQ(Data().CurrNormalLevelId(), 13);
    EXPECT_EQ(Data().GoldCount(), 30);
    EXPECT_EQ(Data().CurrSelectBackGroundId(), theme);
    EXPECT_EQ(Data().CurrSelectNutId(), skin);
    EXPECT_TRUE(Data().CheckNutUnlock(skin));
    EXPECT_TRUE(Data().CheckBackGroundUnlock(theme));
    EXPECT_EQ(Data().CurrChestFragCount(), 0);
    // One theme unlocked at five fragments and four left over make nine from the twelve wins, as
    // the earliest win gives no theme fragment.
    EXPECT_EQ(Data().CurrThemeFragCount(), 4);
    // The board is built anew after the restart. NutsWear would report false for nuts that do not
    // exist yet, so the opening view has to be over first.
    ASSERT_TRUE(game->StepUntil([] { return !LevelPlayMgr::Instance()->bInitViewing; }, 10.0));
    EXPECT_TRUE(ShowsTheme(theme));
    EXPECT_TRUE(NutsWear(skin));
}

}  // namespace
