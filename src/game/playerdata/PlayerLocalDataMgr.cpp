// The player record's load, write rule and teardown write.
#include "game/playerdata/PlayerLocalDataMgr.h"

#include "engine/core/PropReader.h"
#include "engine/core/Runtime.h"
#include "engine/store/KeyValueStore.h"
#include "game/config/DTSkin.h"
#include "game/config/DTTheme.h"
#include "game/framework/GpEventMgr.h"
#include "game/framework/GpEvtSystem.h"
#include "game/playerdata/NormalDataCheck.h"
#include "game/playerdata/NormalDataHandler.h"
#include "game/playerdata/ProgressCode.h"
#include "game/playerdata/SavedProgress.h"


engine::KeyValueStore& PlayerLocalDataMgr::Store() { return engine::Runtime::Current().Store(); }

double PlayerLocalDataMgr::Now() { return engine::Runtime::Current().time().GameTime(); }

void PlayerLocalDataMgr::Awake() { Instance = this; }

void PlayerLocalDataMgr::Load(engine::PropReader& props) {
    props.Float("saveToDriveInterval", saveToDriveInterval);
    props.Float("saveToServerInterval", saveToServerInterval);
}

void PlayerLocalDataMgr::Init() {
    Msg::PlayerData record;
    const SavedProgress::Loaded loaded = SavedProgress::Load(Store(), record);
    recordNotRead = loaded.storeUnread;
    generation = loaded.generation;
    if (loaded.lost != SavedProgress::Loaded::Lost::Nothing) lost = loaded.lost;
    NormalDataHandler& handler = Adopt(std::move(record));
    // Mended values, and a record the store lost, are written back at once, so the warnings are not
    // repeated on every launch.
    if (NormalDataCheck::Apply(*handler.normalData, DTTheme::Instance(), DTSkin::Instance()) > 0 || loaded.storeBehind) {
        handler.SetBDirty(true);
        handler.SetBNowSave(true);
    }
    inited = true;
}

NormalDataHandler& PlayerLocalDataMgr::Adopt(Msg::PlayerData record) {
    playerData = std::move(record);
    // Screens and their running sequences hold the handler: it is made once and then moved onto
    // each new record, never destroyed while the game runs.
    if (!normalHandler) {
        auto handler = std::make_unique<NormalDataHandler>(playerData);
        normalHandler = handler.get();
        listDataHandler.push_back(std::move(handler));
    } else {
        normalHandler->Attach(playerData);
    }
    return *normalHandler;
}

void PlayerLocalDataMgr::ShowNewRecord(int32_t goldBefore) {
    GpEvtSystem::PostEvent(GpEventMgr::Instance(),
                           NormalDataHandler::GoldCountUpdateEvent::Create(goldBefore, normalHandler->GoldCount()));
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
    // The record on disk could not be read: this session's fresh one must not replace it. A store
    // opened only to read takes no save at all.
    if (recordNotRead || Store().ReadOnly()) return;
    if (SavedProgress::Save(Store(), playerData, generation) == SavedProgress::SaveResult::Refused) {
        // Another game (or an import) saved a newer record: that one is played on, not overwritten.
        const int32_t goldBefore = playerData.normaldata().goldcount();
        Init();
        ShowNewRecord(goldBefore);
        return;
    }
    SavePlayerDataToServer(false);
}

void PlayerLocalDataMgr::SavePlayerDataToServer(bool bForce) {
    double now = Now();
    if (bForce || now - lastSaveToServerTime >= saveToServerInterval) lastSaveToServerTime = now;
}

void PlayerLocalDataMgr::ClearPlayerData() { Store().EraseAll(); }

bool PlayerLocalDataMgr::ReplaceRecord(const Msg::PlayerData& record) {
    if (Store().ReadOnly()) return false;
    SavePlayerDataToDrive();
    if (!ProgressCode::Replace(Store(), record, generation).saved) return false;
    const int32_t goldBefore = playerData.normaldata().goldcount();
    Adopt(record);
    ShowNewRecord(goldBefore);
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
