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
    // Beside "playerData" in the store: "<generation> <CRC-32, hex>", the CRC taken over the
    // generation's digits, a space and the record's text, so that neither can change unseen. (Saves
    // from before the generation was covered hold the CRC of the text alone; they are still read.)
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

    // Which record a start plays on, worked out without changing anything, so that the progress
    // code commands read exactly what a start would.
    struct Choice {
        Source source = Source::Fresh;
        Msg::PlayerData record;
        // The generation of the chosen record, and the highest that any copy claims (saves go on
        // from the one after the highest).
        uint64_t generation = 0;
        uint64_t highest = 0;
        // False for a record found on damaged pages without its stamp: its generation is unknown.
        bool generationKnown = true;
        // The store's text under "playerData" when it is damaged (to be set aside), and why.
        std::optional<std::string> damagedText;
        std::string damagedWhy;
        // Why the second copy was not read, when it exists but is damaged.
        std::string copyWhy;
        // A warning for the log when the chosen record is not the store's: what was lost.
        std::string fellBack;
        // The store could not be read at all (a disk error).
        bool storeUnread = false;
        // A record was saved here once (a stamp, a damaged copy or text, the note) but none can be read.
        bool recordLost = false;
        // The newest generation this folder noted saving (the store's note); the chosen record is
        // older when both copies were put back to older files.
        uint64_t noted = 0;
    };
    static Choice Choose(const engine::KeyValueStore& store);

    struct Loaded {
        Source source = Source::Fresh;
        // The highest generation either copy claims; saves go on from the one after it.
        uint64_t generation = 0;
        // The store does not hold what is played (it lost it or holds an older one): write it back.
        bool storeBehind = false;
        // The store could not be read at all (a disk error): what it holds is unknown, so this
        // run must not write it, whichever copy it plays on.
        bool storeUnread = false;
        // No record could be read from a folder that was played before (All), or the one read is
        // older than the newest this folder saved (Newest): the player has lost progress and is told.
        enum class Lost { Nothing, All, Newest };
        Lost lost = Lost::Nothing;
    };
    // Fills `record` with the choice above and says in the log which copy it was; a newer copy that
    // was lost is a warning naming the level play goes on from. Damaged text in the store is kept
    // aside as StoredRecord does.
    static Loaded Load(engine::KeyValueStore& store, Msg::PlayerData& record);

    // The generation the store holds now, when its stamp checks against its record (0 for a save
    // from before generations, or none, or a stamp that does not check).
    static uint64_t StoredGeneration(const engine::KeyValueStore& store);

    enum class SaveResult { Saved, Failed, Refused };
    // Writes `record` as generation `generation` + 1 in the store, commits, and writes the second
    // copy with the same record and generation. Refused, writing nothing, when either copy already
    // holds a higher generation than `generation` (another game or an import saved meanwhile).
    // `generation` becomes the one written.
    static SaveResult Save(engine::KeyValueStore& store, const Msg::PlayerData& record, uint64_t& generation);
};
