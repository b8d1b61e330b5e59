// Undo, extra stick, restart, skip and what a win changes in the player's progress.
#include "BoardFixture.h"

#include "engine/services/LocalAnalytics.h"
#include "engine/store/KeyValueStore.h"
#include "game/playerdata/Base64.h"
#include "game/playerdata/PlayerData.pb.h"
#include "support/LogCapture.h"

namespace {

// Plays small boards by tapping sticks, then uses undo, extra stick, restart and skip on the level
// manager and checks both the board and the player's counts. The Wins tests go on from there: they
// write level files, set the current level number, load through the manager and win or skip. A
// win's effects are read from several places: the win messages in tally, the live data handler,
// the saved store and the analytics events. Order matters throughout, because a board must finish
// building and its nuts must come to rest before the next action is accepted.
class Props : public BoardTest {};

TEST_F(Props, UndoWithNothingToUndoSpendsNothing) {
    Play({{1, 2, 0}, {0, 0, 0}, {2, 1, 0}});
    int before = Data().PropUndoCount();
    EXPECT_FALSE(mgr->CacelMove());
    EXPECT_EQ(Data().PropUndoCount(), before);
}

TEST_F(Props, UndoWaitsForTheMovesSticksThenRestoresOrder) {
    Play({{2, 1, 1, 1}, {0, 0, 0, 0}, {2, 3, 2, 3}});
    // Keeps the nut objects rather than their colours, since three of the four share a colour and
    // a swapped order would otherwise go unseen.
    std::vector<NutBev*> before;
    for (auto& n : Stick(0)->listNutBev) before.push_back(n.Get());
    Tap(Stick(0));
    Tap(Stick(1));
    int undo = Data().PropUndoCount();
    rt->StepSeconds(0.3);
    // A refused undo returns false and costs nothing, so the player can try again once the nuts
    // have landed.
    EXPECT_FALSE(mgr->CacelMove()) << "nuts still flying";
    EXPECT_EQ(Data().PropUndoCount(), undo);
    Settle();
    // Cleared first, so that a set flag below can come only from the undo and not from the move
    // before it.
    Data().SetBDirty(false);
    ASSERT_TRUE(mgr->CacelMove());
    EXPECT_EQ(Data().PropUndoCount(), undo - 1);
    EXPECT_TRUE(Data().BDirty());
    // The record is used up when the undo is accepted, before the nuts have flown back.
    EXPECT_TRUE(mgr->nutMoveRecords.empty());
    Settle();
    std::vector<NutBev*> after;
    for (auto& n : Stick(0)->listNutBev) after.push_back(n.Get());
    EXPECT_EQ(after, before);
    for (int slot = 0; slot < 4; ++slot) {
        EXPECT_EQ(after[size_t(slot)]->currPosY, slot);
        EXPECT_NEAR(after[size_t(slot)]->transform().localPosition.y, 0.3f + 0.3864f * float(slot), 1e-3);
    }
    EXPECT_EQ(Stick(0)->topColorCount(), 3);
    // The undo is counted as a move of its own: one move out and one back make 2.
    EXPECT_EQ(tally.moves, 2);
}

TEST_F(Props, UndoOfAFinishingMoveUnfinishesTheStick) {
    // The single nut of stick 1 completes stick 0, while the two sticks of colour 2 keep the level
    // from being won.
    Play({{1, 1, 0}, {1, 0, 0}, {2, 2, 0}, {2, 0, 0}});
    Tap(Stick(1));
    Tap(Stick(0));
    Settle();
    ASSERT_TRUE(Stick(0)->bEnd());
    ASSERT_TRUE(mgr->CacelMove());
    Settle();
    EXPECT_FALSE(Stick(0)->bEnd());
    // The effect must be both hidden and stopped.
    EXPECT_FALSE(Stick(0)->doneEffect->gameObject()->ActiveSelf());
    EXPECT_FALSE(Stick(0)->doneEffect->IsPlaying());
}

TEST_F(Props, UndoWalksBackThroughEveryMove) {
    Play({{1, 2, 0}, {0, 0, 0}, {2, 1, 0}, {0, 0, 0}});
    Tap(Stick(0));
    Tap(Stick(1));
    Settle();
    Tap(Stick(2));
    Tap(Stick(3));
    Settle();
    EXPECT_EQ(Colours(Stick(3)), (std::vector<int>{1}));
    // Undo works from the newest move back: the first call returns the 1 to stick 2, the second
    // returns the 2 to stick 0. Settle is needed between them, because an undo is refused while
    // nuts are flying.
    ASSERT_TRUE(mgr->CacelMove());
    Settle();
    ASSERT_TRUE(mgr->CacelMove());
    Settle();
    EXPECT_FALSE(mgr->CacelMove());
    EXPECT_EQ(Colours(Stick(0)), (std::vector<int>{1, 2}));
    EXPECT_EQ(Colours(Stick(2)), (std::vector<int>{2, 1}));
    EXPECT_TRUE(Colours(Stick(1)).empty());
    EXPECT_TRUE(Colours(Stick(3)).empty());
}

TEST_F(Props, AddStickUpToFifteen) {
    const size_t most = size_t(levels::kMaxBoardSticks);
    // Starts one stick below the limit, so the first AddStick reaches it and the second must
    // change neither the board nor the count.
    std::vector<std::vector<int>> sticks(most - 1, std::vector<int>{0, 0, 0});
    sticks[0] = {1, 1, 1};
    Play(sticks);
    int count = Data().PropAddRowCount();
    mgr->AddStick();
    EXPECT_EQ(mgr->listStickBev.size(), most);
    EXPECT_EQ(Data().PropAddRowCount(), count - 1);
    mgr->AddStick();
    EXPECT_EQ(mgr->listStickBev.size(), most);
    EXPECT_EQ(Data().PropAddRowCount(), count - 1);
    EXPECT_EQ(Stick(int(most) - 1)->topColor(), -1);
}

TEST_F(Props, ASpentPropIsCountedThroughTheHandlerAndSaved) {
    // The buttons offer a prop only while its count is above 0; the board spends it regardless, so
    // a use at 0 shows whether the count is held within its bounds.
    struct Case {
        const char* what;
        // Pointers to members let one loop body test both props; the lambdas capture nothing, so
        // they convert to the plain function pointer in use.
        int32_t (NormalDataHandler::*count)() const;
        void (NormalDataHandler::*set)(int32_t);
        bool (*use)(LevelPlayMgr&);
    };
    for (const Case& c : {Case{"undo", &NormalDataHandler::PropUndoCount, &NormalDataHandler::SetPropUndoCount,
                               [](LevelPlayMgr& m) { return m.CacelMove(); }},
                          Case{"extra stick", &NormalDataHandler::PropAddRowCount, &NormalDataHandler::SetPropAddRowCount,
                               [](LevelPlayMgr& m) {
                                   // The stick count tells whether the stick was really added,
                                   // which gives this case a success value like the one undo
                                   // returns.
                                   const size_t before = m.listStickBev.size();
                                   m.AddStick();
                                   return m.listStickBev.size() == before + 1;
                               }}}) {
        SCOPED_TRACE(c.what);
        Play({{1, 2, 0}, {0, 0, 0}, {2, 1, 0}});
        // A finished move gives the undo case something to take back; without it CacelMove would
        // return false.
        Tap(Stick(0));
        Tap(Stick(1));
        Settle();
        (Data().*c.set)(0);
        Data().SetBDirty(false);
        ASSERT_TRUE(c.use(*mgr));
        // Spending from 0 must leave 0, not -1, and still mark the data as changed.
        EXPECT_EQ((Data().*c.count)(), 0);
        EXPECT_TRUE(Data().BDirty()) << "the spending is saved";
    }
}

TEST_F(Props, AddingAFifthStickMakesTwoRowsAndKeepsTheSelection) {
    Play({{1, 2, 1}, {0, 0, 0}, {2, 1, 2}, {0, 0, 0}});
    EXPECT_FLOAT_EQ(Stick(0)->transform().Position().z, -3.0f);
    Tap(Stick(2));
    mgr->AddStick();
    ASSERT_EQ(mgr->listStickBev.size(), 5u);
    EXPECT_EQ(mgr->currSelectStickIndex, 2);
    // Four sticks in one row at z = -3 become rows of three and two at -0.5 and -5.5. Stick 4 is
    // the second of two, hence x = 0.7.
    EXPECT_FLOAT_EQ(Stick(0)->transform().Position().z, -0.5f);
    EXPECT_FLOAT_EQ(Stick(4)->transform().Position().z, -5.5f);
    EXPECT_FLOAT_EQ(Stick(4)->transform().Position().x, 0.7f);
    // The new stick takes the height of the others, here 3, so its top is at 0.2 + 2 * 0.3864.
    EXPECT_NEAR(Stick(4)->goTop->transform().localPosition.y, 0.2f + 2 * 0.3864f, 1e-5);
    // The lifted nut went with its stick.
    EXPECT_NEAR(Stick(2)->TopNut()->transform().Position().z, Stick(2)->transform().Position().z, 1e-4);
}

TEST_F(Props, RestartShowsTheFilesBoardAgain) {
    Play({{1, 2, 1}, {0, 0, 0}, {2, 1, 2}, {0, 0, 0}});
    Tap(Stick(0));
    Tap(Stick(1));
    Settle();
    mgr->AddStick();
    // The restart must drop the added stick and the move records as well as put the nuts back.
    mgr->RefreshLevel();
    EXPECT_TRUE(mgr->bInitViewing);
    // A restart goes straight back into play, whereas LoadLevel leaves bWaitPlay set.
    EXPECT_FALSE(mgr->bWaitPlay);
    EXPECT_TRUE(mgr->nutMoveRecords.empty());
    EXPECT_EQ(mgr->listStickBev.size(), 4u);
    Settle();
    EXPECT_EQ(Colours(Stick(0)), (std::vector<int>{1, 2, 1}));
    EXPECT_TRUE(Colours(Stick(1)).empty());
    EXPECT_TRUE(Colours(Stick(3)).empty());
}

TEST_F(Props, RestartAndSkipGates) {
    Write("Assets/GamePlay/DataTable/level/Lv_7.txt", LevelText({{1, 1, 0}, {1, 0, 0}}));
    Data().normalData->set_currlevelid(7);
    mgr->LoadLevel(7, false);
    rt->StepFrames(5);  // still building
    mgr->RefreshLevel();
    // A skip is refused while the board is building, and again further down while bWaitPlay is
    // set; it takes effect once both flags are false.
    mgr->SkipLevel();
    EXPECT_TRUE(tally.wins.empty());
    rt->StepSeconds(2);
    ASSERT_FALSE(mgr->bInitViewing);
    mgr->SkipLevel();  // the main screen is still up
    EXPECT_TRUE(tally.wins.empty());
    mgr->bWaitPlay = false;
    mgr->SkipLevel();
    ASSERT_EQ(tally.wins.size(), 1u);
    EXPECT_TRUE(tally.wins[0].bSkip);
    // Level 7 has a second stage, so skipping its first one leads to the hard stage, as winning it
    // would.
    EXPECT_TRUE(Data().CurrNormalLevelIsHard);
    size_t sticks = mgr->listStickBev.size();
    mgr->RefreshLevel();  // after the win
    EXPECT_EQ(mgr->listStickBev.size(), sticks);
    EXPECT_TRUE(mgr->bInitViewing);
}

// Fixture for levels that one move wins. A test writes the file with WinOneMove, sets the current
// level and loads it, then calls Win; Saved shows what reached the store.
class Wins : public BoardTest {
protected:
    // Writes the file without loading it. The lone nut of stick 1 fills the free place on stick 0,
    // which is the move Win makes.
    void WinOneMove(const std::string& folder, int id) {
        Write("Assets/GamePlay/DataTable/" + folder + "/Lv_" + std::to_string(id) + ".txt",
              LevelText({{1, 1, 1, 0}, {1, 0, 0, 0}}));
    }
    // Waits out the build, clears the flag that holds play back, then moves stick 1 onto stick 0.
    // It expects a board from WinOneMove to be loaded already.
    void Win() {
        rt->StepSeconds(2);
        mgr->bWaitPlay = false;
        Tap(Stick(1));
        Tap(Stick(0));
        Settle();
    }
    // Reads the stored copy rather than the live data: Base64 text is decoded to bytes and parsed
    // as a protobuf message. If the text is absent or does not decode, the result is a default
    // message.
    Msg::PlayerData Saved() {
        Msg::PlayerData pd;
        auto text = rt->Store().Get(PlayerLocalDataMgr::kStoreKey);
        std::string bytes;
        if (text && Base64::Decode(*text, bytes)) pd.ParseFromString(bytes);
        return pd;
    }
};

TEST_F(Wins, ProgressAfterEachKindOfWin) {
    auto db = engine::LocalAnalytics::Open((root / "analytics.db").string());
    ASSERT_TRUE(db);
    // Sends events to a real database in place of the fixture's recorder, so that the rows can be
    // read back at the end. The service gets a plain pointer, while db stays the owner.
    engine::AnalyticsService::SetCurrent(db.get());
    db->Initialize();

    // Level 3: one stage.
    WinOneMove("level", 3);
    Data().normalData->set_currlevelid(3);
    mgr->LoadNextNormalLevel();
    Win();
    ASSERT_EQ(tally.wins.size(), 1u);
    auto w = tally.wins.back();
    EXPECT_TRUE(w.bIsNormalLevel && w.normalLevelId == 3 && !w.bNormalIsHard && w.bFinishLevel && !w.bSkip);
    EXPECT_EQ(Saved().normaldata().currlevelid(), 4) << "saved at once";
    int wonSounds = 0;
    // Adds 1 for each match, so the sound must have been played exactly once.
    for (auto& played : engine::Audio::Record()) wonSounds += played.address == "Assets/Sounds/108.wav";
    EXPECT_EQ(wonSounds, 1);

    // Level 7, first stage: nothing saved, no analytics, the hard stage is next.
    WinOneMove("level", 7);
    // Both stages are written now, because winning the first makes the next load read from
    // levelhard with the same number.
    WinOneMove("levelhard", 7);
    Data().normalData->set_currlevelid(7);
    rt->StepFrames(2);
    mgr->LoadNextNormalLevel();
    Win();
    ASSERT_EQ(tally.wins.size(), 2u);
    w = tally.wins.back();
    EXPECT_TRUE(w.bIsNormalLevel && w.normalLevelId == 7 && !w.bNormalIsHard && !w.bFinishLevel);
    EXPECT_EQ(Data().CurrNormalLevelId(), 7);
    EXPECT_TRUE(Data().CurrNormalLevelIsHard);
    EXPECT_FALSE(Data().BNowSave());

    // Its hard stage.
    engine::LogCapture log;
    // The same call now picks the hard folder, because the first win set CurrNormalLevelIsHard.
    // The capture starts before it to catch a report of a missing file.
    mgr->LoadNextNormalLevel();
    EXPECT_FALSE(log.ContainsText("levelhard/Lv_7.txt: missing"));
    Win();
    ASSERT_EQ(tally.wins.size(), 3u);
    w = tally.wins.back();
    EXPECT_TRUE(w.bIsNormalLevel && w.normalLevelId == 7 && w.bNormalIsHard && w.bFinishLevel);
    EXPECT_EQ(Saved().normaldata().currlevelid(), 8);
    EXPECT_FALSE(Data().CurrNormalLevelIsHard);

    // Special level 2.
    WinOneMove("speciallevel", 2);
    // Special levels have a counter of their own: it goes from 2 to 3 while the normal level stays
    // at 8.
    Data().normalData->set_currspeciallevelid(2);
    mgr->LoadNextSpecialLevel();
    Win();
    ASSERT_EQ(tally.wins.size(), 4u);
    w = tally.wins.back();
    EXPECT_TRUE(!w.bIsNormalLevel && w.bFinishLevel);
    EXPECT_EQ(Saved().normaldata().currspeciallevelid(), 3);
    EXPECT_EQ(Saved().normaldata().currlevelid(), 8);

    auto rows = db->ReadAll();
    // Four wins leave two rows: levels 3 and 7 send one when they are completed, while the first
    // stage of 7 and the special level send none.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].kind, "progression");
    EXPECT_EQ(rows[0].name, "Level_3");
    EXPECT_EQ(rows[0].detail, "Complete");
    EXPECT_EQ(rows[1].name, "Level_7");
    // The database is destroyed when the test ends, so the service must let go of the pointer
    // first.
    engine::AnalyticsService::SetCurrent(nullptr);
}

TEST_F(Wins, TheHardStageStartsAtLevelFive) {
    struct Case {
        int level;
        bool finished;  // the win ends the level, rather than leading to its hard stage
        int next;
    };
    // Level 4 has one stage, so its win moves on to 5. Winning the first stage of level 5 keeps
    // the number at 5 and turns the hard flag on.
    for (const Case& c : {Case{4, true, 5}, Case{5, false, 5}}) {
        SCOPED_TRACE(c.level);
        tally.wins.clear();
        WinOneMove("level", c.level);
        Data().normalData->set_currlevelid(c.level);
        // Makes the load pick the normal folder whatever stage was played before.
        Data().CurrNormalLevelIsHard = false;
        mgr->LoadNextNormalLevel();
        Win();
        ASSERT_EQ(tally.wins.size(), 1u);
        EXPECT_EQ(tally.wins[0].bFinishLevel, c.finished);
        EXPECT_EQ(Data().CurrNormalLevelId(), c.next);
        EXPECT_EQ(Data().CurrNormalLevelIsHard, !c.finished);
    }
}

TEST_F(Wins, SkipSendsWhatAWinSends) {
    WinOneMove("level", 2);
    Data().normalData->set_currlevelid(2);
    mgr->LoadNextNormalLevel();
    rt->StepSeconds(2);
    mgr->bWaitPlay = false;
    mgr->SkipLevel();
    ASSERT_EQ(tally.wins.size(), 1u);
    EXPECT_TRUE(tally.wins[0].bSkip && tally.wins[0].bFinishLevel);
    EXPECT_EQ(Data().CurrNormalLevelId(), 3);
    ASSERT_EQ(analytics.events.size(), 1u);
    // Level 2 has one stage, so the skip completes it and must send the same event as a win, once.
    EXPECT_EQ(analytics.events[0], (engine::AnalyticsRecorder::Event{"progression", "Level_2", "Complete"}));
}

TEST_F(Wins, PastTheLastFileTheSetStartsOverFromLevelFive) {
    Write("Assets/GamePlay/DataTable/LevelIndex.txt",
          "# folder first last\nlevel 1 7\nlevelhard 5 7\nspeciallevel 1 3\n");
    // Files 6 and 2 are the ones the wrapped numbers should reach; without the right mapping no
    // board of two sticks would appear.
    WinOneMove("level", 6);
    WinOneMove("speciallevel", 2);
    engine::LogCapture log;
    Data().normalData->set_currlevelid(9);  // 5 + (9 - 5) mod 3 = 6
    mgr->LoadNextNormalLevel();
    rt->StepSeconds(2);
    EXPECT_EQ(mgr->listStickBev.size(), 2u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "level 9 has no file of its own: playing level file 6 of the same set"));
    Win();
    // File 6 is borrowed for its board alone: the win is still reported for level 9.
    EXPECT_EQ(tally.wins.back().normalLevelId, 9);
    EXPECT_EQ(Data().CurrNormalLevelId(), 9) << "first stage: the number stays";

    // The special set repeats from its first file, not from 5. It has no hard stage, so one win
    // moves the counter from 5 to 6.
    Data().normalData->set_currspeciallevelid(5);  // 1 + (5 - 1) mod 3 = 2
    mgr->LoadNextSpecialLevel();
    rt->StepSeconds(2);
    EXPECT_EQ(mgr->listStickBev.size(), 2u);
    Win();
    EXPECT_EQ(Data().CurrSpecialLevelId(), 6);
}

TEST_F(Wins, MissingLevelFileBuildsNoBoard) {
    engine::LogCapture log;
    Data().normalData->set_currlevelid(4);
    mgr->LoadNextNormalLevel();
    // No file was written for level 4, so the load must leave an empty board and log an error that
    // names the path.
    EXPECT_TRUE(mgr->listStickBev.empty());
    EXPECT_TRUE(log.ContainsText("Assets/GamePlay/DataTable/level/Lv_4.txt"));
    EXPECT_GE(log.Count(engine::LogLevel::Error), 1);
}

}  // namespace
