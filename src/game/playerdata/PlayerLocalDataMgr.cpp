// The player record's load, write rule and teardown write.
#include "playerdata/PlayerLocalDataMgr.h"

#include "engine/core/PropReader.h"
#include "engine/core/Runtime.h"
#include "engine/store/KeyValueStore.h"
#include "config/DTSkin.h"
#include "config/DTTheme.h"
#include "playerdata/NormalDataCheck.h"
#include "playerdata/NormalDataHandler.h"
#include "playerdata/ProgressCode.h"
#include "playerdata/StoredRecord.h"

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
    recordNotRead = StoredRecord::Load(Store(), kStoreKey, playerData) == StoredRecord::LoadResult::NotRead;
    auto handler = std::make_unique<NormalDataHandler>(playerData);
    // Mended values are written back at once, so the warnings are not repeated on every launch.
    if (NormalDataCheck::Apply(*handler->normalData, DTTheme::Instance, DTSkin::Instance) > 0) {
        handler->SetBDirty(true);
        handler->SetBNowSave(true);
    }
    listDataHandler.push_back(std::move(handler));
    inited = true;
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
    if (write) SavePlayerDataToDrive();
}

void PlayerLocalDataMgr::SavePlayerDataToDrive() {
    lastSaveToDriveTime = Now();
    // The record on disk could not be read: this session's fresh one must not replace it.
    if (recordNotRead) return;
    StoredRecord::Save(Store(), kStoreKey, playerData);
    SavePlayerDataToServer(false);
}

void PlayerLocalDataMgr::SavePlayerDataToServer(bool bForce) {
    double now = Now();
    if (bForce || now - lastSaveToServerTime >= saveToServerInterval) lastSaveToServerTime = now;
}

void PlayerLocalDataMgr::ClearPlayerData() { Store().EraseAll(); }

bool PlayerLocalDataMgr::ReplaceRecord(const Msg::PlayerData& record) {
    SavePlayerDataToDrive();
    if (!ProgressCode::Replace(Store(), record)) return false;
    listDataHandler.clear();
    playerData = record;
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
