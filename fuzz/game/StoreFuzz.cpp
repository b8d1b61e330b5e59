// Feeds arbitrary bytes to the SQLite store as a save.db found on disk, then reads the player record
// and the settings cache through it and writes once, as a launch does.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "../ScratchDir.h"
#include "engine/platform/Log.h"
#include "engine/store/SqliteStore.h"
#include "game/playerdata/PlayerData.pb.h"
#include "game/playerdata/PlayerLocalCache.pb.h"
#include "game/playerdata/StoredRecord.h"

namespace {

namespace fs = std::filesystem;

const std::filesystem::path& Dir() { return ScratchDir("spindle-store-fuzz"); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (engine::Log::SetStderr(false), true);
    (void)quiet;
    std::error_code ec;
    fs::remove_all(Dir(), ec);
    fs::create_directories(Dir(), ec);
    const std::string path = (Dir() / "save.db").string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));

    auto store = engine::SqliteStore::Open(path);
    if (!store) return 0;
    Msg::PlayerData record;
    StoredRecord::Load(*store, "playerData", record);
    Msg::PlayerLocalCache cache;
    StoredRecord::Load(*store, "playerLocalCache", cache);
    // Whatever was found, the store takes a write and gives it back.
    record.mutable_normaldata()->set_currlevelid(record.normaldata().currlevelid() == 7 ? 8 : 7);
    if (StoredRecord::Save(*store, "playerData", record)) {
        Msg::PlayerData again;
        if (StoredRecord::Load(*store, "playerData", again) != StoredRecord::LoadResult::Read ||
            again.SerializeAsString() != record.SerializeAsString())
            __builtin_trap();
    }
    return 0;
}
