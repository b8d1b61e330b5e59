// Progress and inventory: first-run values, which writes go out at once, the gold event, the theme draw, the ad day.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Random.h"
#include "game/config/DTTheme.h"
#include "game/config/PbDataTable.pb.h"
#include "game/framework/GpEventMgr.h"
#include "game/framework/GpEvtSystem.h"
#include "game/playerdata/NormalDataHandler.h"
#include "game/playerdata/PlayerData.pb.h"

namespace {

// The tests put a handler over a record they own, so they can prepare the record beforehand and
// look into it afterwards. There is no storage and no runtime here: the two marks, dirty and save
// now, stand for what would be written and when. Date and random seed are fixed, so the ad day and
// the theme draw repeat from run to run.
class Progress : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetStderr(false);
        engine::Platform::SetToday({2026, 3, 4});
        engine::Random::Shared().Seed(7);
    }
    // The date is set on the platform itself and would outlast the test, so the next one would see
    // the wrong day without this.
    void TearDown() override { engine::Platform::UseSystemDate(); }

    // Builds a new handler over the same record, which also fills in the first-run values. The
    // previous handler is destroyed, so references from an earlier call must not be used after
    // this one.
    NormalDataHandler& Handler() {
        handler = std::make_unique<NormalDataHandler>(record);
        return *handler;
    }
    void Themes(std::initializer_list<int> ids) {
        ConfigPB::Table t;
        for (int id : ids) t.add_theme()->set_id(id);
        themes = std::make_unique<DTTheme>(t);
    }

    Msg::PlayerData record;
    std::unique_ptr<NormalDataHandler> handler;
    std::unique_ptr<DTTheme> themes;
};

TEST_F(Progress, FreshRecordGetsTheFirstRunValuesAndNoMarks) {
    engine::LogCapture log;
    NormalDataHandler& h = Handler();
    EXPECT_EQ(NormalDataHandler::Instance(), &h);
    ASSERT_TRUE(record.has_normaldata());
    // The handler works on the record itself and not on a copy, so a write through it shows in the
    // record at once.
    EXPECT_EQ(h.normalData, record.mutable_normaldata());

    // Holds just the fields that a first run sets. As the bytes are compared, an extra field
    // written by the handler would fail the test even with a value of 0.
    Msg::NormalData expected;
    expected.set_currlevelid(1);
    expected.set_currspeciallevelid(1);
    expected.set_propundocount(2);
    expected.set_propaddrowcount(2);
    expected.add_unlockedbackgroundid(11);
    expected.set_currselectbackgroundid(11);
    expected.add_unlockednutid(6);
    expected.set_currselectnutid(6);
    expected.set_prophintcount(3);
    EXPECT_EQ(record.normaldata().SerializeAsString(), expected.SerializeAsString());
    // Filling in the first-run values marks nothing, so a fresh record is not saved until
    // something is really written.
    EXPECT_FALSE(h.BDirty());
    EXPECT_FALSE(h.BNowSave());
    EXPECT_EQ(h.LastGoldCount, 0);
    EXPECT_FALSE(h.CurrNormalLevelIsHard);
    EXPECT_FALSE(h.CurrIsNormalLevel);
    EXPECT_TRUE(log.ContainsText("\"currLevelId\":1"));
}

TEST_F(Progress, EachFirstRunStepStandsAlone) {
    // Some fields are set as if by an earlier session and the others are left out, to show that
    // present values survive while the missing ones are filled.
    auto* n = record.mutable_normaldata();
    n->set_currlevelid(7);
    n->set_propundocount(5);
    n->set_propaddrowcount(0);
    n->add_unlockedbackgroundid(3);
    n->set_currselectbackgroundid(3);
    NormalDataHandler& h = Handler();
    EXPECT_EQ(h.CurrNormalLevelId(), 7);
    EXPECT_EQ(h.PropUndoCount(), 5);
    // A stored 0 is kept here and not taken for a missing value, which would have become 2.
    EXPECT_EQ(h.PropAddRowCount(), 0);
    // The special level gets its first value together with the normal level. As that is already 7,
    // the special level is left unset and reads as 0.
    EXPECT_EQ(h.CurrSpecialLevelId(), 0);
    EXPECT_EQ(h.GetUnlockedBackGroundId(), std::vector<int32_t>{3});
    EXPECT_EQ(h.CurrSelectBackGroundId(), 3);
    EXPECT_EQ(h.GetUnlockedNutId(), std::vector<int32_t>{6});
    EXPECT_EQ(h.CurrSelectNutId(), 6);
    EXPECT_EQ(h.PropHintCount(), 3);  // a record from before the hint
    EXPECT_FALSE(h.BDirty());
}

// A count of 0 is a player who spent every hint, not a record from before the hint: it is stored
// and read back as 0.
TEST_F(Progress, NoHintsLeftStaysNoHintsOverASave) {
    Handler().SetPropHintCount(0);
    Msg::PlayerData stored;
    // The trip through bytes is the point: the field must still count as present after loading, or
    // the new handler would hand out the 3 first-run hints again.
    ASSERT_TRUE(stored.ParseFromString(record.SerializeAsString()));
    NormalDataHandler again(stored);
    EXPECT_EQ(again.PropHintCount(), 0);
    again.AddPropHintCount(5);
    EXPECT_EQ(again.PropHintCount(), 5);
    EXPECT_TRUE(again.BDirty());
    EXPECT_FALSE(again.BNowSave());
}

// Runs each setter on a fresh record and checks the stored value and both marks. The value -5
// matches no first-run value, so reading it back proves that the write happened.
TEST_F(Progress, EveryWriteStoresTheValueAndSetsItsMarks) {
    struct Case {
        const char* name;
        // The lambdas capture nothing, so they convert to plain function pointers.
        void (*write)(NormalDataHandler&);
        int32_t (*read)(NormalDataHandler&);
        bool nowSave;
    };
    // Every write sets the dirty mark, but only gold and the three level fields also ask to be
    // saved at once. The theme target and the ad count are read from the record directly, because
    // their getters do more than read: one may draw a new target, and the other resets the count
    // when the day differs.
    const Case cases[] = {
        {"GoldCount", [](NormalDataHandler& h) { h.SetGoldCount(-5); }, [](NormalDataHandler& h) { return h.GoldCount(); }, true},
        {"CurrNormalLevelId", [](NormalDataHandler& h) { h.SetCurrNormalLevelId(-5); },
         [](NormalDataHandler& h) { return h.CurrNormalLevelId(); }, true},
        {"CurrSpecialLevelId", [](NormalDataHandler& h) { h.SetCurrSpecialLevelId(-5); },
         [](NormalDataHandler& h) { return h.CurrSpecialLevelId(); }, true},
        {"NextSpecialLevelOpenId", [](NormalDataHandler& h) { h.SetNextSpecialLevelOpenId(-5); },
         [](NormalDataHandler& h) { return h.NextSpecialLevelOpenId(); }, true},
        {"CurrSelectBackGroundId", [](NormalDataHandler& h) { h.SetCurrSelectBackGroundId(-5); },
         [](NormalDataHandler& h) { return h.CurrSelectBackGroundId(); }, false},
        {"CurrSelectNutId", [](NormalDataHandler& h) { h.SetCurrSelectNutId(-5); },
         [](NormalDataHandler& h) { return h.CurrSelectNutId(); }, false},
        {"CurrChestFragCount", [](NormalDataHandler& h) { h.SetCurrChestFragCount(-5); },
         [](NormalDataHandler& h) { return h.CurrChestFragCount(); }, false},
        {"CurrThemeFragCount", [](NormalDataHandler& h) { h.SetCurrThemeFragCount(-5); },
         [](NormalDataHandler& h) { return h.CurrThemeFragCount(); }, false},
        {"CurrThemeFragId", [](NormalDataHandler& h) { h.SetCurrThemeFragId(-5); },
         [](NormalDataHandler& h) { return h.normalData->currthemefragid(); }, false},
        {"PropUndoCount", [](NormalDataHandler& h) { h.SetPropUndoCount(-5); },
         [](NormalDataHandler& h) { return h.PropUndoCount(); }, false},
        {"PropAddRowCount", [](NormalDataHandler& h) { h.SetPropAddRowCount(-5); },
         [](NormalDataHandler& h) { return h.PropAddRowCount(); }, false},
        {"PropHintCount", [](NormalDataHandler& h) { h.SetPropHintCount(-5); },
         [](NormalDataHandler& h) { return h.PropHintCount(); }, false},
        {"StoreAdWatchCount", [](NormalDataHandler& h) { h.SetStoreAdWatchCount(-5); },
         [](NormalDataHandler& h) { return h.normalData->storeadwatchcount(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Wipes the values of the previous case before a new handler is built over the record.
        record.Clear();
        NormalDataHandler& h = Handler();
        c.write(h);
        EXPECT_EQ(c.read(h), -5);  // stored as passed: nothing clamps
        EXPECT_TRUE(h.BDirty());
        EXPECT_EQ(h.BNowSave(), c.nowSave);
    }
    record.Clear();
    NormalDataHandler& h = Handler();
    h.AddUnlockedNutId(2);
    h.AddUnlockedNutId(2);
    // Unlocking the same id twice stores it twice: there is no check for duplicates, so the length
    // of the list is not a count of distinct skins.
    EXPECT_EQ(h.GetUnlockedNutId(), (std::vector<int32_t>{6, 2, 2}));
    EXPECT_TRUE(h.CheckNutUnlock(2));
    EXPECT_FALSE(h.CheckNutUnlock(3));
    EXPECT_TRUE(h.BDirty());
    EXPECT_FALSE(h.BNowSave());
    // Cleared so that the mark seen next can only come from the background unlock.
    h.SetBDirty(false);
    h.AddUnlockedBackGroundId(4);
    EXPECT_TRUE(h.BDirty());
    EXPECT_TRUE(h.CheckBackGroundUnlock(4));
    // The getter returns a copy, so adding 99 to it unlocks nothing in the record.
    std::vector<int32_t> copy = h.GetUnlockedBackGroundId();
    copy.push_back(99);
    EXPECT_FALSE(h.CheckBackGroundUnlock(99));
}

// Stands in for a game object that listens. The index belongs to the event system, which reads and
// writes it through the two overrides; the other fields collect what the callback saw.
struct GoldListener : IEventHandle {
    int32_t EventHandlerIndex() const override { return index; }
    void SetEventHandlerIndex(int32_t v) override { index = v; }
    int32_t index = 0;
    std::vector<std::pair<int32_t, int32_t>> seen;
    // Starts at a value the test never writes, so it also shows whether the callback ran.
    int32_t goldDuringPost = -1;
};

TEST_F(Progress, GoldWritesPostTheChangeEveryTime) {
    NormalDataHandler& h = Handler();
    GoldListener listener;
    GpEvtSystem::Register<NormalDataHandler::GoldCountUpdateEvent>(
        GpEventMgr::Instance(), &listener, [&](EventArgsBase* e) {
            // The cast holds because the callback is registered for this event type alone.
            auto* g = static_cast<NormalDataHandler::GoldCountUpdateEvent*>(e);
            listener.seen.emplace_back(g->oldValue, g->currValue);
            listener.goldDuringPost = h.GoldCount();
        });
    h.SetGoldCount(100);
    h.SetGoldCount(250);
    // LastGoldCount is the amount before the latest write: after 100 and then 250 it is 100, and
    // writing 250 again moves it to 250.
    EXPECT_EQ(h.LastGoldCount, 100);
    h.SetGoldCount(250);
    EXPECT_EQ(h.LastGoldCount, 250);
    // The third pair has equal values. A write that changes nothing still posts, so listeners have
    // to cope with a difference of 0.
    EXPECT_EQ(listener.seen, (std::vector<std::pair<int32_t, int32_t>>{{0, 100}, {100, 250}, {250, 250}}));
    EXPECT_EQ(listener.goldDuringPost, 250);
    // The listener lives on the stack and must be taken off the event manager before the test
    // returns.
    GpEvtSystem::ClearUpEventHandle(&listener);
}

TEST_F(Progress, ThemeTargetIsDrawnFromLockedThemesOnly) {
    Themes({11, 12, 13});
    NormalDataHandler& h = Handler();  // 11 unlocked
    std::map<int32_t, int> drawn;
    for (int i = 0; i < 400; ++i) {
        // Setting the target to 0 forces a new draw, and clearing the mark shows that the draw
        // itself sets it.
        h.normalData->set_currthemefragid(0);
        h.SetBDirty(false);
        int32_t id = h.CurrThemeFragId();
        EXPECT_TRUE(h.BDirty());
        EXPECT_EQ(h.CurrThemeFragId(), id);  // a target stays until it is unlocked
        ++drawn[id];
    }
    EXPECT_EQ(drawn.size(), 2u);
    // With two locked themes, 400 draws give about 200 each with a standard deviation of 10. The
    // limit of 150 lies five deviations below, so an even draw passes with any ordinary seed.
    EXPECT_GT(drawn[12], 150);
    EXPECT_GT(drawn[13], 150);

    // The target is set by hand and then unlocked. The next read finds it no longer locked and
    // draws again, and 13 is the only one left.
    h.normalData->set_currthemefragid(12);
    h.AddUnlockedBackGroundId(12);
    EXPECT_EQ(h.CurrThemeFragId(), 13);

    // Everything unlocked: the read leaves the old value and marks nothing.
    h.AddUnlockedBackGroundId(13);
    h.SetBDirty(false);
    EXPECT_EQ(h.CurrThemeFragId(), 13);
    h.normalData->set_currthemefragid(0);
    // With nothing left to draw, the getter returns whatever is stored, 0 included, so callers
    // must be ready for a target of 0.
    EXPECT_EQ(h.CurrThemeFragId(), 0);
    EXPECT_FALSE(h.BDirty());
}

TEST_F(Progress, AdCountResetsWhenTheDayOfTheMonthDiffers) {
    // The record says 3 ads were watched on day 4, and today is made day 5 before the first read.
    record.mutable_normaldata()->set_lastadwatchday(4);
    record.mutable_normaldata()->set_storeadwatchcount(3);
    engine::Platform::SetToday({2026, 3, 5});
    NormalDataHandler& h = Handler();
    EXPECT_EQ(h.StoreAdWatchCount(), 0);
    EXPECT_EQ(h.normalData->lastadwatchday(), 5);
    EXPECT_FALSE(h.BDirty());  // the reset rides along with the next write
    // The getter on the right resets first, so the sum is 0 + 1 and not 3 + 1. The setter then
    // stores 1 for the day already noted.
    h.SetStoreAdWatchCount(h.StoreAdWatchCount() + 1);
    EXPECT_EQ(h.StoreAdWatchCount(), 1);
    // The same day number a month later looks like the same day.
    engine::Platform::SetToday({2026, 4, 5});
    EXPECT_EQ(h.StoreAdWatchCount(), 1);
    // A first read ever (day 0 stored) resets too.
    record.Clear();
    NormalDataHandler& fresh = Handler();
    EXPECT_EQ(fresh.StoreAdWatchCount(), 0);
    EXPECT_EQ(fresh.normalData->lastadwatchday(), 5);
}

}  // namespace
