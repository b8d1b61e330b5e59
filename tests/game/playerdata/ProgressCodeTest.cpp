// Progress codes: a record survives the trip, every damaged, foreign or empty code is refused and
// leaves the store as it was, and an import keeps the record it replaces.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "engine/store/MemoryStore.h"
#include "game/playerdata/Base64.h"
#include "game/playerdata/NormalDataCheck.h"
#include "game/playerdata/PlayerData.pb.h"
#include "game/playerdata/PlayerLocalDataMgr.h"
#include "game/playerdata/ProgressCode.h"
#include "game/playerdata/ProgressCommand.h"
#include "game/playerdata/SavedProgress.h"

namespace {

// These tests turn a player record into a typed code and back, then run the export and import
// commands on in-memory stores. One sample record, level 7 with 1234 gems, is the base, and
// variants change a field or two of it. Decoding is checked for its exact refusal reason, and the
// commands for their result, their output and what they leave in the store. Stored records are
// compared as Base64 text, so a match covers the whole record. The last test damages a store in
// two ways to show that both commands work from the newest surviving copy.
Msg::PlayerData Level7Player() {
    Msg::PlayerData r;
    Msg::NormalData* n = r.mutable_normaldata();
    n->set_goldcount(1234);
    n->set_currlevelid(7);
    n->set_currspeciallevelid(2);
    for (int id : {1, 4, 9}) n->add_unlockedbackgroundid(id);
    n->set_currselectbackgroundid(9);
    for (int id : {1, 3}) n->add_unlockednutid(id);
    n->set_currselectnutid(3);
    n->set_propundocount(5);
    n->set_lastadwatchday(24);
    return r;
}

// Builds the text that the store holds under the record's key, for planting records and for
// comparing them.
std::string Stored(const Msg::PlayerData& r) { return Base64::Encode(r.SerializeAsString()); }

// stdout and stderr of a command, kept out of the test's own output.
struct Capture {
    // A file from tmpfile is removed when it is closed, so each Capture cleans up after itself.
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    ~Capture() {
        std::fclose(out);
        std::fclose(err);
    }
    static std::string Read(std::FILE* f) {
        // Writing leaves the position at the end of the file, so reading without the rewind would
        // return nothing.
        std::rewind(f);
        std::string s;
        // c is an int so that EOF stays distinct from a byte of value 0xFF.
        for (int c; (c = std::fgetc(f)) != EOF;) s += char(c);
        return s;
    }
};

}  // namespace

TEST(ProgressCode, RoundTripsARecordInGroupsOfFourOfCrockfordSymbols) {
    const Msg::PlayerData original = Level7Player();
    const std::string code = ProgressCode::Encode(original);
    for (size_t i = 0; i < code.size(); ++i) {
        // Indices count from 0, so hyphens fall at 4, 9, 14 and so on, after each four symbols.
        if (i % 5 == 4) {
            EXPECT_EQ(code[i], '-') << code;
        } else {
            // The 32 symbols leave out I, L, O and U.
            EXPECT_NE(std::string("0123456789ABCDEFGHJKMNPQRSTVWXYZ").find(code[i]), std::string::npos) << code;
        }
    }
    Msg::PlayerData back;
    ASSERT_EQ(ProgressCode::Decode(code, &back), ProgressCode::Refusal::None);
    EXPECT_EQ(back.SerializeAsString(), original.SerializeAsString());

    // Typed by a person: lower case, no hyphens, and the letters Crockford reads as digits.
    std::string typed;
    // For example, "10AB-" becomes "loab": the hyphen is dropped, 1 turns into l and 0 into o, and
    // letters become lower case.
    for (char c : code)
        if (c != '-') typed += char(c == '0' ? 'o' : c == '1' ? 'l' : std::tolower(static_cast<unsigned char>(c)));
    ASSERT_EQ(ProgressCode::Decode(typed, &back), ProgressCode::Refusal::None);
    EXPECT_EQ(back.SerializeAsString(), original.SerializeAsString());
}

TEST(ProgressCode, RefusesEveryCodeWithOneCharacterChanged) {
    const std::string code = ProgressCode::Encode(Level7Player());
    const std::string alphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
    // The output record is filled beforehand, so a refused decode that cleared or partly filled it
    // would be noticed.
    Msg::PlayerData untouched = Level7Player();
    for (size_t i = 0; i < code.size(); ++i) {
        if (code[i] == '-') continue;
        for (char other : alphabet) {
            // Putting the same symbol back would give the valid code, so each position is tried
            // with the 31 others.
            if (other == code[i]) continue;
            std::string changed = code;
            changed[i] = other;
            Msg::PlayerData out = untouched;
            // The answer is Damaged wherever the change falls, even if it alters the version or
            // the record's bytes, so damage has to be detected before the content is judged.
            EXPECT_EQ(ProgressCode::Decode(changed, &out), ProgressCode::Refusal::Damaged) << changed;
            EXPECT_EQ(out.SerializeAsString(), untouched.SerializeAsString());
        }
    }
}

// The level-7 player with one thing changed.
Msg::PlayerData With(const std::function<void(Msg::NormalData&)>& change) {
    Msg::PlayerData r = Level7Player();
    change(*r.mutable_normaldata());
    return r;
}

TEST(ProgressCode, TellsDamagedForeignAndEmptyCodesApart) {
    const std::string good = ProgressCode::Encode(Level7Player());
    // Frame wraps any version and bytes in an undamaged code, so those cases get past the damage
    // check. "\x1a\x00" is field 3 with length 0, and its explicit size keeps the zero byte from
    // ending the string. Encode accepts out-of-range values and Decode refuses them: 2,147,483,640
    // gems is only 7 below the largest 32-bit int, so adding 8 would overflow.
    const struct {
        const char* what;
        std::string code;
        ProgressCode::Refusal refusal;
    } cases[] = {
        {"nothing", "", ProgressCode::Refusal::Damaged},
        {"a symbol outside the alphabet", good.substr(0, 3) + "U" + good.substr(4), ProgressCode::Refusal::Damaged},
        {"the last group lost", good.substr(0, good.size() - 5), ProgressCode::Refusal::Damaged},
        {"a symbol more", good + "0", ProgressCode::Refusal::Damaged},
        {"another version's record", ProgressCode::Frame(2, Level7Player().SerializeAsString()),
         ProgressCode::Refusal::OtherVersion},
        {"bytes that are no record", ProgressCode::Frame(ProgressCode::kVersion, "\xff\xff\xff"),
         ProgressCode::Refusal::NotARecord},
        {"a record with no progress in it", ProgressCode::Frame(ProgressCode::kVersion, ""),
         ProgressCode::Refusal::NotARecord},
        {"a record whose progress is empty", ProgressCode::Frame(ProgressCode::kVersion, std::string("\x1a\x00", 2)),
         ProgressCode::Refusal::NotARecord},
        // 5 gems, then currLevelId as a length-delimited field.
        {"a field of the wrong wire type", ProgressCode::Frame(ProgressCode::kVersion, "\x1a\x05\x08\x05\x12\x01x"),
         ProgressCode::Refusal::NotARecord},
        {"negative gems", ProgressCode::Encode(With([](Msg::NormalData& n) { n.set_goldcount(-1); })),
         ProgressCode::Refusal::OutOfRange},
        {"gems that the next reward would wrap", ProgressCode::Encode(With([](Msg::NormalData& n) { n.set_goldcount(2'147'483'640); })),
         ProgressCode::Refusal::OutOfRange},
        {"chest fragments beyond the maximum",
         ProgressCode::Encode(With([](Msg::NormalData& n) { n.set_currchestfragcount(NormalDataCheck::kMaxCount + 1); })),
         ProgressCode::Refusal::OutOfRange},
        {"level 0", ProgressCode::Encode(With([](Msg::NormalData& n) { n.set_currlevelid(0); })),
         ProgressCode::Refusal::OutOfRange},
    };
    for (const auto& c : cases) {
        Msg::PlayerData out;
        EXPECT_EQ(ProgressCode::Decode(c.code, &out), c.refusal) << c.what << ": " << c.code;
    }
}

TEST(ProgressCommand, ImportKeepsTheOldRecordAndARefusedCodeChangesNothing) {
    // Two separate stores stand for two installations, so only the code carries the record across.
    engine::MemoryStore from, to;
    from.Set(PlayerLocalDataMgr::kStoreKey, Stored(Level7Player()));
    Msg::PlayerData fresh;
    fresh.mutable_normaldata()->set_currlevelid(1);
    to.Set(PlayerLocalDataMgr::kStoreKey, Stored(fresh));

    Capture exported;
    ASSERT_EQ(ProgressCommand::Export(from, exported.out, exported.err), ProgressCommand::kOk);
    std::string code = Capture::Read(exported.out);
    ASSERT_FALSE(code.empty());
    code.pop_back();  // the line's end

    std::string damaged = code;
    // Picks a symbol that differs from the present one: Z becomes Y, and anything else becomes Z.
    // Index 2 lies in the first group, so it is never a hyphen.
    damaged[2] = damaged[2] == 'Z' ? 'Y' : 'Z';
    Capture refused;
    EXPECT_EQ(ProgressCommand::Import(to, damaged, refused.out, refused.err), ProgressCommand::kRefused);
    EXPECT_NE(Capture::Read(refused.err).find("damaged"), std::string::npos);
    EXPECT_EQ(to.Get(PlayerLocalDataMgr::kStoreKey), Stored(fresh));
    // A refused import must not keep a copy aside either, because nothing was replaced.
    EXPECT_FALSE(to.Has(ProgressCode::kReplacedKey));

    Capture imported;
    ASSERT_EQ(ProgressCommand::Import(to, code, imported.out, imported.err), ProgressCommand::kOk);
    EXPECT_NE(Capture::Read(imported.out).find("level 7, 1234 gems"), std::string::npos);
    EXPECT_EQ(to.Get(PlayerLocalDataMgr::kStoreKey), Stored(Level7Player()));
    EXPECT_EQ(to.Get(ProgressCode::kReplacedKey), Stored(fresh));

    // Each import keeps what it replaced in front of the others, the last five of them.
    std::vector<std::string> expected{Stored(Level7Player()), Stored(fresh)};
    for (int level = 8; level <= 12; ++level) {
        Capture again;
        const Msg::PlayerData next = With([level](Msg::NormalData& n) { n.set_currlevelid(level); });
        ASSERT_EQ(ProgressCommand::Import(to, ProgressCode::Encode(next), again.out, again.err), ProgressCommand::kOk);
        if (level == 8) {
            EXPECT_EQ(ProgressCode::Replaced(to), expected);
        }
        // The record just imported is what the next import will replace, so it goes to the front.
        expected.insert(expected.begin(), Stored(next));
    }
    // By now the list runs 12, 11, 10, 9, 8, 7, fresh. Without level 12, which is still in play,
    // six remain, and the cut to five drops the fresh record.
    expected.erase(expected.begin());  // the one in play
    expected.resize(ProgressCode::kKeptReplaced);
    EXPECT_EQ(ProgressCode::Replaced(to), expected);
    // One import of level 7 and five of levels 8 to 12 make six. The refused code didn't advance
    // the count.
    EXPECT_EQ(SavedProgress::StoredGeneration(to), 6u);
}

TEST(ProgressCommand, ExportSaysWhenThereIsNothingToExport) {
    engine::MemoryStore empty, damaged;
    damaged.Set(PlayerLocalDataMgr::kStoreKey, "not base64!");
    for (engine::MemoryStore* store : {&empty, &damaged}) {
        Capture c;
        // A missing record and an unreadable one end the same way: no code on stdout, where it
        // could be mistaken for a good one, and a message on stderr.
        EXPECT_EQ(ProgressCommand::Export(*store, c.out, c.err), ProgressCommand::kFailed);
        EXPECT_TRUE(Capture::Read(c.out).empty());
        EXPECT_FALSE(Capture::Read(c.err).empty());
    }
    // Export only reads, so even damaged text stays where it was.
    EXPECT_EQ(damaged.Get(PlayerLocalDataMgr::kStoreKey), "not base64!");
}

// The commands read the record a start would play on: the second copy when the store lost its
// record or holds an older one; and each record is kept aside once.
TEST(ProgressCommand, ExportAndImportReadTheNewestCopyAsAStartDoes) {
    const Msg::PlayerData level20 = With([](Msg::NormalData& n) {
        n.set_currlevelid(20);
        n.set_goldcount(300);
    });
    const Msg::PlayerData level11 = With([](Msg::NormalData& n) { n.set_currlevelid(11); });
    const struct {
        const char* what;
        std::function<void(engine::MemoryStore&)> damage;
    } cases[] = {
        {"the store lost its record", [](engine::MemoryStore& s) { s.EraseAll(); }},
        {"an older store copied over the newer one",
         [&](engine::MemoryStore& s) {
             // Save renews the second copy too, so the newer one is taken out first and put back
             // afterwards. The store then holds level 11 from an older generation beside a second
             // copy with level 20.
             const auto copy = s.SecondCopy();
             s.EraseAll();
             // EraseAll leaves the second copy in place, which the first case depends on, so it
             // has to be reset separately here.
             s.SecondCopy().reset();
             uint64_t g = 1;
             ASSERT_EQ(SavedProgress::Save(s, level11, g), SavedProgress::SaveResult::Saved);
             s.SecondCopy() = copy;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::MemoryStore store;
        // Starting from 4 makes this save newer than the level-11 one, which starts from 1.
        uint64_t g = 4;
        ASSERT_EQ(SavedProgress::Save(store, level20, g), SavedProgress::SaveResult::Saved);
        c.damage(store);

        Capture exported;
        ASSERT_EQ(ProgressCommand::Export(store, exported.out, exported.err), ProgressCommand::kOk);
        std::string code = Capture::Read(exported.out);
        code.pop_back();
        Msg::PlayerData read;
        ASSERT_EQ(ProgressCode::Decode(code, &read), ProgressCode::Refusal::None);
        // Level 20 with 300 gems can only come from the second copy. The older store would give
        // level 11 with 1234 gems.
        EXPECT_EQ(read.normaldata().currlevelid(), 20);
        EXPECT_EQ(read.normaldata().goldcount(), 300);

        // Imported twice: the level-20 record is kept first, and only once.
        const std::string level3 = ProgressCode::Encode(With([](Msg::NormalData& n) { n.set_currlevelid(3); }));
        for (int i = 0; i < 2; ++i) {
            Capture imported;
            ASSERT_EQ(ProgressCommand::Import(store, level3, imported.out, imported.err), ProgressCommand::kOk);
            // The first import replaces level 20 and reports where it is kept. The second finds
            // level 3 already saved and says so.
            EXPECT_NE(Capture::Read(imported.out).find(i == 0 ? "is kept under" : "the same as the saved progress"),
                      std::string::npos);
        }
        EXPECT_EQ(ProgressCode::Replaced(store), std::vector<std::string>{Stored(level20)});
        // The imported record must count as newer than the level-20 one, or a start that picks the
        // newest copy could go back to it.
        EXPECT_GT(SavedProgress::StoredGeneration(store), 5u);
        Msg::PlayerData now;
        std::string why;
        std::optional<SavedProgress::Copy> copy = SavedProgress::ReadCopy(store, why);
        ASSERT_TRUE(copy) << why;
        // After an import, the store and the second copy agree in generation and text, so either
        // one alone gives the imported record.
        EXPECT_EQ(copy->generation, SavedProgress::StoredGeneration(store));
        EXPECT_EQ(copy->playerData, store.GetString(PlayerLocalDataMgr::kStoreKey));
    }
}
