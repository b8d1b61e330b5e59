// Keeps the player's saved record: loads it at start-up and writes it when a handler marks a change.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "game/playerdata/IPlayerLocalDataHandler.h"
#include "game/playerdata/PlayerData.pb.h"

namespace engine {
class KeyValueStore;
}

class PlayerLocalDataMgr : public engine::Component {
public:
    static constexpr const char* kStoreKey = "playerData";

    static PlayerLocalDataMgr* Instance;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    // Settings: "saveToDriveInterval" and "saveToServerInterval" in seconds of game time.
    void Load(engine::PropReader& props) override;

    // Reads the record from the newest of its two copies that reads (a damaged one is set aside;
    // with none, a fresh record) and creates NormalDataHandler on it. Nothing is written until a handler marks a change, or teardown;
    // when the store could not read at all, nothing is written this session.
    void Init();
    // Writes now, whatever the marks say (the second copy too at a level end or a purchase). A
    // newer record saved meanwhile by another game is never overwritten: it is loaded instead.
    void SavePlayerDataToDrive();
    // There is no server copy: this only keeps the upload clock.
    void SavePlayerDataToServer(bool bForce);
    // Erases the whole store (the settings cache too); the record in memory is kept and the next
    // write stores it again.
    void ClearPlayerData();
    // Puts an imported record in place of the one being played: the current one is written first and
    // kept under "playerData.replaced", then the handlers are made anew on the new record.
    bool ReplaceRecord(const Msg::PlayerData& record);
    // The teardown write; clears Instance.
    void UnInit();

    bool IsInited() const { return inited; }

    std::vector<std::unique_ptr<IPlayerLocalDataHandler>> listDataHandler;
    float saveToDriveInterval = 1.0f;
    double lastSaveToDriveTime = 0.0;
    float saveToServerInterval = 10.0f;
    double lastSaveToServerTime = 0.0;
    Msg::PlayerData playerData;

private:
    static engine::KeyValueStore& Store();
    static double Now();
    // The second copy is written at every level end and purchase, and at the first save of a run.
    bool CopyDue() const;
    bool inited = false;
    bool recordNotRead = false;
    // The generation last read or written; the next save writes the one after it.
    uint64_t generation = 0;
    // The record as the second copy last got it this run.
    std::optional<Msg::PlayerData> copied;
    // Gems at the last save: fewer now means something was bought.
    int32_t lastSavedGold = 0;
};
