// Feeds arbitrary bytes to the SQLite store as a save.db found on disk, then reads the player record
// and the settings cache through it and writes once, as a launch does.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "PlayerData.pb.h"
#include "PlayerLocalCache.pb.h"
#include "engine/platform/Log.h"
#include "engine/store/SqliteStore.h"
#include "playerdata/StoredRecord.h"

namespace {

namespace fs = std::filesystem;

const fs::path& Dir() {
    static const fs::path dir = [] {
        std::error_code ec;
        fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        return base / ("spindle-store-fuzz-" + std::to_string(::getpid()));
    }();
    // Registered once the path exists, so it runs before the path is destroyed.
    static const bool cleanup = (std::atexit([] {
                                     std::error_code ignored;
                                     fs::remove_all(Dir(), ignored);
                                 }),
                                 true);
    (void)cleanup;
    return dir;
}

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
