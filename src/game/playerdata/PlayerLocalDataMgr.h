// Keeps the player's saved record: loads it at start-up and writes it when a handler marks a change.
#pragma once

#include <memory>
#include <vector>

#include "PlayerData.pb.h"
#include "engine/core/Component.h"
#include "playerdata/IPlayerLocalDataHandler.h"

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

    // Reads the record (a damaged one is set aside and replaced by a fresh one) and creates
    // NormalDataHandler on it. Nothing is written until a handler marks a change, or teardown;
    // when the store could not read at all, nothing is written this session.
    void Init();
    // Writes now, whatever the marks say.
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
    bool inited = false;
    bool recordNotRead = false;
};
