// Feeds arbitrary bytes to the table file reader as if they were all.bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "game/config/DataTableMgr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (engine::Log::SetStderr(false), true);
    // The game whose tables each input replaces.
    static engine::Runtime& rt = *new engine::Runtime();
    (void)quiet;
    (void)rt;
    DataTableMgr::BuildFromBytes(std::string(reinterpret_cast<const char*>(data), size), "fuzz/all.bytes");
    return 0;
}
