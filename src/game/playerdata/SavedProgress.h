// The player's record in its two copies, the store's and the second copy beside it, each with a
// generation that grows by one per save: which one to play on, and saves that never go backward.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "game/playerdata/PlayerData.pb.h"

namespace engine {
class KeyValueStore;
}

class SavedProgress {
public:
    // Beside "playerData" in the store: "<generation> <CRC-32 of the record's text, hex>".
    static constexpr const char* kGenerationKey = "playerData.generation";

    // The second copy's contents: the store's texts under "playerData" and "playerLocalCache".
    struct Copy {
        uint64_t generation = 0;
        std::string playerData;
        std::string playerLocalCache;
    };
    static std::string EncodeCopy(const Copy& copy);
    // False with `why` set when the bytes are not a whole second copy whose checksum holds.
    static bool DecodeCopy(const std::string& bytes, Copy& copy, std::string& why);
    // The store's second copy, decoded; nullopt when there is none or it is damaged (`why` set).
    static std::optional<Copy> ReadCopy(const engine::KeyValueStore& store, std::string& why);

    enum class Source { Fresh, Store, SecondCopy, DamagedPages, NotRead };
    struct Loaded {
        Source source = Source::Fresh;
        // The highest generation either copy claims; saves go on from the one after it.
        uint64_t generation = 0;
        // The store does not hold what is played (it lost it or holds an older one): write it back.
        bool storeBehind = false;
        // The store could not be read at all (a disk error): what it holds is unknown, so this
        // run must not write it, whichever copy it plays on.
        bool storeUnread = false;
    };
    // Fills `record` from the newest copy that reads and checks, and says in the log which one it
    // was; a newer copy that was lost is a warning naming the level play goes on from. Damaged text
    // in the store is kept aside as StoredRecord does. With neither copy readable, the pages of a
    // damaged file the store set aside are searched for the record.
    static Loaded Load(engine::KeyValueStore& store, Msg::PlayerData& record);

    // The generation the store holds now (0 for a save from before generations, or none).
    static uint64_t StoredGeneration(const engine::KeyValueStore& store);

    enum class SaveResult { Saved, Failed, Refused };
    // Writes `record` as generation `generation` + 1 and commits; with `alsoCopy`, then the second
    // copy too. Refused, writing nothing, when either copy already holds a higher generation than
    // `generation` (another game or an import saved meanwhile). `generation` becomes the one written.
    static SaveResult Save(engine::KeyValueStore& store, const Msg::PlayerData& record, uint64_t& generation,
                           bool alsoCopy);
};
