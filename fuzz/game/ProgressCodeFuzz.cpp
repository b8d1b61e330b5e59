// Feeds arbitrary text to the progress-code reader as a player would paste or type it; a code it
// accepts must encode back to a code that reads as the same record.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/playerdata/PlayerData.pb.h"
#include "game/playerdata/ProgressCode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Msg::PlayerData record;
    if (ProgressCode::Decode(text, &record) != ProgressCode::Refusal::None) return 0;
    Msg::PlayerData again;
    if (ProgressCode::Decode(ProgressCode::Encode(record), &again) != ProgressCode::Refusal::None) __builtin_trap();
    if (again.SerializeAsString() != record.SerializeAsString()) __builtin_trap();
    return 0;
}
