// One game saves into a data folder at a time: a second one headless, and the progress-code
// commands, stop with exit code 3 and touch nothing; one in a window plays without saving and says so.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "AutoplayChild.h"
#include "GameHarness.h"
#include "engine/platform/DataFolderLock.h"
#include "engine/ui/Text.h"
#include "game/playerdata/NormalDataHandler.h"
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
        // The first game is destroyed at the end of this block, before the snapshot is taken and
        // the second one opens the folder.
        GameHarness first(dir);
        ASSERT_TRUE(first.BootToMainScreen());
        NormalDataHandler::Instance->SetGoldCount(40);
        first.Frames(2);
        gold = NormalDataHandler::Instance->GoldCount();
    }
    const std::string db = Contents(dir / "save.db");
    {
        // What App::Boot opens when the folder's lock is held by another game.
        GameHarness second(dir);
        const std::string cause = "another game is using this data folder, so this one plays without saving";
        // Set before the boot, so that the saved record is read through the read-only store; the
        // same cause text is looked for in the notice below.
        second.rt().SetStore(engine::SqliteStore::OpenReadOnly((dir / "save.db").string(), cause));
        ASSERT_TRUE(second.BootToMainScreen());
        EXPECT_EQ(NormalDataHandler::Instance->GoldCount(), gold);
        engine::GameObject* go = second.rt().Find("SaveErrorNotice");
        SaveErrorNotice* notice = go ? go->GetComponent<SaveErrorNotice>() : nullptr;
        ASSERT_TRUE(notice);
        EXPECT_TRUE(notice->IsShowing());
        EXPECT_NE(notice->tMessage.Get()->text.find(cause), std::string::npos) << notice->tMessage.Get()->text;
        // Changes the gold by 500 and runs two frames, as the first game did, so there is
        // something new that a save would write.
        NormalDataHandler::Instance->SetGoldCount(gold + 500);
        second.Frames(2);
    }
    // Compared after the second game is destroyed, so a write during its shutdown would show up
    // too.
    EXPECT_EQ(Contents(dir / "save.db"), db);
    fs::remove_all(dir);
}
