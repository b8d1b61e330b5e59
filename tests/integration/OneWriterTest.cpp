// One game saves into a data folder at a time: a second one headless, and the progress-code
// commands, stop with exit code 3 and touch nothing; one in a window plays without saving and says so.
// A start tells the player what of the saved progress it could not find.
// A save refused because another game saved a newer record leaves the screens whole.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "AutoplayChild.h"
#include "GameHarness.h"
#include "engine/platform/DataFolderLock.h"
#include "engine/ui/Text.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/playerdata/NormalDataHandler.h"
#include "game/playerdata/SavedProgress.h"
#include "game/ui/SaveErrorNotice.h"

namespace {

namespace fs = std::filesystem;

// Runs the game's executable as a child process and judges it by its exit code and by the bytes it
// leaves in the data folder. The first test holds the folder lock in the test process while
// children try to use the folder. The second stays in one process, handing a harness a read-only
// store before it boots. Both take their snapshots of the files once the earlier writer has
// finished, and compare them after the later game has ended.
int Spindle(const std::vector<std::string>& args, std::vector<std::string>* lines = nullptr) {
    AutoplayChild child;
    // A child that fails to start gives -2, which cannot be mistaken for the 0 or 3 the tests
    // expect.
    if (!child.Start(args)) return -2;
    const int code = child.Wait(120.0);
    if (lines) *lines = child.Lines();
    return code;
}

std::string Contents(const fs::path& p) {
    // Binary mode keeps the bytes exact, with no newline translation. A file that cannot be opened
    // reads as an empty string.
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A headless game playing on and on in `dir`, past its first saved level end.
bool StartWriter(AutoplayChild& writer, const fs::path& dir) {
    if (!writer.Start({"--headless", "--autoplay", "100000", "--seed", "1", "--data-dir", dir.string()})) return false;
    while (writer.LastWon() < 2)
        if (!writer.Read(1.0)) return false;
    return true;
}

// True while `writer` still plays: it goes on winning levels over `seconds`.
bool StillPlaying(AutoplayChild& writer, double seconds) {
    const int before = writer.LastWon();
    return writer.Read(seconds) && writer.LastWon() > before;
}

}  // namespace

TEST(OneWriter, ASecondGameAndTheCodeCommandsStopWithThreeAndTouchNothing) {
    const fs::path dir = GameHarness::FreshDir();
    ASSERT_EQ(Spindle({"--headless", "--autoplay", "2", "--data-dir", dir.string()}), 0);
    std::vector<std::string> out;
    ASSERT_EQ(Spindle({"--export-progress", "--data-dir", dir.string()}, &out), 0);
    // Fatal, because out[0] is read next and must exist.
    ASSERT_EQ(out.size(), 1u);
    const std::string code = out[0];
    // Taken after the export and before the lock, so only the refused runs lie between the
    // snapshots and the comparisons.
    const std::string db = Contents(dir / "save.db"), copy = Contents(dir / "save.copy"),
                      log = Contents(dir / "spindle.log");
    {
        // The lock object lives only in this block; leaving it frees the folder for the last
        // export.
        std::unique_ptr<engine::DataFolderLock> lock;
        std::string why;
        ASSERT_EQ(engine::DataFolderLock::Take(dir.string(), lock, why), engine::DataFolderLock::Result::Taken) << why;
        EXPECT_EQ(Spindle({"--headless", "--autoplay", "1", "--data-dir", dir.string()}), 3);
        EXPECT_EQ(Spindle({"--export-progress", "--data-dir", dir.string()}), 3);
        // The code was exported from this very folder, so it is a genuine one and the lock is what
        // stops the import.
        EXPECT_EQ(Spindle({"--import-progress", code, "--data-dir", dir.string()}), 3);
        EXPECT_EQ(Contents(dir / "save.db"), db);
        EXPECT_EQ(Contents(dir / "save.copy"), copy);
        EXPECT_EQ(Contents(dir / "spindle.log"), log);
    }
    // Once the first game has gone, the folder is free again.
    EXPECT_EQ(Spindle({"--export-progress", "--data-dir", dir.string()}), 0);
    fs::remove_all(dir);
}

TEST(OneWriter, InAWindowTheSecondGamePlaysWithoutSavingAndSaysSo) {
    const fs::path dir = GameHarness::FreshDir();
    int gold = 0;
    {
        GameHarness first(dir);
        ASSERT_TRUE(first.BootToMainScreen());
        NormalDataHandler::Instance()->SetGoldCount(40);
        first.Frames(2);
        gold = NormalDataHandler::Instance()->GoldCount();
    }
    const std::string db = Contents(dir / "save.db");
    {
        // What App::Boot opens when the folder's lock is held by another game.
        GameHarness second(dir);
        const std::string cause = "another game is using this data folder, so this one plays without saving";
        second.rt().SetStore(engine::SqliteStore::OpenReadOnly((dir / "save.db").string(), cause));
        ASSERT_TRUE(second.BootToMainScreen());
        EXPECT_EQ(NormalDataHandler::Instance()->GoldCount(), gold);
        engine::GameObject* go = second.rt().Find("SaveErrorNotice");
        SaveErrorNotice* notice = go ? go->GetComponent<SaveErrorNotice>() : nullptr;
        ASSERT_TRUE(notice);
        EXPECT_TRUE(notice->IsShowing());
        EXPECT_NE(notice->tMessage.Get()->text.find(cause), std::string::npos) << notice->tMessage.Get()->text;
        NormalDataHandler::Instance()->SetGoldCount(gold + 500);
        second.Frames(2);
    }
    EXPECT_EQ(Contents(dir / "save.db"), db);
    fs::remove_all(dir);
}

// A second game whose saves are refused because a first one keeps saving newer records: the second
// window (a read-only store), and a second writer once the lock file was deleted, each play their
// levels to the end, and the first game plays on.
TEST(OneWriter, ASaveRefusedForANewerRecordLeavesTheScreensWhole) {
    const std::string cause = "another game is using this data folder, so this one plays without saving";
    for (const bool lockDeleted : {false, true}) {
        SCOPED_TRACE(lockDeleted ? "spindle.lock deleted, a second writer" : "the second window");
        const fs::path dir = GameHarness::FreshDir();
        AutoplayChild first;
        ASSERT_TRUE(StartWriter(first, dir));
        if (lockDeleted) fs::remove(dir / engine::DataFolderLock::kFileName);
        // In a process of its own, so that a crash or a sanitizer's report fails this test alone.
        GTEST_FLAG_SET(death_test_style, "fast");
        EXPECT_EXIT(
            {
                // What App::Boot opens: with the lock file gone, the lock is taken again and the store written.
                std::unique_ptr<engine::DataFolderLock> lock;
                std::string why;
                if (lockDeleted && engine::DataFolderLock::Take(dir.string(), lock, why) != engine::DataFolderLock::Result::Taken)
                    std::_Exit(2);
                GameHarness second(lockDeleted ? dir : fs::path());
                if (!lockDeleted) second.rt().SetStore(engine::SqliteStore::OpenReadOnly((dir / "save.db").string(), cause));
                AutoPlayer player(second.rt(), {.levels = 2, .report = [](const std::string& line) {
                                                    std::fprintf(stderr, "%s\n", line.c_str());
                                                }});
                second.Boot();
                // The level-complete screen at a window's pace, so that the first game saves while it pays.
                second.StepUntil(
                    [&] {
                        if (UIMgr::Instance() && UIMgr::Instance()->IsShow("UILevelComplete")) ::usleep(16000);
                        return player.Done();
                    },
                    1200.0);
                const bool played = player.Results().size() == 2 && !player.Failed();
                second.Quit();
                // _Exit runs no destructor: the window's own data folder goes here.
                if (!lockDeleted) fs::remove_all(second.DataDir());
                std::_Exit(played ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "")
            << "the second game's two levels";
        EXPECT_TRUE(StillPlaying(first, 5.0)) << "the first game stopped while the second one played";
        first.Kill();
        fs::remove_all(dir);
    }
}

// What the save notice tells at a start: nothing on a first run; that the progress is gone on a
// played folder without a record; the level play goes on from when both copies are older than the
// newest the folder saved.
TEST(LostProgress, TheSaveNoticeSaysWhatCouldNotBeFound) {
    const struct {
        const char* what;
        bool played;        // the folder shows an earlier game
        bool rolledBack;    // both copies older than the note
        const char* shown;  // in the notice, or "" for no notice
    } cases[] = {
        {"a first run", false, false, ""},
        {"a played folder without a record", true, false, "could not be found. The game starts again from level 1"},
        {"both copies put back to older files", false, true, "Play goes on from an older save (level 7)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path dir = GameHarness::FreshDir();
        if (c.rolledBack) {
            auto store = engine::SqliteStore::Open((dir / "save.db").string());
            Msg::PlayerData record;
            record.mutable_normaldata()->set_currlevelid(7);
            uint64_t generation = 0;
            ASSERT_EQ(SavedProgress::Save(*store, record, generation), SavedProgress::SaveResult::Saved);
            store->WriteNote("40");
        }
        GameHarness game(dir);
        auto store = engine::SqliteStore::Open((dir / "save.db").string());
        store->SetFolderPlayedBefore(c.played);
        game.rt().SetStore(std::move(store));
        ASSERT_TRUE(game.BootToMainScreen());
        engine::GameObject* go = game.rt().Find("SaveErrorNotice");
        SaveErrorNotice* notice = go ? go->GetComponent<SaveErrorNotice>() : nullptr;
        ASSERT_TRUE(notice);
        EXPECT_EQ(notice->IsShowing(), *c.shown != '\0');
        if (*c.shown) {
            EXPECT_NE(notice->tMessage.Get()->text.find(c.shown), std::string::npos) << notice->tMessage.Get()->text;
        }
        game.Quit();
        fs::remove_all(dir);
    }
}
