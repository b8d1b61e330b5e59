// The player record's load, write rule and teardown write.
#include "game/playerdata/PlayerLocalDataMgr.h"

#include "engine/core/PropReader.h"
#include "engine/core/Runtime.h"
#include "engine/store/KeyValueStore.h"
#include "game/config/DTSkin.h"
#include "game/config/DTTheme.h"
#include "game/playerdata/NormalDataCheck.h"
#include "game/playerdata/NormalDataHandler.h"
#include "game/playerdata/ProgressCode.h"
#include "game/playerdata/SavedProgress.h"

PlayerLocalDataMgr* PlayerLocalDataMgr::Instance = nullptr;

engine::KeyValueStore& PlayerLocalDataMgr::Store() { return engine::Runtime::Current().Store(); }

double PlayerLocalDataMgr::Now() { return engine::Runtime::Current().time().GameTime(); }

void PlayerLocalDataMgr::Awake() { Instance = this; }

void PlayerLocalDataMgr::Load(engine::PropReader& props) {
    props.Float("saveToDriveInterval", saveToDriveInterval);
    props.Float("saveToServerInterval", saveToServerInterval);
}

void PlayerLocalDataMgr::Init() {
    // The handler points into the record, so it goes before the record is replaced.
    listDataHandler.clear();
    const SavedProgress::Loaded loaded = SavedProgress::Load(Store(), playerData);
    recordNotRead = loaded.storeUnread;
    generation = loaded.generation;
    copied.reset();
    lastSavedGold = playerData.normaldata().goldcount();
    auto handler = std::make_unique<NormalDataHandler>(playerData);
    // Mended values, and a record the store lost, are written back at once, so the warnings are not
    // repeated on every launch.
    if (NormalDataCheck::Apply(*handler->normalData, DTTheme::Instance, DTSkin::Instance) > 0 || loaded.storeBehind) {
        handler->SetBDirty(true);
        handler->SetBNowSave(true);
    }
    listDataHandler.push_back(std::move(handler));
    inited = true;
}

bool PlayerLocalDataMgr::CopyDue() const {
    if (!copied) return true;
    const Msg::NormalData& now = playerData.normaldata();
    const Msg::NormalData& then = copied->normaldata();
    // A level end moves a level number; a purchase spends gems or unlocks a look.
    return now.currlevelid() != then.currlevelid() || now.currspeciallevelid() != then.currspeciallevelid() ||
           now.goldcount() < lastSavedGold || now.unlockedbackgroundid_size() != then.unlockedbackgroundid_size() ||
           now.unlockednutid_size() != then.unlockednutid_size();
}

void PlayerLocalDataMgr::Update() {
    if (listDataHandler.empty()) return;
    double now = Now();
    bool write = false;
    // Every handler is looked at, so one write clears all their marks.
    if (now > lastSaveToDriveTime + saveToDriveInterval) {
        for (auto& h : listDataHandler) {
            if (!h->BDirty()) continue;
            h->SetBDirty(false);
            h->SetBNowSave(false);
            write = true;
        }
    } else {
        for (auto& h : listDataHandler) {
            if (!h->BNowSave()) continue;
            h->SetBDirty(false);
            h->SetBNowSave(false);
            write = true;
        }
    }
    if (write) {
        SavePlayerDataToDrive();
        return;
    }
    // A change waiting for the interval: the loop may sleep, but not past it.
    for (auto& h : listDataHandler)
        if (h->BDirty()) {
            engine::Runtime::Current().WakeAtGameTime(lastSaveToDriveTime + saveToDriveInterval);
            break;
        }
}

void PlayerLocalDataMgr::SavePlayerDataToDrive() {
    lastSaveToDriveTime = Now();
    // The record on disk could not be read: this session's fresh one must not replace it.
    if (recordNotRead) return;
    const bool copy = CopyDue();
    const SavedProgress::SaveResult result = SavedProgress::Save(Store(), playerData, generation, copy);
    if (result == SavedProgress::SaveResult::Refused) {
        // Another game (or an import) saved a newer record: that one is played on, not overwritten.
        Init();
        return;
    }
    if (copy && result == SavedProgress::SaveResult::Saved) copied = playerData;
    lastSavedGold = playerData.normaldata().goldcount();
    SavePlayerDataToServer(false);
}

void PlayerLocalDataMgr::SavePlayerDataToServer(bool bForce) {
    double now = Now();
    if (bForce || now - lastSaveToServerTime >= saveToServerInterval) lastSaveToServerTime = now;
}

void PlayerLocalDataMgr::ClearPlayerData() { Store().EraseAll(); }

bool PlayerLocalDataMgr::ReplaceRecord(const Msg::PlayerData& record) {
    SavePlayerDataToDrive();
    if (!ProgressCode::Replace(Store(), record, generation)) return false;
    listDataHandler.clear();
    playerData = record;
    copied = playerData;
    listDataHandler.push_back(std::make_unique<NormalDataHandler>(playerData));
    lastSaveToDriveTime = Now();
    return true;
}

void PlayerLocalDataMgr::UnInit() {
    // Before Init there is no record in memory: writing the empty one would wipe a saved game
    // that start-up never got to read (a table file that failed to load, for one).
    if (inited) SavePlayerDataToDrive();
    if (Instance == this) Instance = nullptr;
}

void PlayerLocalDataMgr::OnDestroy() { UnInit(); }
