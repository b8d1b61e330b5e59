// Loaded values that parse but cannot be played: each is mended, logged and written back.
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "PlayerDataFixture.h"
#include "game/config/DTSkin.h"
#include "game/config/DTTheme.h"
#include "game/playerdata/NormalDataCheck.h"
#include "game/playerdata/NormalDataHandler.h"
#include "game/playerdata/PlayerLocalDataMgr.h"
#include "support/LogCapture.h"

namespace {

using Msg::NormalData;

// The ids that count as known: backgrounds 11 to 13 and skins 6 and 7. Ids in the cases such as
// 99, 77 and 500 lie outside both lists.
ConfigPB::Table Tables() {
    ConfigPB::Table t;
    for (int id : {11, 12, 13}) t.add_theme()->set_id(id);
    for (int id : {6, 7}) t.add_skin()->set_id(id);
    return t;
}

// A record as the first run leaves it, with backgrounds 11, 12 and skins 6, 7 unlocked.
NormalData Good() {
    // Background 13 is in the table but not unlocked here. The hint count, the next special level
    // and the theme target are left unset, and the check accepts them that way.
    NormalData d;
    d.set_currlevelid(40);
    d.set_currspeciallevelid(3);
    d.set_goldcount(90);
    d.set_propundocount(2);
    d.set_propaddrowcount(2);
    d.add_unlockedbackgroundid(11);
    d.add_unlockedbackgroundid(12);
    d.set_currselectbackgroundid(12);
    d.add_unlockednutid(6);
    d.add_unlockednutid(7);
    d.set_currselectnutid(7);
    d.set_lastadwatchday(4);
    return d;
}

// Every case starts from a sound record and damages one field, so one mend and one warning are
// expected each time. More than one would mean that a repair had spilled over into another field.
TEST(NormalDataCheck, MendsEachUnplayableFieldAndNamesIt) {
    engine::Runtime rt;  // the game whose tables the check reads
    ConfigPB::Table table = Tables();
    DTTheme themes(table);
    DTSkin skins(table);
    struct Case {
        const char* field;
        // Damage is applied to a fresh copy of the sound record, and the second function then
        // tells whether the field holds its repaired value.
        std::function<void(NormalData&)> damage;
        std::function<bool(const NormalData&)> mended;
    };
    // Values too low go to the bottom of their range, 1 for the levels and 0 for the counts;
    // levels too high go to the cap. A bad selection falls back to an unlocked id, so 99 becomes
    // 11. A bad unlocked id is removed: 6, 7 becomes 500, 7 and ends as 7 alone. Slot 0 is the one
    // damaged because the selected skin, 7, then stays unlocked and needs no mend of its own.
    const Case cases[] = {
        {"currLevelId", [](NormalData& d) { d.set_currlevelid(-5); }, [](const NormalData& d) { return d.currlevelid() == 1; }},
        {"currLevelId", [](NormalData& d) { d.set_currlevelid(INT32_MAX); },
         [](const NormalData& d) { return d.currlevelid() == NormalDataCheck::kMaxLevelId; }},
        {"currSpecialLevelId", [](NormalData& d) { d.set_currspeciallevelid(0); },
         [](const NormalData& d) { return d.currspeciallevelid() == 1; }},
        {"nextSpecialLevelOpenId", [](NormalData& d) { d.set_nextspeciallevelopenid(INT32_MAX); },
         [](const NormalData& d) { return d.nextspeciallevelopenid() == NormalDataCheck::kMaxLevelId; }},
        {"goldCount", [](NormalData& d) { d.set_goldcount(-3); }, [](const NormalData& d) { return d.goldcount() == 0; }},
        {"propUndoCount", [](NormalData& d) { d.set_propundocount(INT32_MIN); },
         [](const NormalData& d) { return d.propundocount() == 0; }},
        {"propAddRowCount", [](NormalData& d) { d.set_propaddrowcount(-1); },
         [](const NormalData& d) { return d.propaddrowcount() == 0; }},
        {"propHintCount", [](NormalData& d) { d.set_prophintcount(-2); },
         [](const NormalData& d) { return d.prophintcount() == 0; }},
        {"lastAdWatchDay", [](NormalData& d) { d.set_lastadwatchday(32); },
         [](const NormalData& d) { return d.lastadwatchday() == 0; }},
        {"currSelectBackGroundId", [](NormalData& d) { d.set_currselectbackgroundid(99); },
         [](const NormalData& d) { return d.currselectbackgroundid() == 11; }},
        {"unlockedBackGroundId", [](NormalData& d) { d.add_unlockedbackgroundid(77); },
         [](const NormalData& d) { return d.unlockedbackgroundid_size() == 2 && d.unlockedbackgroundid(1) == 12; }},
        {"currSelectNutId", [](NormalData& d) { d.set_currselectnutid(-6); },
         [](const NormalData& d) { return d.currselectnutid() == 6; }},
        {"unlockedNutId", [](NormalData& d) { d.mutable_unlockednutid()->Set(0, 500); },
         [](const NormalData& d) { return d.unlockednutid_size() == 1 && d.unlockednutid(0) == 7; }},
        {"currThemeFragId", [](NormalData& d) { d.set_currthemefragid(1234); },
         [](const NormalData& d) { return d.currthemefragid() == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        NormalData d = Good();
        c.damage(d);
        // Made anew for each case, after the damage, so the warnings counted are this case's own.
        engine::LogCapture log;
        EXPECT_EQ(NormalDataCheck::Apply(d, &themes, &skins), 1);
        EXPECT_TRUE(c.mended(d)) << d.DebugString();
        auto warnings = log.Texts(engine::LogLevel::Warning);
        ASSERT_EQ(warnings.size(), 1u);
        // Looking for the name together with the word after it ties the warning to the field, and
        // not to another text that happens to contain the name.
        EXPECT_NE(warnings[0].find(std::string(c.field) + " was "), std::string::npos) << warnings[0];
    }
    // A sound record is left exactly as it is.
    NormalData d = Good();
    EXPECT_EQ(NormalDataCheck::Apply(d, &themes, &skins), 0);
    // Comparing the serialized bytes also catches a field that was unset and has been written with
    // its default.
    EXPECT_EQ(d.SerializeAsString(), Good().SerializeAsString());
}

class MendedRecord : public PlayerDataFixture {};

// The mended record reaches storage on the next frame, so the next launch has nothing to mend.
TEST_F(MendedRecord, IsWrittenBackAtOnce) {
    ConfigPB::Table table = Tables();
    DTTheme themes(table);
    DTSkin skins(table);
    Msg::PlayerData stored;
    *stored.mutable_normaldata() = Good();
    // Two fields are damaged, one above its range and one below, and the rest stays sound.
    stored.mutable_normaldata()->set_currlevelid(INT32_MAX);
    stored.mutable_normaldata()->set_goldcount(-10);
    // The record has to be in storage before Init, which is what loads and mends it.
    Plant("playerData", stored);

    auto* mgr = Make<PlayerLocalDataMgr>("PlayerLocalDataMgr");
    mgr->Init();
    rt->StepFrames(1);
    Msg::PlayerData saved;
    ASSERT_TRUE(Committed("playerData", saved));
    EXPECT_EQ(saved.normaldata().currlevelid(), NormalDataCheck::kMaxLevelId);
    EXPECT_EQ(saved.normaldata().goldcount(), 0);
    // A field that was sound comes through the repair and the write unchanged.
    EXPECT_EQ(saved.normaldata().currselectnutid(), 7);
}

}  // namespace
