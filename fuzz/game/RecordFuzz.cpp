// Feeds arbitrary text to the stored-record reader as the store would hand it over, for both the
// player record and the settings cache, and reads every value of a record that loads.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/platform/Log.h"
#include "engine/store/MemoryStore.h"
#include "game/playerdata/NormalDataHandler.h"
#include "game/playerdata/PlayerData.pb.h"
#include "game/playerdata/PlayerLocalCache.pb.h"
#include "game/playerdata/StoredRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (engine::Log::SetStderr(false), true);
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::MemoryStore store;
    store.Set("playerData", text);
    store.Set("playerLocalCache", text);

    Msg::PlayerData record;
    StoredRecord::Load(store, "playerData", record);
    {
        NormalDataHandler handler(record);
        volatile int64_t sum = handler.GoldCount() + handler.CurrNormalLevelId() + handler.CurrSpecialLevelId() +
                               handler.PropUndoCount() + handler.PropAddRowCount() + handler.CurrChestFragCount();
        for (int id : handler.GetUnlockedBackGroundId()) sum = sum + id;
        for (int id : handler.GetUnlockedNutId()) sum = sum + id;
        (void)sum;
    }
    // A record that loaded writes back and loads again the same.
    if (StoredRecord::Save(store, "playerData", record)) {
        Msg::PlayerData again;
        StoredRecord::Load(store, "playerData", again);
        if (again.SerializeAsString() != record.SerializeAsString()) __builtin_trap();
    }

    Msg::PlayerLocalCache cache;
    StoredRecord::Load(store, "playerLocalCache", cache);
    return 0;
}
