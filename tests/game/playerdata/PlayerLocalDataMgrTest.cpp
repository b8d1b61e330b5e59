// The player record store: first run, the write rule on the game clock, teardown, the stored form, damaged saves.
#include <gtest/gtest.h>

#include <google/protobuf/text_format.h>

#include "PlayerDataFixture.h"
#include "engine/store/SqliteStore.h"
#include "game/playerdata/NormalDataHandler.h"
#include "game/playerdata/PlayerLocalCache.pb.h"
#include "game/playerdata/PlayerLocalCacheMgr.h"
#include "game/playerdata/PlayerLocalDataMgr.h"

namespace {

class PlayerStore : public PlayerDataFixture {
protected:
    PlayerLocalDataMgr* Boot() {
        PlayerLocalDataMgr* mgr = Make<PlayerLocalDataMgr>("PlayerLocalDataMgr");
        mgr->Init();
        return mgr;
    }
    int Writes() const { return store->CommitCount(); }
};

TEST_F(PlayerStore, FirstRunWritesNothingUntilTeardown) {
    PlayerLocalDataMgr* mgr = Boot();
    EXPECT_EQ(PlayerLocalDataMgr::Instance(), mgr);
    ASSERT_NE(NormalDataHandler::Instance(), nullptr);
    EXPECT_EQ(NormalDataHandler::Instance()->normalData, mgr->playerData.mutable_normaldata());
    rt->StepSeconds(3);
    EXPECT_FALSE(store->Has("playerData"));
    EXPECT_EQ(Writes(), 0);

    Destroy(mgr);
    EXPECT_EQ(PlayerLocalDataMgr::Instance(), nullptr);
    Msg::PlayerData saved;
    ASSERT_TRUE(Committed("playerData", saved));
    EXPECT_EQ(saved.normaldata().currlevelid(), 1);
    EXPECT_EQ(saved.normaldata().currselectnutid(), 6);
}

TEST_F(PlayerStore, ImmediateChangesGoOutOnTheNextFrame) {
    Boot();
    NormalDataHandler& h = *NormalDataHandler::Instance();
    h.SetGoldCount(10);
    EXPECT_EQ(Writes(), 0);  // marks only; the store writes in its frame
    rt->StepFrames(1);
    EXPECT_EQ(Writes(), 1);
    EXPECT_FALSE(h.BDirty());
    EXPECT_FALSE(h.BNowSave());
    // Right after a write, still the next frame: the interval does not hold these back.
    h.SetCurrNormalLevelId(2);
    rt->StepFrames(1);
    EXPECT_EQ(Writes(), 2);
    Msg::PlayerData saved;
    ASSERT_TRUE(Committed("playerData", saved));
    EXPECT_EQ(saved.normaldata().goldcount(), 10);
    EXPECT_EQ(saved.normaldata().currlevelid(), 2);
}

TEST_F(PlayerStore, DirtyChangesWaitMoreThanTheIntervalAndShareOneWrite) {
    PlayerLocalDataMgr* mgr = Boot();
    NormalDataHandler& h = *NormalDataHandler::Instance();
    h.SetGoldCount(5);
    rt->StepFrames(1);
    ASSERT_EQ(Writes(), 1);
    const double written = mgr->lastSaveToDriveTime;

    h.SetPropUndoCount(4);
    rt->StepFrames(10);
    h.SetCurrSelectNutId(3);
    while (rt->time().GameTime() + 1.0 / 60 <= written + 1.0) {
        rt->StepFrames(1);
        ASSERT_EQ(Writes(), 1) << "written early at " << rt->time().GameTime();
    }
    rt->StepFrames(1);  // the first frame more than 1 s after the last write
    EXPECT_EQ(Writes(), 2);
    EXPECT_GT(mgr->lastSaveToDriveTime, written + 1.0);
    Msg::PlayerData saved;
    ASSERT_TRUE(Committed("playerData", saved));
    EXPECT_EQ(saved.normaldata().propundocount(), 4);
    EXPECT_EQ(saved.normaldata().currselectnutid(), 3);
    rt->StepSeconds(3);
    EXPECT_EQ(Writes(), 2);
}

TEST_F(PlayerStore, IntervalIsAComponentSetting) {
    PlayerLocalDataMgr* mgr = Boot();
    mgr->saveToDriveInterval = 0.25f;
    NormalDataHandler::Instance()->SetPropAddRowCount(9);
    rt->StepSeconds(0.2);
    EXPECT_EQ(Writes(), 0);
    rt->StepSeconds(0.1);
    EXPECT_EQ(Writes(), 1);
}

TEST_F(PlayerStore, TeardownWritesEvenWithoutChangesButNeverBeforeInit) {
    Msg::PlayerData progress;
    progress.mutable_normaldata()->set_currlevelid(40);
    progress.mutable_normaldata()->set_goldcount(900);
    Plant("playerData", progress);
    const std::string planted = store->GetString("playerData");

    // Start-up stopped before the record was read: the saved game must survive the exit.
    PlayerLocalDataMgr* early = Make<PlayerLocalDataMgr>("Early");
    Destroy(early);
    EXPECT_EQ(store->GetString("playerData"), planted);

    PlayerLocalDataMgr* mgr = Boot();
    rt->StepSeconds(2);
    const int before = Writes();
    Destroy(mgr);
    EXPECT_EQ(Writes(), before + 1);
    Msg::PlayerData saved;
    ASSERT_TRUE(Committed("playerData", saved));
    EXPECT_EQ(saved.normaldata().currlevelid(), 40);
    EXPECT_EQ(saved.normaldata().goldcount(), 900);
}

TEST_F(PlayerStore, ClearErasesTheStoreAndTheNextWriteStoresTheRecordAgain) {
    PlayerLocalDataMgr* mgr = Boot();
    NormalDataHandler::Instance()->SetGoldCount(77);
    rt->StepFrames(1);
    store->Set("playerLocalCache", "AA==");
    store->Commit();
    mgr->ClearPlayerData();
    EXPECT_TRUE(store->Committed().empty());
    EXPECT_EQ(mgr->playerData.normaldata().goldcount(), 77);
    mgr->SavePlayerDataToDrive();
    Msg::PlayerData saved;
    ASSERT_TRUE(Committed("playerData", saved));
    EXPECT_EQ(saved.normaldata().goldcount(), 77);
}

// A later version's field survives this version's load and write untouched.
TEST_F(PlayerStore, FieldsTheSchemaDoesNotDefineSurviveALoadAndAWrite) {
    Msg::PlayerData progress;
    progress.mutable_normaldata()->set_currlevelid(3);
    auto* top = progress.GetReflection()->MutableUnknownFields(&progress);
    top->AddLengthDelimited(20, "cloud");
    auto* inner = progress.mutable_normaldata()->GetReflection()->MutableUnknownFields(progress.mutable_normaldata());
    inner->AddVarint(30, 12345);
    Plant("playerData", progress);

    Boot();
    NormalDataHandler::Instance()->SetGoldCount(1);
    rt->StepFrames(1);
    Msg::PlayerData saved;
    ASSERT_TRUE(Committed("playerData", saved));
    EXPECT_EQ(saved.normaldata().goldcount(), 1);
    const auto& topKept = saved.GetReflection()->GetUnknownFields(saved);
    ASSERT_EQ(topKept.field_count(), 1);
    EXPECT_EQ(topKept.field(0).number(), 20);
    EXPECT_EQ(topKept.field(0).length_delimited(), "cloud");
    const auto& innerKept = saved.normaldata().GetReflection()->GetUnknownFields(saved.normaldata());
    ASSERT_EQ(innerKept.field_count(), 1);
    EXPECT_EQ(innerKept.field(0).varint(), 12345u);
}

// The real store, read back by tools that share no code with the game.
TEST_F(PlayerStore, SaveDbHoldsBase64OfTheRecordAsProtocDecodesIt) {
    const auto db = TempDir() / "save.db";
    auto sqlite = engine::SqliteStore::Open(db.string());
    ASSERT_TRUE(sqlite);
    rt->SetStore(std::move(sqlite));
    store = nullptr;

    PlayerLocalDataMgr* mgr = Boot();
    NormalDataHandler& h = *NormalDataHandler::Instance();
    h.SetGoldCount(1234);
    h.SetCurrNormalLevelId(17);
    h.AddUnlockedBackGroundId(3);
    h.AddUnlockedNutId(2);
    h.SetStoreAdWatchCount(h.StoreAdWatchCount() + 1);
    rt->StepFrames(1);

    std::string expected;
    google::protobuf::TextFormat::PrintToString(mgr->playerData, &expected);
    EXPECT_NE(expected.find("goldCount: 1234"), std::string::npos);
    EXPECT_EQ(DecodeFromSaveDb(db, "playerData", "Msg.PlayerData", "PlayerData.proto"), expected);
}

// The Base64 of a record of another message type: it parses as PlayerData, but not cleanly.
template <class Record, class Fill>
std::string OtherRecord(Fill fill) {
    Record r;
    fill(r);
    return Base64::Encode(r.SerializeAsString());
}

// Damaged text is set aside and the game starts as on a first run; nothing else in the store moves.
TEST_F(PlayerStore, DamagedRecordIsKeptAsideAndReplacedByAFreshOne) {
    const std::string cases[] = {
        "not base64!",                         // outside the alphabet
        "QUJD=",                               // length not a multiple of four
        "QQ=A",                                // padding in the middle
        Base64::Encode("\x0a\xff\xff\xff\xff"),  // Base64 of bytes that are no record
        OtherRecord<Msg::NormalData>([](Msg::NormalData& n) { n.set_currlevelid(240); }),
        OtherRecord<Msg::PlayerLocalCache>([](Msg::PlayerLocalCache& c) { c.add_lstbool()->set_v(true); }),
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        store->EraseAll();
        store->Set("playerData", text);
        store->Set("playerLocalCache", "untouched");
        store->Commit();
        engine::LogCapture log;
        PlayerLocalDataMgr* mgr = Boot();
        auto errors = log.Texts(engine::LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("\"playerData\""), std::string::npos) << errors[0];
        EXPECT_EQ(store->Committed().at("playerData.unreadable"), text);
        EXPECT_EQ(store->Committed().at("playerLocalCache"), "untouched");
        EXPECT_EQ(mgr->playerData.normaldata().currlevelid(), 1);
        EXPECT_EQ(mgr->playerData.normaldata().propundocount(), 2);
        EXPECT_EQ(mgr->playerData.normaldata().currselectbackgroundid(), 11);
        // Playing on overwrites the damaged text with a good record.
        NormalDataHandler::Instance()->SetGoldCount(10);
        rt->StepFrames(1);
        Msg::PlayerData saved;
        EXPECT_TRUE(Committed("playerData", saved));
        Destroy(mgr);
    }
}

// proto3 refuses a whole record for one string that is not UTF-8: only that field goes.
TEST_F(PlayerStore, AReservedStringThatIsNotUtf8IsDroppedAndTheRestKept) {
    Msg::NormalData progress;
    progress.set_currlevelid(9);
    progress.set_goldcount(70);
    const std::string inner = progress.SerializeAsString();
    // userDeviceId (2) holding two bytes that are no UTF-8, then normalData (3).
    std::string bytes = std::string("\x12\x02\xff\xfe\x1a", 5) + char(inner.size()) + inner;
    store->Set("playerData", Base64::Encode(bytes));
    store->Commit();
    engine::LogCapture log;
    PlayerLocalDataMgr* mgr = Boot();
    EXPECT_EQ(mgr->playerData.normaldata().currlevelid(), 9);
    EXPECT_EQ(mgr->playerData.normaldata().goldcount(), 70);
    EXPECT_EQ(mgr->playerData.userdeviceid(), "");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "saved Msg.PlayerData: Msg.PlayerData.userDeviceId is not valid "
                                                        "UTF-8 and is dropped; the rest of the record is kept"));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    EXPECT_FALSE(HasCommitted("playerData.unreadable"));
    Destroy(mgr);
}

TEST_F(PlayerStore, EarlierCopiesOfDamagedTextAreNeverOverwritten) {
    store->Set("playerData", "first!");
    store->Commit();
    Destroy(Boot());  // no change made; teardown stores a fresh record

    store->Set("playerData", "second!");
    store->Commit();
    PlayerLocalDataMgr* mgr = Boot();
    EXPECT_EQ(store->Committed().at("playerData.unreadable"), "first!");
    EXPECT_EQ(store->Committed().at("playerData.unreadable.2"), "second!");
    // A restart that finds the same damaged text again keeps no second copy of it.
    mgr->Init();
    EXPECT_FALSE(store->Has("playerData.unreadable.3"));
    Destroy(mgr);

    // Only the newest eight are kept, numbered on from the newest.
    for (int i = 3; i <= 12; ++i) {
        store->Set("playerData", "damage " + std::to_string(i));
        store->Commit();
        Destroy(Boot());
    }
    EXPECT_EQ(store->KeysWithPrefix("playerData.unreadable").size(), 8u);
    EXPECT_FALSE(store->Has("playerData.unreadable.4"));
    EXPECT_EQ(store->Committed().at("playerData.unreadable.5"), "damage 5");
    EXPECT_EQ(store->Committed().at("playerData.unreadable.12"), "damage 12");
}

}  // namespace

namespace {

// A disk that cannot be read is not a first run: the fresh record of this session, and its
// settings, never replace what is stored.
TEST_F(PlayerStore, ARecordThatCannotBeReadIsNeverOverwritten) {
    Msg::PlayerData saved;
    saved.mutable_normaldata()->set_currlevelid(321);
    Plant("playerData", saved);
    store->Set("playerLocalCache", "settings");
    store->Commit();
    store->FailReads("disk I/O error");

    PlayerLocalDataMgr* mgr = Boot();
    EXPECT_EQ(mgr->playerData.normaldata().currlevelid(), 1);  // plays on from a fresh record
    auto* cache = Make<PlayerLocalCacheMgr>("PlayerLocalCacheMgr");
    cache->SetBool(Msg::EnableSound, false);
    NormalDataHandler::Instance()->SetGoldCount(50);
    rt->StepSeconds(2);
    Destroy(mgr);
    Destroy(cache);

    store->FailReads("");
    Msg::PlayerData after;
    ASSERT_TRUE(Committed("playerData", after));
    EXPECT_EQ(after.normaldata().currlevelid(), 321);
    EXPECT_EQ(store->Committed().at("playerLocalCache"), "settings");
    EXPECT_FALSE(store->Has("playerData.unreadable"));
}

}  // namespace
