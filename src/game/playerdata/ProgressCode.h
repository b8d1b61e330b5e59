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

    // The code of the record a start would play on (the newest copy that reads and checks, then
    // what the damaged file's pages hold); false with `error` set when there is none (nothing
    // saved yet, damaged, or unreadable). Reads only.
    static bool Export(const engine::KeyValueStore& store, std::string* code, std::string* error);
    // The texts kept under kReplacedKey, newest first.
    static std::vector<std::string> Replaced(const engine::KeyValueStore& store);
    struct Replacement {
        bool saved = false;    // both copies hold `record` now
        bool keptOld = false;  // the record it replaced went first under kReplacedKey
        bool same = false;     // `record` is the saved progress already: nothing was kept aside
    };
    // Keeps the record a start would play on first under kReplacedKey (once: unless it is `record`
    // itself) and saves `record` in its place in both copies, as a generation above any saved
    // (`generation`, the caller's own, becomes the one written). Writes nothing when the store
    // cannot be read.
    static Replacement Replace(engine::KeyValueStore& store, const Msg::PlayerData& record, uint64_t& generation);
};
