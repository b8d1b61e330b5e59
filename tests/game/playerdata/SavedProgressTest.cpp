// The record's two copies: which one a start plays on, when the second copy is written, and saves
// that never replace a newer generation.
#include <gtest/gtest.h>

#include <functional>

#include "PlayerDataFixture.h"
#include "game/playerdata/NormalDataHandler.h"
#include "game/playerdata/PlayerData.pb.h"
#include "game/playerdata/PlayerLocalDataMgr.h"
#include "game/playerdata/SavedProgress.h"
#include "game/playerdata/StoredRecord.h"

namespace {

// Gold is ten times the level, so either number tells which save a record came from: level 12
// carries 120, level 20 carries 200 and level 27 carries 270.
Msg::PlayerData AtLevel(int level) {
    Msg::PlayerData r;
    r.mutable_normaldata()->set_currlevelid(level);
    r.mutable_normaldata()->set_goldcount(level * 10);
    return r;
}

class TwoCopies : public PlayerDataFixture {
protected:
    // Both copies at level 20 (generation 5), as after a level end.
    void SetUp() override {
        // The base set-up comes first because the save below needs the fixture's store.
        PlayerDataFixture::SetUp();
        // Save is given the generation the caller last knew and writes the next one, so 4 here
        // gives 5; the cases below pass 5 to get 6 and 1 to get 2.
        uint64_t g = 4;
        ASSERT_EQ(SavedProgress::Save(*store, AtLevel(20), g), SavedProgress::SaveResult::Saved);
    }
    // Starts the data manager on whatever the store holds at that moment, so a test prepares or
    // damages the store before calling this and destroys the manager itself afterwards.
    PlayerLocalDataMgr* Boot() {
        PlayerLocalDataMgr* mgr = Make<PlayerLocalDataMgr>("PlayerLocalDataMgr");
        mgr->Init();
        return mgr;
    }
    // An unreadable copy gives 0, so a comparison with a real generation such as 5 fails plainly
    // instead of dereferencing an empty result.
    uint64_t CopyGeneration() {
        std::string why;
        auto copy = SavedProgress::ReadCopy(*store, why);
        return copy ? copy->generation : 0;
    }
};

TEST_F(TwoCopies, AStartPlaysOnFromTheNewestCopyThatReadsAndSaysWhich) {
    struct Case {
        const char* what;
        // Runs on the restored state, with the store and the second copy both at generation 5,
        // level 20.
        std::function<void(engine::MemoryStore&)> damage;
        SavedProgress::Source source;
        int level;
        const char* told;  // in a warning or error line, or "" when only the information line says it
    };
    const Case cases[] = {
        {"the store saved after the copy (killed between the two writes)",
         [](engine::MemoryStore& s) {
             // Putting the old copy back after the save leaves the store at generation 6 and the
             // copy at 5. Both hold level 20, so no progress is at stake and no warning is
             // expected.
             const auto copy = s.SecondCopy();
             uint64_t g = 5;
             SavedProgress::Save(s, AtLevel(20), g);
             s.SecondCopy() = copy;
         },
         SavedProgress::Source::Store, 20, ""},
        {"the store's log rolled back to an older generation",
         [](engine::MemoryStore& s) {
             // The store and the copy are both emptied before the save, so that generation 2 meets
             // no newer record in its way. The copy of generation 5 then returns and must win over
             // the store's 2.
             const auto copy = s.SecondCopy();
             s.EraseAll();
             s.SecondCopy().reset();
             uint64_t g = 1;
             SavedProgress::Save(s, AtLevel(12), g);
             s.SecondCopy() = copy;
         },
         SavedProgress::Source::SecondCopy, 20, "older record (generation 2, level 12, 120 gems)"},
        {"the store lost the record", [](engine::MemoryStore& s) { s.Delete("playerData"); s.Commit(); },
         SavedProgress::Source::SecondCopy, 20, "the store holds no record"},
        {"a flip in the store's text that still decodes",
         [](engine::MemoryStore& s) {
             // Only the lowest bit of one character changes, so decoding alone would not notice;
             // the checksum has to.
             std::string text = s.GetString("playerData");
             text[text.size() - 3] ^= 0x01;
             s.Set("playerData", text);
             s.Commit();
         },
         SavedProgress::Source::SecondCopy, 20, "its checksum does not match its text"},
        {"a digit of the store's generation changed: the copy holds the same record",
         [](engine::MemoryStore& s) {
             // The stamp now claims a higher generation than the copy's 5. The checksum must cover
             // the stamp as well as the record, or this store would pass for the newer one.
             std::string stamp = s.GetString("playerData.generation");
             stamp[0] = '9';
             s.Set("playerData.generation", stamp);
             s.Commit();
         },
         SavedProgress::Source::SecondCopy, 20, "its checksum does not match its text"},
        {"the store damaged, its file set aside holding a newer record than the copy",
         [](engine::MemoryStore& s) {
             // A separate store produces a genuine generation 6 record with its matching stamp,
             // without touching the store under test.
             engine::MemoryStore newer;
             uint64_t g = 5;
             SavedProgress::Save(newer, AtLevel(21), g);
             // The two lists run in opposite orders: records old then new, stamps new then old.
             // Pairing them by index would join the level 21 record to the stamp of generation 5.
             // They are filled before the deletes below, while the old values can still be read.
             s.Recoverable()["playerData"] = {s.GetString("playerData"), newer.GetString("playerData")};
             s.Recoverable()["playerData.generation"] = {newer.GetString("playerData.generation"),
                                                         s.GetString("playerData.generation")};
             s.Delete("playerData");
             s.Delete("playerData.generation");
             s.Commit();
         },
         SavedProgress::Source::DamagedPages, 21, "found on the pages of the damaged store's file, generation 6"},
        {"both copies put back to older files",
         [](engine::MemoryStore& s) {
             s.EraseAll();
             s.SecondCopy().reset();
             // The note is the only trace of generation 5 left here. Save may change it, so it is
             // put back afterwards; without it, a lone generation 2 record would look like an
             // ordinary store.
             const auto note = s.Note();
             uint64_t g = 1;
             SavedProgress::Save(s, AtLevel(12), g);
             s.Note() = note;
         },
         SavedProgress::Source::Store, 12, "both copies were put back to older files"},
        {"the second copy damaged",
         [](engine::MemoryStore& s) { (*s.SecondCopy())[30] ^= 0x10; },
         SavedProgress::Source::Store, 20, "second copy of the player's record is damaged"},
        {"both damaged, the record found on the damaged file's pages",
         [](engine::MemoryStore& s) {
             // The real text is taken before the store's value is overwritten. The undecodable
             // candidate stands in front of it, so the search has to go on past a bad find.
             s.Recoverable()["playerData"] = {"not base64!", s.GetString("playerData")};
             s.Set("playerData", "%%%");
             s.Commit();
             s.SecondCopy()->resize(10);
         },
         SavedProgress::Source::DamagedPages, 20, "found on the pages of the damaged store"},
        {"both damaged and nothing found",
         [](engine::MemoryStore& s) {
             // Only the record goes; its generation stamp stays in the store.
             s.Delete("playerData");
             s.Commit();
             s.SecondCopy().reset();
         },
         SavedProgress::Source::Fresh, 0, "missing from the store and no copy of it can be read"},
    };
    // These are copies taken by value, so they outlast the EraseAll at the top of each round.
    const auto pristine = store->Committed();
    const auto pristineCopy = store->SecondCopy();
    const auto pristineNote = store->Note();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store->EraseAll();
        for (const auto& [k, v] : pristine) store->Set(k, v);
        store->Commit();
        store->SecondCopy() = pristineCopy;
        // Without this, a record left by an earlier case, such as the level 21 one, could be found
        // in a later case.
        store->Recoverable().clear();
        store->Note() = pristineNote;
        c.damage(*store);

        // Opened after the damage, so that lines logged by the saves inside a case are not counted
        // as the load's own.
        engine::LogCapture log;
        Msg::PlayerData record;
        const SavedProgress::Loaded loaded = SavedProgress::Load(*store, record);
        EXPECT_EQ(loaded.source, c.source);
        EXPECT_EQ(record.normaldata().currlevelid(), c.level);
        // This holds even for the fresh start: losing the record must not send the generation back
        // to 0 or 1.
        EXPECT_GE(loaded.generation, 2u);
        // The store is behind when the record came from elsewhere, or when it came from the store
        // but a newer one is known to be lost. A fresh start does not count as behind.
        EXPECT_EQ(loaded.storeBehind, c.source == SavedProgress::Source::SecondCopy ||
                                          c.source == SavedProgress::Source::DamagedPages ||
                                          loaded.lost == SavedProgress::Loaded::Lost::Newest);
        // Fresh is asked first because its level 0 is also below 20. After that, only the level 12
        // case played from the store counts as having lost the newest record.
        EXPECT_EQ(loaded.lost, c.source == SavedProgress::Source::Fresh ? SavedProgress::Loaded::Lost::All
                               : c.level < 20 ? SavedProgress::Loaded::Lost::Newest
                                                                        : SavedProgress::Loaded::Lost::Nothing);
        bool told = false;
        // The test for an empty text matters: find("") succeeds on any line and would report a
        // warning as told.
        for (auto level : {engine::LogLevel::Warning, engine::LogLevel::Error})
            for (const std::string& line : log.Texts(level)) told = told || (*c.told && line.find(c.told) != std::string::npos);
        EXPECT_EQ(told, *c.told != '\0') << "warnings and errors: " << log.Count(engine::LogLevel::Warning) << ", "
                                          << log.Count(engine::LogLevel::Error);
        if (!*c.told) {
            EXPECT_EQ(log.Count(engine::LogLevel::Warning) + log.Count(engine::LogLevel::Error), 0);
            EXPECT_TRUE(log.ContainsText("from the store"));
        }
    }
}

TEST_F(TwoCopies, EverySaveWritesBothCopiesWithTheSameRecordAndGeneration) {
    PlayerLocalDataMgr* mgr = Boot();
    NormalDataHandler& h = *NormalDataHandler::Instance();
    // A level end, then the level-complete screen's rewards a moment later.
    h.SetCurrNormalLevelId(21);
    // Each change gets a frame of its own, so the changes are saved one by one and not merged into
    // a single save.
    rt->StepFrames(1);
    h.AddGoldCount(10);
    rt->StepFrames(1);
    h.AddCurrChestFragCount(1);
    rt->StepSeconds(1.5);
    std::string why;
    const auto copy = SavedProgress::ReadCopy(*store, why);
    ASSERT_TRUE(copy) << why;
    EXPECT_EQ(copy->generation, SavedProgress::StoredGeneration(*store));
    // Three saves from generation 5: the level, the gold and the chest fragment give 6, 7 and 8.
    EXPECT_EQ(copy->generation, 8u);
    // The encoded texts are compared, not just the fields, so both writes must carry the very same
    // record.
    EXPECT_EQ(copy->playerData, store->Committed().at("playerData"));
    Msg::PlayerData fromCopy;
    ASSERT_TRUE(StoredRecord::Decode(copy->playerData, fromCopy, why)) << why;
    EXPECT_EQ(fromCopy.normaldata().goldcount(), 210);
    EXPECT_EQ(fromCopy.normaldata().currchestfragcount(), 1);
    Destroy(mgr);
}

TEST_F(TwoCopies, ASaveNeverReplacesANewerGenerationAndTheNewerOneIsPlayedOn) {
    PlayerLocalDataMgr* mgr = Boot();
    ASSERT_EQ(NormalDataHandler::Instance()->CurrNormalLevelId(), 20);
    // What the level-complete screen's reward sequence holds across its waits.
    NormalDataHandler* held = NormalDataHandler::Instance();
    held->CurrIsNormalLevel = true;
    // Another game on the same folder wins a few levels meanwhile.
    uint64_t other = SavedProgress::StoredGeneration(*store);
    ASSERT_EQ(SavedProgress::Save(*store, AtLevel(27), other), SavedProgress::SaveResult::Saved);

    engine::LogCapture log;
    // This save would be generation 6 too. It is refused, and the gold of 1 is dropped in favour
    // of the other game's 270.
    NormalDataHandler::Instance()->SetGoldCount(1);
    rt->StepFrames(1);
    EXPECT_TRUE(log.ContainsText("a newer player record (generation 6) was saved meanwhile"));
    Msg::PlayerData saved;
    ASSERT_TRUE(Committed("playerData", saved));
    EXPECT_EQ(saved.normaldata().currlevelid(), 27);
    EXPECT_EQ(saved.normaldata().goldcount(), 270);
    // The newer record is taken into the existing handler, so pointers held across a wait stay
    // good and see the new values.
    EXPECT_EQ(NormalDataHandler::Instance(), held);
    EXPECT_EQ(held->CurrNormalLevelId(), 27);
    EXPECT_EQ(held->GoldCount(), 270);
    EXPECT_TRUE(held->CurrIsNormalLevel) << "the level being played is still played";
    // From there this game saves again, above the other's generation.
    NormalDataHandler::Instance()->SetGoldCount(300);
    rt->StepFrames(1);
    ASSERT_TRUE(Committed("playerData", saved));
    EXPECT_EQ(saved.normaldata().goldcount(), 300);
    // The refused save used up no number: 6 was taken over from the other game and this save is 7.
    EXPECT_EQ(SavedProgress::StoredGeneration(*store), 7u);
    Destroy(mgr);
}

}  // namespace

namespace {

TEST_F(TwoCopies, AStoreThatCannotBeReadIsPlayedFromTheCopyButNeverWritten) {
    store->FailReads("disk I/O error");
    // Counted before the start, so a write made by Init, by the frame or by Destroy would show.
    const int commits = store->CommitCount();
    engine::LogCapture log;
    PlayerLocalDataMgr* mgr = Boot();
    EXPECT_EQ(NormalDataHandler::Instance()->CurrNormalLevelId(), 20);
    EXPECT_TRUE(log.ContainsText("the store cannot be read (disk I/O error)"));
    NormalDataHandler::Instance()->SetCurrNormalLevelId(21);
    rt->StepFrames(1);
    // The manager goes before the checks, so a save made on the way out is covered as well.
    Destroy(mgr);
    EXPECT_EQ(store->CommitCount(), commits);
    // The copy is left alone too: level 21 is played but reaches neither place.
    EXPECT_EQ(CopyGeneration(), 5u);
}

}  // namespace
