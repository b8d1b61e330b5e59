// The one way to read and change progress and inventory; every change marks the record for writing.
#pragma once

#include <cstdint>
#include <vector>

#include "game/framework/EventArgsBase.h"
#include "game/framework/Game.h"
#include "game/playerdata/IPlayerLocalDataHandler.h"
#include "game/playerdata/PlayerData.pb.h"

class NormalDataHandler : public IPlayerLocalDataHandler {
public:
    // Posted from GpEventMgr on every write of GoldCount, also when the value is unchanged.
    class GoldCountUpdateEvent : public EventArgsBase {
    public:
        int32_t oldValue = 0;
        int32_t currValue = 0;
        static GoldCountUpdateEvent* Create(int32_t oldValue, int32_t currValue);
        void Clear() override {}
    };

    // The one of the current runtime's game; null while there is none.
    static NormalDataHandler* Instance() { return Game::Slot<NormalDataHandler>(); }

    // Creates normalData when the record has none and fills in the first-run values that are
    // missing; marks nothing.
    explicit NormalDataHandler(Msg::PlayerData& playerData);
    ~NormalDataHandler() override;
    // Works on another record from now on (a newer one saved by another game, an imported one),
    // filling in its missing first-run values as the constructor does. The handler stays the same
    // object, so what screens hold of it stays valid; the marks and the facts about the level
    // being played are kept.
    void Attach(Msg::PlayerData& playerData);
    NormalDataHandler(const NormalDataHandler&) = delete;
    NormalDataHandler& operator=(const NormalDataHandler&) = delete;

    bool BDirty() const override { return bDirty; }
    void SetBDirty(bool v) override { bDirty = v; }
    bool BNowSave() const override { return bNowSave; }
    void SetBNowSave(bool v) override { bNowSave = v; }

    // Gold, level numbers: written on the next frame.
    int32_t GoldCount() const { return normalData->goldcount(); }
    void SetGoldCount(int32_t value);
    // Gains and costs: the Add operations keep a count within 0..NormalDataCheck::kMaxCount, so
    // no reward can wrap a near-full counter around.
    void AddGoldCount(int32_t delta);
    int32_t CurrNormalLevelId() const { return normalData->currlevelid(); }
    void SetCurrNormalLevelId(int32_t value);
    // Moves on by `delta` levels, held within 1..NormalDataCheck::kMaxLevelId.
    void AddCurrNormalLevelId(int32_t delta);
    int32_t CurrSpecialLevelId() const { return normalData->currspeciallevelid(); }
    void SetCurrSpecialLevelId(int32_t value);
    void AddCurrSpecialLevelId(int32_t delta);
    int32_t NextSpecialLevelOpenId() const { return normalData->nextspeciallevelopenid(); }
    void SetNextSpecialLevelOpenId(int32_t value);

    // Everything else: written within the store's interval.
    int32_t CurrSelectBackGroundId() const { return normalData->currselectbackgroundid(); }
    void SetCurrSelectBackGroundId(int32_t value);
    int32_t CurrSelectNutId() const { return normalData->currselectnutid(); }
    void SetCurrSelectNutId(int32_t value);
    int32_t CurrChestFragCount() const { return normalData->currchestfragcount(); }
    void SetCurrChestFragCount(int32_t value);
    void AddCurrChestFragCount(int32_t delta);
    int32_t CurrThemeFragCount() const { return normalData->currthemefragcount(); }
    void SetCurrThemeFragCount(int32_t value);
    void AddCurrThemeFragCount(int32_t delta);
    // The theme being collected; when there is none, or it has been unlocked since, draws a new
    // one from the locked themes (in table order) and marks the record.
    int32_t CurrThemeFragId();
    void SetCurrThemeFragId(int32_t value);
    int32_t PropUndoCount() const { return normalData->propundocount(); }
    void SetPropUndoCount(int32_t value);
    void AddPropUndoCount(int32_t delta);
    int32_t PropAddRowCount() const { return normalData->propaddrowcount(); }
    void SetPropAddRowCount(int32_t value);
    void AddPropAddRowCount(int32_t delta);
    static constexpr int32_t kFirstHintCount = 3;
    int32_t PropHintCount() const { return normalData->prophintcount(); }
    void SetPropHintCount(int32_t value);
    void AddPropHintCount(int32_t delta);
    // Free-gem ads watched today: reads 0 once the day of the month differs from the last reset.
    int32_t StoreAdWatchCount();
    void SetStoreAdWatchCount(int32_t value);

    // A rewarded ad's reward reported earned, kept in the record (written at once) until it is paid,
    // so that a game ending before the ad's close still pays it at the next start.
    bool HasUnpaidAdReward() const { return normalData->has_unpaidadreward(); }
    void SetUnpaidAdReward(const Msg::AdReward& reward);
    void ClearUnpaidAdReward();
    // Pays what is recorded unpaid and clears it; false when nothing was.
    bool PayUnpaidAdReward();

    std::vector<int32_t> GetUnlockedBackGroundId() const;
    void AddUnlockedBackGroundId(int32_t id);
    bool CheckBackGroundUnlock(int32_t id) const;
    std::vector<int32_t> GetUnlockedNutId() const;
    void AddUnlockedNutId(int32_t id);
    bool CheckNutUnlock(int32_t id) const;

    // The same object as the store's playerData.normalData.
    Msg::NormalData* normalData = nullptr;
    int32_t LastGoldCount = 0;
    // About the level being played; never saved.
    bool CurrNormalLevelIsHard = false;
    bool CurrIsNormalLevel = false;

private:
    void MarkDirty() { bDirty = true; }
    void MarkNowSave() {
        bDirty = true;
        bNowSave = true;
    }
    bool bDirty = false;
    bool bNowSave = false;
};
