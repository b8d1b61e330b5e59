// The game playing itself: thirty levels from a fresh install in-process, the failures it must
// report, and the spindle binary's progress lines and exit code.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <numeric>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "AutoplayChild.h"
#include "GameHarness.h"
#include "engine/platform/Log.h"
#include "engine/store/SqliteStore.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/playerdata/NormalDataHandler.h"
#include "game/playerdata/PlayerData.pb.h"
#include "game/playerdata/StoredRecord.h"
#include "game/puzzle/LevelScore.h"
#include "levels/LevelParTable.h"

namespace {

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Steps the game until the autoplay is done; false if it is still going after `limit` game seconds.
bool PlayOut(GameHarness& game, const AutoPlayer& player, double limit) {
    return game.StepUntil([&] { return player.Done(); }, limit);
}

TEST(Autoplay, ThirtyLevelsFromAFreshInstallAreWonAsAPlayerWouldWinThem) {
    engine::LogCapture log;
    GameHarness game;
    std::vector<std::string> lines;
    int32_t firstBackground = -1;
    auto report = [&](const std::string& l) {
        if (lines.empty()) firstBackground = NormalDataHandler::Instance()->CurrSelectBackGroundId();
        lines.push_back(l);
    };
    AutoPlayer player(game.rt(), {.levels = 30, .report = report});
    game.Boot();
    ASSERT_TRUE(PlayOut(game, player, 30 * 600.0));

    EXPECT_EQ(player.ExitCode(), 0) << player.Failure();
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << ::testing::PrintToString(log.Texts(engine::LogLevel::Error));
    EXPECT_EQ(player.AdsShown(), 0);
    const auto& results = player.Results();
    ASSERT_EQ(results.size(), 30u);
    ASSERT_EQ(lines.size(), 31u);  // one per level and the summary
    EXPECT_EQ(lines.back().rfind("autoplay: 30 of 30 levels won, 0 error lines, ", 0), 0u) << lines.back();

    // Normal levels follow one another from 1, from level 5 on each finished on its hard stage;
    // the special-level offers are taken and declined in turn.
    int nextNormal = 1, specials = 0, gems = 0;
    const std::regex lineForm(
        R"((level|special) \d+( hard)?: won in \d+ moves \(par \d+\), \d+\.\d s game time, \d+ gems)");
    // Each line's par is its stages' fewest moves as the shipped table lists them.
    levels::LevelParTable pars;
    std::string parError;
    ASSERT_TRUE(pars.Parse(ReadText(GameHarness::AssetRoot() + "/" + LevelScore::kParAddress), &parError)) << parError;
    for (size_t i = 0; i < results.size(); ++i) {
        const AutoPlayer::LevelResult& r = results[i];
        EXPECT_TRUE(std::regex_match(lines[i], lineForm)) << lines[i];
        EXPECT_EQ(lines[i], r.Line());
        EXPECT_GT(r.moves, 0) << lines[i];
        const int par = r.special ? pars.Par("speciallevel", r.id)
                                  : pars.Par("level", r.id) + (r.hard ? pars.Par("levelhard", r.id) : 0);
        EXPECT_GT(par, 0) << lines[i];
        EXPECT_EQ(r.par, par) << lines[i];
        EXPECT_GE(r.moves, par) << lines[i];
        // Every win pays the completion's 10 gems; a full chest 20 more.
        EXPECT_TRUE(r.gems == 10 || r.gems == 30) << lines[i];
        gems += r.gems;
        if (r.special) {
            EXPECT_EQ(r.id, ++specials) << lines[i];
            continue;
        }
        EXPECT_EQ(r.id, nextNormal++) << lines[i];
        EXPECT_EQ(r.hard, r.id >= 5) << lines[i];
    }
    EXPECT_GE(player.OffersSeen(), 2);
    EXPECT_EQ(specials, (player.OffersSeen() + 1) / 2);
    // The first new theme was kept for later, the second put on at once.
    EXPECT_GE(player.ThemesSeen(), 2);
    EXPECT_NE(NormalDataHandler::Instance()->CurrSelectBackGroundId(), firstBackground);
    NormalDataHandler* data = NormalDataHandler::Instance();
    EXPECT_EQ(data->CurrNormalLevelId(), nextNormal);
    EXPECT_EQ(data->CurrSpecialLevelId(), specials + 1);
    EXPECT_EQ(data->GoldCount(), gems);
    EXPECT_GE(data->GetUnlockedBackGroundId().size(), 2u);
}

// A level that is not won in time and an error line in the log both fail the run, with a reason.
TEST(Autoplay, FailsOnALevelNotWonInTimeOrAnErrorLine) {
    struct Case {
        const char* name;
        double levelLimit;
        bool logError;
        const char* expect;
    } cases[] = {
        {"level over its time", 3.0, false, "not won within 3 s of game time: level 1"},
        {"error line", 600.0, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameHarness game;
        std::vector<std::string> lines;
        AutoPlayer player(game.rt(), {.levels = 2,
                                      .levelTimeLimit = c.levelLimit,
                                      .report = [&](const std::string& l) { lines.push_back(l); }});
        game.Boot();
        if (c.logError) {
            ASSERT_TRUE(game.StepUntil([&] { return player.Results().size() == 1; }, 600.0));
            engine::Log::Error("something went wrong in the middle of play");
        }
        ASSERT_TRUE(PlayOut(game, player, 1200.0));
        EXPECT_NE(player.ExitCode(), 0);
        EXPECT_GE(player.ErrorLines(), 1);
        if (*c.expect) {
            EXPECT_TRUE(player.Failed());
            EXPECT_NE(player.Failure().find(c.expect), std::string::npos) << player.Failure();
            ASSERT_GE(lines.size(), 2u);
            EXPECT_EQ(lines[lines.size() - 2].rfind("autoplay failed: ", 0), 0u) << lines[lines.size() - 2];
        } else {
            // Every level won, and still not a pass.
            EXPECT_FALSE(player.Failed());
            EXPECT_EQ(player.Results().size(), 2u);
            EXPECT_EQ(lines.back().rfind("autoplay: 2 of 2 levels won, 1 error lines", 0), 0u) << lines.back();
        }
    }
}

// The binary: progress lines on standard output as levels are won, exit 0 after the last one, and a
// run cut short (out of frames) is not a pass. The second run continues from the saved progress.
TEST(Autoplay, BinaryPrintsALinePerLevelAndExitsZeroOnlyWhenAllAreWon) {
    const std::filesystem::path dir = GameHarness::FreshDir();
    {
        AutoplayChild child;
        ASSERT_TRUE(child.Start({"--headless", "--autoplay", "3", "--data-dir", dir.string()})) << child.Error();
        EXPECT_EQ(child.Wait(120.0), 0);
        ASSERT_EQ(child.Lines().size(), 4u) << ::testing::PrintToString(child.Lines());
        EXPECT_EQ(child.Lines()[0].rfind("level 1: won in ", 0), 0u) << child.Lines()[0];
        EXPECT_EQ(child.Lines()[2].rfind("level 3: won in ", 0), 0u) << child.Lines()[2];
        EXPECT_EQ(child.Lines()[3].rfind("autoplay: 3 of 3 levels won, 0 error lines", 0), 0u) << child.Lines()[3];
    }
    {
        AutoplayChild child;
        ASSERT_TRUE(child.Start({"--headless", "--autoplay", "2", "--data-dir", dir.string()})) << child.Error();
        EXPECT_EQ(child.Wait(120.0), 0);
        ASSERT_FALSE(child.Lines().empty());
        EXPECT_EQ(child.Lines()[0].rfind("level 4: won in ", 0), 0u) << child.Lines()[0];
    }
    {
        AutoplayChild child;
        ASSERT_TRUE(child.Start({"--headless", "--autoplay", "2", "--frames", "600", "--data-dir", dir.string()}))
            << child.Error();
        EXPECT_EQ(child.Wait(120.0), 1);
        ASSERT_FALSE(child.Lines().empty());
        EXPECT_EQ(child.Lines().back(), "autoplay stopped after 0 of 2 levels");
    }
    std::filesystem::remove_all(dir);
}

// The local ad service failing half its start-ups, loads and shows: the retries run in the real
// game, and the game still plays through. A rate outside 0 to 1 is refused.
TEST(Autoplay, HalfTheAdRequestsFailingTheBinaryStillWinsThirtyLevels) {
    const std::filesystem::path dir = GameHarness::FreshDir();
    {
        AutoplayChild child;
        ASSERT_TRUE(child.Start({"--headless", "--autoplay", "30", "--ad-fail", "0.5", "--seed", "3", "--data-dir",
                                 dir.string()}))
            << child.Error();
        EXPECT_EQ(child.Wait(600.0), 0);
        ASSERT_FALSE(child.Lines().empty());
        EXPECT_EQ(child.Lines().back().rfind("autoplay: 30 of 30 levels won, 0 error lines", 0), 0u)
            << child.Lines().back();
    }
    std::ifstream logFile(dir / "spindle.log");
    const std::string log((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find("Error loading Ad Unit"), std::string::npos) << "no load ever failed";
    std::filesystem::remove_all(dir);
    for (const char* rate : {"1.5", "-0.1", "half"}) {
        AutoplayChild child;
        ASSERT_TRUE(child.Start({"--headless", "--frames", "1", "--ad-fail", rate})) << child.Error();
        EXPECT_EQ(child.Wait(30.0), 2) << rate;
    }
}

// Every launch draws its own seed for the shared random source and logs it; --seed repeats a run.
// Fresh installs thus get different theme targets.
TEST(Autoplay, EachLaunchSeedsTheRandomSourceAfreshUnlessASeedIsGiven) {
    auto launch = [](const std::vector<std::string>& extra, int32_t& themeTarget) {
        const std::filesystem::path dir = GameHarness::FreshDir();
        std::vector<std::string> args{"--headless", "--autoplay", "1", "--data-dir", dir.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        AutoplayChild child;
        EXPECT_TRUE(child.Start(args)) << child.Error();
        EXPECT_EQ(child.Wait(120.0), 0);
        std::ifstream logFile(dir / "spindle.log");
        std::string line, seed;
        while (std::getline(logFile, line))
            if (auto at = line.find("random seed "); at != std::string::npos && seed.empty()) seed = line.substr(at + 12);
        auto store = engine::SqliteStore::Open((dir / "save.db").string());
        Msg::PlayerData record;
        themeTarget = store && StoredRecord::Load(*store, "playerData", record) == StoredRecord::LoadResult::Read
                          ? record.normaldata().currthemefragid()
                          : -1;
        std::filesystem::remove_all(dir);
        return seed;
    };
    std::set<std::string> seeds;
    std::set<int32_t> targets;
    for (int i = 0; i < 5; ++i) {
        int32_t target = -1;
        seeds.insert(launch({}, target));
        EXPECT_GT(target, 0) << "the first completion draws a theme to collect";
        targets.insert(target);
    }
    EXPECT_EQ(seeds.count(""), 0u) << "a launch did not log its seed";
    EXPECT_EQ(seeds.size(), 5u);
    EXPECT_GE(targets.size(), 2u) << "five fresh installs all drew the same theme target";
    int32_t first = -1, second = -2;
    EXPECT_EQ(launch({"--seed", "77"}, first), "77");
    EXPECT_EQ(launch({"--seed", "77"}, second), "77");
    EXPECT_EQ(first, second);
}

}  // namespace
