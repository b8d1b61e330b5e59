// The settings cache: defaults, kinds kept apart, the shared tip flag, the 0.1 s write rule, stored form, damage.
#include <gtest/gtest.h>

#include <google/protobuf/text_format.h>

#include "PlayerDataFixture.h"
#include "engine/store/SqliteStore.h"
#include "game/playerdata/PlayerLocalCacheMgr.h"
#include "support/LogCapture.h"

namespace {

using namespace Msg;

// Each test starts a settings manager on a test store, changes settings, advances game time in
// frames or seconds, and checks either the manager's own message or what was committed. A Set only
// marks a change: it reaches the store in a later frame, once the 0.1 s rule allows it, or through
// a direct save. Destroying the manager writes nothing pending, so a test that reads values back
// after a restart has to step time first. The later tests plant stored text before start-up to
// check how unknown fields and damage are handled.
class SettingsCache : public PlayerDataFixture {
protected:
    PlayerLocalCacheMgr* Boot() { return Make<PlayerLocalCacheMgr>("PlayerLocalCacheMgr"); }
    // The old manager goes first, so the new one can only know what had reached the store. Changes
    // still waiting for their write are lost here.
    PlayerLocalCacheMgr* Restart(PlayerLocalCacheMgr* old) {
        Destroy(old);
        return Boot();
    }
    // Reads through store, so it can't be used after a test has set that pointer to null, as the
    // SQLite test does.
    int Writes() const { return store->CommitCount(); }
};

TEST_F(SettingsCache, FreshInstallReadsDefaultsAndStoresNothing) {
    PlayerLocalCacheMgr* c = Boot();
    EXPECT_EQ(PlayerLocalCacheMgr::instance, c);
    EXPECT_TRUE(c->IsEnableSound());
    EXPECT_TRUE(c->IsEnableShake());
    EXPECT_TRUE(c->IsEnableMusic());
    EXPECT_TRUE(c->IsPlayAddStickTip());
    // A missing entry gives back the caller's own default, here 5, rather than zero.
    EXPECT_EQ(c->GetInt(EnableSound, 5), 5);
    rt->StepSeconds(1);
    EXPECT_FALSE(store->Has("playerLocalCache"));
    EXPECT_EQ(c->playerLocalCache.ByteSizeLong(), 0u);  // Gets create no entries
}

TEST_F(SettingsCache, ValuesSurviveARestartPerKind) {
    PlayerLocalCacheMgr* c = Boot();
    c->SetBool(EnableSound, false);
    EXPECT_FALSE(c->GetBool(EnableSound, true));
    EXPECT_EQ(c->GetInt(EnableSound, 5), 5);  // each kind has its own entries
    c->SetInt(EnableSound, -8);
    // 1LL << 50 doesn't fit in 32 bits, so a path that narrowed the value to an int would fail the
    // comparison after the restart.
    c->SetLong(EnableShake, 1LL << 50);
    c->SetFloat(EnableMusic, 0.25f);
    c->SetString(ShowJoyStick, "tip");
    c->SetVec2(EnableSound, {1.5f, -2.0f});
    c->SetVec2Int(EnableSound, {3, 4});
    c->SetVec3(EnableSound, {1.0f, 2.0f, 3.5f});
    c->SetVec3Int(EnableSound, {-1, 0, 9});
    // 0.2 s is past the 0.1 s limit. Without this step the restart would find none of the values
    // above.
    rt->StepSeconds(0.2);

    c = Restart(c);
    EXPECT_FALSE(c->IsEnableSound());
    EXPECT_EQ(c->GetInt(EnableSound, 0), -8);
    EXPECT_EQ(c->GetLong(EnableShake, 0), 1LL << 50);
    EXPECT_FLOAT_EQ(c->GetFloat(EnableMusic, 0), 0.25f);
    EXPECT_EQ(c->GetString(ShowJoyStick, ""), "tip");
    EXPECT_EQ(c->GetVec2(EnableSound, {}), glm::vec2(1.5f, -2.0f));
    EXPECT_EQ(c->GetVec2Int(EnableSound, {}), glm::ivec2(3, 4));
    EXPECT_EQ(c->GetVec3(EnableSound, {}), glm::vec3(1.0f, 2.0f, 3.5f));
    EXPECT_EQ(c->GetVec3Int(EnableSound, {}), glm::ivec3(-1, 0, 9));
    EXPECT_TRUE(c->IsEnableShake());  // a long under the key is not the bool
    // The only string was stored under ShowJoyStick, so this key has none and the default comes
    // back, although the same key holds an int and several vectors.
    EXPECT_EQ(c->GetString(EnableSound, "d"), "d");
}

TEST_F(SettingsCache, TipAndJoyStickAreOneStoredFlag) {
    PlayerLocalCacheMgr* c = Boot();
    c->SetIsShowJoyStick(false);
    EXPECT_FALSE(c->IsPlayAddStickTip());
    c->SetIsPlayAddStickTip(true);
    EXPECT_TRUE(c->IsShowJoyStick());
    c->SetIsPlayAddStickTip(false);
    EXPECT_FALSE(c->IsShowJoyStick());
    // Three Sets through two differently named setters leave a single bool entry.
    EXPECT_EQ(c->playerLocalCache.lstbool_size(), 1);
}

TEST_F(SettingsCache, SetsChangeEntriesInPlaceInFirstWrittenOrder) {
    PlayerLocalCacheMgr* c = Boot();
    c->SetBool(EnableShake, true);
    c->SetBool(EnableSound, true);
    c->SetBool(EnableShake, false);
    c->SetVec3(EnableMusic, {1, 1, 1});
    c->SetVec3(EnableMusic, {2, 3, 4});
    ASSERT_EQ(c->playerLocalCache.lstbool_size(), 2);
    // The key written first stays at index 0: the later Set of EnableShake changed that entry to
    // false instead of appending a third one.
    EXPECT_EQ(c->playerLocalCache.lstbool(0).k(), EnableShake);
    EXPECT_FALSE(c->playerLocalCache.lstbool(0).v());
    EXPECT_EQ(c->playerLocalCache.lstbool(1).k(), EnableSound);
    ASSERT_EQ(c->playerLocalCache.lstvec3_size(), 1);
    EXPECT_EQ(c->playerLocalCache.lstvec3(0).v().z(), 4.0f);
    // The index points at the entry inside the message, not at a copy. An entry that was moved or
    // replaced without updating the index would leave this pointer wrong.
    EXPECT_EQ(c->dicBool.at(EnableShake), &c->playerLocalCache.lstbool(0));
}

TEST_F(SettingsCache, WritesAtMostOncePerTenthOfASecond) {
    PlayerLocalCacheMgr* c = Boot();
    // Game time starts at 0, the time of "the last write": nothing goes out before 0.1 s.
    c->SetBool(EnableSound, false);
    // This frame and the next four make 5/60 s, about 0.083 s. Two more give 7/60 s, about 0.117
    // s, which avoids testing exactly at 0.1 s, where rounding could decide the result.
    rt->StepFrames(1);
    c->SetBool(EnableSound, true);
    c->SetBool(EnableShake, false);
    rt->StepFrames(4);  // 5/60 s
    EXPECT_EQ(Writes(), 0);
    rt->StepFrames(2);  // past 0.1 s: the three Sets go out together
    EXPECT_EQ(Writes(), 1);
    rt->StepSeconds(1);
    EXPECT_EQ(Writes(), 1);
    // Long after the last write, a Set goes out on the next frame, unchanged value or not.
    c->SetBool(EnableShake, false);
    rt->StepFrames(1);
    EXPECT_EQ(Writes(), 2);
    PlayerLocalCache saved;
    ASSERT_TRUE(Committed("playerLocalCache", saved));
    // Sound and shake were set twice each, yet there is one entry per key.
    EXPECT_EQ(saved.lstbool_size(), 2);
    // No teardown write: what the rule has not written by exit is not written.
    c->SetBool(EnableMusic, false);
    // No frame runs between the Set and the destruction, so the commit count has to stay at 2.
    Destroy(c);
    EXPECT_EQ(Writes(), 2);
}

TEST_F(SettingsCache, SaveDbHoldsBase64OfTheCacheAsProtocDecodesIt) {
    const auto db = TempDir() / "save.db";
    auto sqlite = engine::SqliteStore::Open(db.string());
    ASSERT_TRUE(sqlite);
    rt->SetStore(std::move(sqlite));
    // The fixture's pointer referred to the store that has just been replaced.
    store = nullptr;
    PlayerLocalCacheMgr* c = Boot();
    c->SetIsEnableSound(false);
    c->SetInt(EnableMusic, 42);
    c->SetString(None, "text");
    c->SetVec2Int(EnableShake, {7, -7});
    // Saves directly, without stepping frames or waiting for the interval.
    c->SavePlayerDataToDrive();
    std::string expected;
    google::protobuf::TextFormat::PrintToString(c->playerLocalCache, &expected);
    // Makes sure the expected text has real content, so that two empty texts can't pass as a
    // match.
    EXPECT_NE(expected.find("k: EnableSound"), std::string::npos);
    EXPECT_EQ(DecodeFromSaveDb(db, "playerLocalCache", "Msg.PlayerLocalCache", "PlayerLocalCache.proto"), expected);
}

TEST_F(SettingsCache, FieldsTheSchemaDoesNotDefineSurviveALoadAndAWrite) {
    PlayerLocalCache planted;
    auto* e = planted.add_lstbool();
    // The value is left unset and reads as false, so the true checked at the end must come from
    // the SetBool on this loaded entry.
    e->set_k(EnableSound);
    // One unknown field sits on the whole message and another inside an entry, since changing the
    // entry must not rebuild it and lose its extra field.
    planted.GetReflection()->MutableUnknownFields(&planted)->AddLengthDelimited(15, "future");
    e->GetReflection()->MutableUnknownFields(e)->AddFixed32(3, 77);
    Plant("playerLocalCache", planted);
    PlayerLocalCacheMgr* c = Boot();
    c->SetBool(EnableSound, true);
    c->SavePlayerDataToDrive();
    PlayerLocalCache saved;
    ASSERT_TRUE(Committed("playerLocalCache", saved));
    EXPECT_TRUE(saved.lstbool(0).v());
    EXPECT_EQ(saved.GetReflection()->GetUnknownFields(saved).field(0).length_delimited(), "future");
    EXPECT_EQ(saved.lstbool(0).GetReflection()->GetUnknownFields(saved.lstbool(0)).field(0).fixed32(), 77u);
}

// Undecodable, unparsable or unindexable text: set aside, and the settings start from their defaults.
TEST_F(SettingsCache, DamagedCacheIsKeptAsideAndReplacedByAnEmptyOne) {
    PlayerLocalCache repeated;
    // Two entries share one key. The message parses, but a key can't index both.
    for (int i = 0; i < 2; ++i) {
        auto* e = repeated.add_lstint();
        e->set_k(EnableShake);
        e->set_v(i);
    }
    // In order: characters outside the Base64 alphabet, a length that isn't a multiple of four, a
    // varint whose last byte announces another that never comes, and the repeated key.
    const std::string cases[] = {"@@@@", "AAA", Base64::Encode("\x08\x80"),
                                 Base64::Encode(repeated.SerializeAsString())};
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        // Also removes the copy set aside by the previous case, so the lookup below reads this
        // case's text.
        store->EraseAll();
        store->Set("playerLocalCache", text);
        store->Set("playerData", "kept");
        store->Commit();
        engine::LogCapture log;
        PlayerLocalCacheMgr* c = Boot();
        auto errors = log.Texts(engine::LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("\"playerLocalCache\""), std::string::npos) << errors[0];
        EXPECT_EQ(store->Committed().at("playerLocalCache.unreadable"), text);
        EXPECT_EQ(store->Committed().at("playerData"), "kept");
        EXPECT_EQ(c->playerLocalCache.ByteSizeLong(), 0u);
        EXPECT_TRUE(c->dicInt.empty());
        // The repeated entries held 0 and 1, so -1 shows that neither was taken over.
        EXPECT_EQ(c->GetInt(EnableShake, -1), -1);
        EXPECT_TRUE(c->IsEnableSound());
        // The fresh cache is written at once, so the next launch finds nothing to report.
        Destroy(c);
        ASSERT_TRUE(HasCommitted("playerLocalCache"));
        // A new capture counts only what the second launch logs.
        engine::LogCapture next;
        Destroy(Boot());
        EXPECT_EQ(next.Count(engine::LogLevel::Error), 0);
    }
}

}  // namespace
