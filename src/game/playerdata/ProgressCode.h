// The player's progress as a code to carry to another device: the record's proto3 bytes behind a
// version byte, with a CRC-32, in Crockford Base32 and groups of four ("8Z1K-...").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/playerdata/PlayerData.pb.h"

namespace engine {
class KeyValueStore;
}

class ProgressCode {
public:
    static constexpr uint8_t kVersion = 1;
    // Where imports keep the records they replaced, as they were stored: the Base64 texts one a
    // line, newest first, the last kKeptReplaced of them.
    static constexpr const char* kReplacedKey = "playerData.replaced";
    static constexpr size_t kKeptReplaced = 5;

    // NotARecord: no progress in it, or a field of the wrong wire type; OutOfRange: a value that
    // NormalDataCheck would have to mend.
    enum class Refusal { None, Damaged, OtherVersion, NotARecord, OutOfRange };

    static std::string Encode(const Msg::PlayerData& record);
    // The code of any payload behind any version byte (Encode frames the record's bytes with kVersion).
    static std::string Frame(uint8_t version, std::string_view payload);
    // Case, hyphens and spaces do not matter, and O, I and L read as 0, 1 and 1, as Crockford's
    // alphabet intends. On a refusal `record` is left as it was.
    static Refusal Decode(std::string_view code, Msg::PlayerData* record);
    // One sentence for the player or the command line.
    static const char* Explain(Refusal refusal);

    // The code of the record saved under "playerData"; false with `error` set when none can be read
    // (nothing saved yet, or damaged). Reads only.
    static bool Export(const engine::KeyValueStore& store, std::string* code, std::string* error);
    // The texts kept under kReplacedKey, newest first.
    static std::vector<std::string> Replaced(const engine::KeyValueStore& store);
    // Keeps the saved record's text first under kReplacedKey and saves `record` in its place, in one
    // commit, and in the second copy, as a generation above any saved (`generation`, the caller's
    // own, becomes the one written); false when the commit failed.
    static bool Replace(engine::KeyValueStore& store, const Msg::PlayerData& record, uint64_t& generation);
};
