// Keeps the player's saved record: loads it at start-up and writes it when a handler marks a change.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "game/framework/Game.h"
#include "game/playerdata/IPlayerLocalDataHandler.h"
#include "game/playerdata/PlayerData.pb.h"
#include "game/playerdata/SavedProgress.h"

namespace engine {
class KeyValueStore;
}
class NormalDataHandler;

class PlayerLocalDataMgr : public engine::Component {
public:
    static constexpr const char* kStoreKey = "playerData";

    // The one of the current runtime's game; null while there is none.
    static PlayerLocalDataMgr* Instance() { return Game::Slot<PlayerLocalDataMgr>(); }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    // Settings: "saveToDriveInterval" and "saveToServerInterval" in seconds of game time.
    void Load(engine::PropReader& props) override;

    // Reads the record from the newest of its two copies that reads (a damaged one is set aside;
    // with none, a fresh record) and puts NormalDataHandler on it (made on the first call, moved
    // onto the new record after). Nothing is written until a handler marks a change, or teardown;
    // when the store could not read at all, nothing is written this session.
    void Init();
    // Writes now, whatever the marks say, into both copies. A newer record saved meanwhile by
    // another game is never overwritten: it is loaded in place of this one and played on.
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
    // What of the saved progress could not be found at a start (none of it, or the newest), which
    // the player is told.
    SavedProgress::Loaded::Lost LostProgress() const { return lost; }

    std::vector<std::unique_ptr<IPlayerLocalDataHandler>> listDataHandler;
    float saveToDriveInterval = 1.0f;
    double lastSaveToDriveTime = 0.0;
    float saveToServerInterval = 10.0f;
    double lastSaveToServerTime = 0.0;
    Msg::PlayerData playerData;

private:
    static engine::KeyValueStore& Store();
    static double Now();
    NormalDataHandler& Adopt(Msg::PlayerData record);
    // Tells the screens that show gems about a record put in place of the one they showed.
    void ShowNewRecord(int32_t goldBefore);
    bool inited = false;
    bool recordNotRead = false;
    SavedProgress::Loaded::Lost lost = SavedProgress::Loaded::Lost::Nothing;
    // The generation last read or written; the next save writes the one after it.
    uint64_t generation = 0;
    // The one handler, owned by listDataHandler.
    NormalDataHandler* normalHandler = nullptr;
};
