// Saving that fails mid-game (a full disk): the player is told once, and saving resumes by itself.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <filesystem>

#include "GameHarness.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/playerdata/NormalDataHandler.h"
#include "game/ui/SaveErrorNotice.h"

namespace {

// Files may not grow past their size now, as on a disk that has just filled up.
class FullDisk {
public:
    explicit FullDisk(const std::filesystem::path& dir) {
        signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit tight = old_;
        std::error_code ec;
        rlim_t largest = 0;
        for (auto& e : std::filesystem::directory_iterator(dir)) largest = std::max<rlim_t>(largest, e.file_size(ec));
        tight.rlim_cur = largest;
        setrlimit(RLIMIT_FSIZE, &tight);
    }
    ~FullDisk() { Free(); }
    void Free() {
        setrlimit(RLIMIT_FSIZE, &old_);
        signal(SIGXFSZ, SIG_DFL);
    }

private:
    rlimit old_{};
};

SaveErrorNotice* Notice(GameHarness& game) {
    engine::GameObject* go = game.rt().Find("SaveErrorNotice");
    return go ? go->GetComponent<SaveErrorNotice>() : nullptr;
}

}  // namespace

TEST(SaveFailure, ThePlayerIsToldOnceAndSavingResumesWhenSpaceReturns) {
    GameHarness game;
    ASSERT_TRUE(game.BootToMainScreen());
    SaveErrorNotice* notice = Notice(game);
    ASSERT_TRUE(notice);
    EXPECT_FALSE(notice->IsShowing());

    engine::LogCapture log;
    FullDisk full(game.DataDir());
    const int gold = NormalDataHandler::Instance()->GoldCount();
    for (int i = 1; i <= 30; ++i) {
        NormalDataHandler::Instance()->SetGoldCount(gold + i * 1000);
        game.Frames(2);
    }
    ASSERT_TRUE(notice->IsShowing());
    const std::string cause = game.rt().Store().CommitError();
    ASSERT_NE(cause, "");
    EXPECT_EQ(notice->tMessage.Get()->text, SaveErrorNotice::MessageFor(cause));
    EXPECT_NE(notice->tMessage.Get()->text.find(cause), std::string::npos) << notice->tMessage.Get()->text;
    int errors = 0;
    for (const std::string& e : log.Texts(engine::LogLevel::Error)) errors += e.find("cannot save to") != std::string::npos;
    EXPECT_EQ(errors, 1) << "one error per cause, not one per failed write";

    // It goes after a while and, for the same cause, does not come back.
    game.Seconds(SaveErrorNotice::kShowSeconds + 1);
    EXPECT_FALSE(notice->IsShowing());
    NormalDataHandler::Instance()->SetGoldCount(gold + 1);
    game.Frames(2);
    EXPECT_FALSE(notice->IsShowing());

    full.Free();
    NormalDataHandler::Instance()->SetGoldCount(gold + 76);
    game.Frames(2);
    EXPECT_EQ(game.rt().Store().CommitError(), "");
    EXPECT_TRUE(log.ContainsText("able to save to " + (game.DataDir() / "save.db").string() + " again after "));
    // The log that grew meanwhile is emptied, so that it does not fill the disk again by itself.
    EXPECT_EQ(std::filesystem::file_size(game.DataDir() / "save.db-wal"), 0u);

    // The disk fills up once more: a new episode, told again.
    log.Clear();
    {
        FullDisk again(game.DataDir());
        for (int i = 1; i <= 30 && game.rt().Store().CommitError().empty(); ++i) {
            NormalDataHandler::Instance()->SetGoldCount(gold + 100 + i);
            game.Frames(2);
        }
        EXPECT_NE(game.rt().Store().CommitError(), "");
        game.Frames(2);
        EXPECT_TRUE(notice->IsShowing());
    }
    EXPECT_EQ(log.Texts(engine::LogLevel::Error).size(), 1u);
    NormalDataHandler::Instance()->SetGoldCount(gold + 77);
    game.Frames(2);
    EXPECT_EQ(game.rt().Store().CommitError(), "");
    const auto dir = game.DataDir();
    game.Quit();
    auto store = engine::SqliteStore::Open((dir / "save.db").string());
    ASSERT_TRUE(store && store->Has("playerData"));
    GameHarness again(dir);
    ASSERT_TRUE(again.BootToMainScreen());
    EXPECT_EQ(NormalDataHandler::Instance()->GoldCount(), gold + 77);
}
