// Progress and inventory: first-run values, marks, the gold event, the theme draw, the daily ad count.
#include "game/playerdata/NormalDataHandler.h"

#include <algorithm>
#include <string>

#include <google/protobuf/util/json_util.h>

#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Random.h"
#include "game/config/DTTheme.h"
#include "game/framework/EventArgsPool.h"
#include "game/framework/GpEventMgr.h"
#include "game/framework/GpEvtSystem.h"
#include "game/playerdata/NormalDataCheck.h"


// Wraps the NormalData part of a player record that the handler points into but does not own.
// Attach fills in first-run values and must have run before anything else, which the constructor
// sees to. Setters write straight into the message and then mark it for saving, while the Add
// methods clamp their sum and go through the matching setter. A gold change also posts an event
// carrying the old and new amounts. Two getters, the theme draw and the daily ad count, can change
// the record as they read it.
NormalDataHandler::GoldCountUpdateEvent* NormalDataHandler::GoldCountUpdateEvent::Create(int32_t oldValue,
                                                                                        int32_t currValue) {
    // Taken from the pool because PostEvent hands the payload back there; both fields are set on
    // every call, so no values from an earlier use remain.
    GoldCountUpdateEvent* e = EventArgsPool::Get<GoldCountUpdateEvent>();
    e->oldValue = oldValue;
    e->currValue = currValue;
    return e;
}

NormalDataHandler::NormalDataHandler(Msg::PlayerData& playerData) { Attach(playerData); }

// Keeps a pointer into playerData, so that object must outlive the handler or be replaced by
// another Attach. The values filled in here are not marked for saving.
void NormalDataHandler::Attach(Msg::PlayerData& playerData) {
    normalData = playerData.mutable_normaldata();
    // An unset level number reads as 0, which identifies a new record; levels start at 1, so a
    // played record skips this block and keeps its prop counts, even those that are down to 0.
    if (normalData->currlevelid() == 0) {
        normalData->set_currlevelid(1);
        normalData->set_currspeciallevelid(1);
        normalData->set_propundocount(2);
        normalData->set_propaddrowcount(2);
    }
    // New players and those whose record is older than the hint alike.
    if (!normalData->has_prophintcount()) normalData->set_prophintcount(kFirstHintCount);
    // Unlocking and selecting go together so that the selected id is in the unlocked list. 11
    // matches NormalDataCheck::kDefaultBackGroundId, as 6 below matches kDefaultNutId.
    if (normalData->unlockedbackgroundid().empty()) {
        normalData->add_unlockedbackgroundid(11);
        normalData->set_currselectbackgroundid(11);
    }
    if (normalData->unlockednutid().empty()) {
        normalData->add_unlockednutid(6);
        normalData->set_currselectnutid(6);
    }
    // Logged after the defaults are in place, so the log shows the record as play will see it.
    std::string json;
    google::protobuf::util::MessageToJsonString(*normalData, &json);
    engine::Log::Info(json);
    Instance = this;
}

// A handler created later may already have taken over Instance, and that one must stay registered.
NormalDataHandler::~NormalDataHandler() {
    if (Instance == this) Instance = nullptr;
}

// Stores the value as given; clamping is left to AddGoldCount. The event goes out last because
// subscribers run synchronously inside PostEvent and may read the new count. It is posted even
// when the amount is unchanged.
void NormalDataHandler::SetGoldCount(int32_t value) {
    LastGoldCount = normalData->goldcount();
    normalData->set_goldcount(value);
    MarkNowSave();
    GpEvtSystem::PostEvent(GpEventMgr::Instance(), GoldCountUpdateEvent::Create(LastGoldCount, normalData->goldcount()));
}

// The sum stays within 0 and kMaxCount: 30 gems with a delta of -50 become 0, not -20. The event
// then reports 30 and 0.
void NormalDataHandler::AddGoldCount(int32_t delta) {
    SetGoldCount(NormalDataCheck::SaturatedAdd(GoldCount(), delta));
}

void NormalDataHandler::AddCurrChestFragCount(int32_t delta) {
    SetCurrChestFragCount(NormalDataCheck::SaturatedAdd(CurrChestFragCount(), delta));
}

void NormalDataHandler::AddCurrThemeFragCount(int32_t delta) {
    SetCurrThemeFragCount(NormalDataCheck::SaturatedAdd(CurrThemeFragCount(), delta));
}

void NormalDataHandler::AddPropUndoCount(int32_t delta) {
    SetPropUndoCount(NormalDataCheck::SaturatedAdd(PropUndoCount(), delta));
}

void NormalDataHandler::AddPropAddRowCount(int32_t delta) {
    SetPropAddRowCount(NormalDataCheck::SaturatedAdd(PropAddRowCount(), delta));
}

void NormalDataHandler::AddPropHintCount(int32_t delta) {
    SetPropHintCount(NormalDataCheck::SaturatedAdd(PropHintCount(), delta));
}

// Progress is marked for saving at once, whereas the selections, fragments and props below only
// use the ordinary dirty mark.
void NormalDataHandler::SetCurrNormalLevelId(int32_t value) {
    normalData->set_currlevelid(value);
    MarkNowSave();
}

void NormalDataHandler::SetCurrSpecialLevelId(int32_t value) {
    normalData->set_currspeciallevelid(value);
    MarkNowSave();
}

void NormalDataHandler::SetNextSpecialLevelOpenId(int32_t value) {
    normalData->set_nextspeciallevelopenid(value);
    MarkNowSave();
}

void NormalDataHandler::SetCurrSelectBackGroundId(int32_t value) {
    normalData->set_currselectbackgroundid(value);
    MarkDirty();
}

void NormalDataHandler::SetCurrSelectNutId(int32_t value) {
    normalData->set_currselectnutid(value);
    MarkDirty();
}

void NormalDataHandler::SetCurrChestFragCount(int32_t value) {
    normalData->set_currchestfragcount(value);
    MarkDirty();
}

void NormalDataHandler::SetCurrThemeFragCount(int32_t value) {
    normalData->set_currthemefragcount(value);
    MarkDirty();
}

// Returns the stored theme while it is still locked. Once it is unlocked, or when none is set (0),
// a new one is drawn from the locked themes and stored, so repeated calls agree until that theme
// is unlocked too.
int32_t NormalDataHandler::CurrThemeFragId() {
    int32_t current = normalData->currthemefragid();
    if (current != 0 && !CheckBackGroundUnlock(current)) return current;
    std::vector<int32_t> locked;
    for (const auto& [id, theme] : DTTheme::Instance()->dicThemes)
        if (!CheckBackGroundUnlock(id)) locked.push_back(id);
    // With every theme unlocked nothing is drawn, and the old id is returned, which may be 0 or a
    // theme already unlocked.
    if (!locked.empty()) {
        int index = engine::Random::Shared().Range(0, int(locked.size()));
        normalData->set_currthemefragid(locked[size_t(index)]);
        MarkDirty();
    }
    return normalData->currthemefragid();
}

void NormalDataHandler::SetCurrThemeFragId(int32_t value) {
    normalData->set_currthemefragid(value);
    MarkDirty();
}

void NormalDataHandler::SetPropUndoCount(int32_t value) {
    normalData->set_propundocount(value);
    MarkDirty();
}

void NormalDataHandler::SetPropAddRowCount(int32_t value) {
    normalData->set_propaddrowcount(value);
    MarkDirty();
}

void NormalDataHandler::SetPropHintCount(int32_t value) {
    normalData->set_prophintcount(value);
    MarkDirty();
}

// The count belongs to the stored day. With 3 views stored for day 4, a call on day 5 sets the
// count to 0, stores day 5 and returns 0.
int32_t NormalDataHandler::StoreAdWatchCount() {
    int day = engine::Platform::Today().day;
    if (day == normalData->lastadwatchday()) return normalData->storeadwatchcount();
    // No mark of its own: the reset reaches storage with the next write.
    normalData->set_storeadwatchcount(0);
    normalData->set_lastadwatchday(day);
    return 0;
}

// Leaves the stored day alone, so read StoreAdWatchCount first, as PayUnpaidAdReward does;
// otherwise a value written on a new day is reset to 0 by the next read.
void NormalDataHandler::SetStoreAdWatchCount(int32_t value) {
    normalData->set_storeadwatchcount(value);
    MarkDirty();
}

// Holds one reward at a time: a new one overwrites any still unpaid.
void NormalDataHandler::SetUnpaidAdReward(const Msg::AdReward& reward) {
    *normalData->mutable_unpaidadreward() = reward;
    MarkNowSave();
}

// Returns early so that no save is requested when there is nothing to clear.
void NormalDataHandler::ClearUnpaidAdReward() {
    if (!normalData->has_unpaidadreward()) return;
    normalData->clear_unpaidadreward();
    MarkNowSave();
}

bool NormalDataHandler::PayUnpaidAdReward() {
    if (!normalData->has_unpaidadreward()) return false;
    // A copy, not a reference, since the clearing below empties the stored message before the
    // amounts are read.
    const Msg::AdReward r = normalData->unpaidadreward();
    // Cleared first: whatever the payment writes goes out in the same save as the clearing.
    ClearUnpaidAdReward();
    // Amounts of 0 are skipped, which avoids a gold event and save marks for nothing.
    if (r.goldcount() > 0) AddGoldCount(r.goldcount());
    if (r.propundocount() > 0) AddPropUndoCount(r.propundocount());
    if (r.propaddrowcount() > 0) AddPropAddRowCount(r.propaddrowcount());
    if (r.prophintcount() > 0) AddPropHintCount(r.prophintcount());
    // The inner read rolls the count over to today first, so a stored 3 from another day becomes
    // 1, not 4.
    if (r.freegemstep()) SetStoreAdWatchCount(StoreAdWatchCount() + 1);
    engine::Log::Info("Rewarded ad earned before the game ended, paid now: " + std::to_string(r.goldcount()) +
                      " gems, " + std::to_string(r.propundocount()) + " undo, " +
                      std::to_string(r.propaddrowcount()) + " extra stick, " + std::to_string(r.prophintcount()) +
                      " hint");
    return true;
}

// Returns a copy, so editing the result does not touch the record.
std::vector<int32_t> NormalDataHandler::GetUnlockedBackGroundId() const {
    const auto& list = normalData->unlockedbackgroundid();
    return std::vector<int32_t>(list.begin(), list.end());
}

// Appends without looking for the id; call CheckBackGroundUnlock first if the list must not hold
// it twice.
void NormalDataHandler::AddUnlockedBackGroundId(int32_t id) {
    normalData->add_unlockedbackgroundid(id);
    MarkDirty();
}

bool NormalDataHandler::CheckBackGroundUnlock(int32_t id) const {
    const auto& list = normalData->unlockedbackgroundid();
    return std::find(list.begin(), list.end(), id) != list.end();
}

std::vector<int32_t> NormalDataHandler::GetUnlockedNutId() const {
    const auto& list = normalData->unlockednutid();
    return std::vector<int32_t>(list.begin(), list.end());
}

void NormalDataHandler::AddUnlockedNutId(int32_t id) {
    normalData->add_unlockednutid(id);
    MarkDirty();
}

bool NormalDataHandler::CheckNutUnlock(int32_t id) const {
    const auto& list = normalData->unlockednutid();
    return std::find(list.begin(), list.end(), id) != list.end();
}
