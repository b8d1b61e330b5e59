// Two copies of the player's record: their format, the choice between them at start, and saves.
#include "game/playerdata/SavedProgress.h"

#include <charconv>
#include <cstdio>

#include "engine/platform/Log.h"
#include "engine/store/KeyValueStore.h"
#include "game/playerdata/Crc32.h"
#include "game/playerdata/StoredRecord.h"

namespace {

constexpr const char* kRecordKey = "playerData";
constexpr const char* kCacheKey = "playerLocalCache";
constexpr std::string_view kMagic = "spindle second copy 1\n";

std::string Hex(uint32_t v) {
    char buf[9];
    std::snprintf(buf, sizeof buf, "%08x", v);
    return buf;
}

bool ParseUnsigned(std::string_view text, uint64_t& out, int base = 10) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out, base);
    return ec == std::errc() && end == text.data() + text.size();
}

// The next line of `text` from `at`, without its '\n'; false when no line is left.
bool NextLine(std::string_view text, size_t& at, std::string_view& line) {
    const size_t nl = text.find('\n', at);
    if (nl == std::string_view::npos) return false;
    line = text.substr(at, nl - at);
    at = nl + 1;
    return true;
}

struct Stamp {
    bool present = false;
    bool readable = false;
    uint64_t generation = 0;
    uint32_t crc = 0;
};

Stamp ReadStamp(const engine::KeyValueStore& store) {
    Stamp s;
    const std::optional<std::string> text = store.Get(SavedProgress::kGenerationKey);
    if (!text) return s;
    s.present = true;
    const size_t space = text->find(' ');
    uint64_t crc = 0;
    s.readable = space != std::string::npos && ParseUnsigned(std::string_view(*text).substr(0, space), s.generation) &&
                 ParseUnsigned(std::string_view(*text).substr(space + 1), crc, 16) && crc <= UINT32_MAX;
    s.crc = uint32_t(crc);
    if (!s.readable) s.generation = 0;
    return s;
}

std::string Describe(uint64_t generation, const Msg::PlayerData& record) {
    return "generation " + std::to_string(generation) + ", level " + std::to_string(record.normaldata().currlevelid()) +
           ", " + std::to_string(record.normaldata().goldcount()) + " gems";
}

}  // namespace

std::string SavedProgress::EncodeCopy(const Copy& copy) {
    std::string out(kMagic);
    out += std::to_string(copy.generation) + "\n" + copy.playerData + "\n" + copy.playerLocalCache + "\n";
    return out + Hex(Crc32::Of(out)) + "\n";
}

bool SavedProgress::DecodeCopy(const std::string& bytes, Copy& copy, std::string& why) {
    const std::string_view text(bytes);
    if (text.substr(0, kMagic.size()) != kMagic) {
        why = bytes.empty() ? "it is empty" : "it does not begin as a second copy does";
        return false;
    }
    size_t at = kMagic.size();
    std::string_view generation, record, cache, crc;
    if (!NextLine(text, at, generation) || !NextLine(text, at, record) || !NextLine(text, at, cache)) {
        why = "it is cut short";
        return false;
    }
    const size_t body = at;
    uint64_t sum = 0;
    if (!NextLine(text, at, crc) || at != text.size() || !ParseUnsigned(crc, sum, 16) ||
        sum != Crc32::Of(text.substr(0, body))) {
        why = "its checksum does not match its bytes";
        return false;
    }
    if (!ParseUnsigned(generation, copy.generation)) {
        why = "its generation is not a number";
        return false;
    }
    copy.playerData = std::string(record);
    copy.playerLocalCache = std::string(cache);
    return true;
}

std::optional<SavedProgress::Copy> SavedProgress::ReadCopy(const engine::KeyValueStore& store, std::string& why) {
    why.clear();
    const std::optional<std::string> bytes = store.ReadSecondCopy();
    if (!bytes) {
        why = store.SecondCopyError();
        return std::nullopt;
    }
    Copy copy;
    if (!DecodeCopy(*bytes, copy, why)) return std::nullopt;
    return copy;
}

uint64_t SavedProgress::StoredGeneration(const engine::KeyValueStore& store) { return ReadStamp(store).generation; }

SavedProgress::Loaded SavedProgress::Load(engine::KeyValueStore& store, Msg::PlayerData& record) {
    Loaded out;
    record.Clear();

    // The store's copy: present, checked against its stamp, decoded.
    const std::optional<std::string> text = store.Get(kRecordKey);
    const bool storeNotRead = !text && !store.ReadError().empty();
    const Stamp stamp = ReadStamp(store);
    Msg::PlayerData fromStore;
    std::string storeWhy;
    bool storeOk = false;
    if (text) {
        if (stamp.readable && Crc32::Of(*text) != stamp.crc) storeWhy = "its checksum does not match its text";
        else storeOk = StoredRecord::Decode(*text, fromStore, storeWhy);
    }

    // The second copy.
    std::string copyWhy;
    std::optional<Copy> copy = ReadCopy(store, copyWhy);
    Msg::PlayerData fromCopy;
    if (copy && !StoredRecord::Decode(copy->playerData, fromCopy, copyWhy)) copy.reset();
    const bool copyLost = !copy && !copyWhy.empty();

    out.generation = std::max(stamp.generation, copy ? copy->generation : 0);
    out.storeUnread = storeNotRead;
    if (text && !storeOk) StoredRecord::Quarantine(store, kRecordKey, *text, storeWhy);
    if (copyLost) engine::Log::Warning("the second copy of the player's record is damaged (" + copyWhy +
                                       "); it is written again at the next level end");

    if (storeOk && (!copy || stamp.generation >= copy->generation)) {
        record = std::move(fromStore);
        out.source = Source::Store;
        engine::Log::Info("player record: " + Describe(stamp.generation, record) + ", from the store");
        return out;
    }
    if (copy) {
        record = std::move(fromCopy);
        out.source = Source::SecondCopy;
        out.storeBehind = !storeNotRead;
        std::string lost;
        if (storeOk) lost = "the store holds an older record (" + Describe(stamp.generation, fromStore) + ")";
        else if (text) lost = "the store's record is damaged (" + storeWhy + ")";
        else if (storeNotRead) lost = "the store cannot be read (" + store.ReadError() + ")";
        else lost = "the store holds no record";
        engine::Log::Warning(lost + "; the game goes back to the second copy's " + Describe(copy->generation, record));
        return out;
    }
    if (storeNotRead) {
        out.source = Source::NotRead;
        return out;
    }
    // Neither copy reads: the newest text found on the damaged file's pages that decodes.
    const std::vector<std::string> found = store.RecoveredValues(kRecordKey);
    for (auto it = found.rbegin(); it != found.rend(); ++it) {
        std::string why;
        if (!StoredRecord::Decode(*it, record, why) || !record.has_normaldata()) continue;
        out.source = Source::DamagedPages;
        out.storeBehind = true;
        engine::Log::Warning("the player's record was found on the pages of the damaged store and is played on (level " +
                             std::to_string(record.normaldata().currlevelid()) + ")");
        return out;
    }
    record.Clear();
    // Damaged text has been told about as it was set aside; a record that vanished has not.
    if (!text && (stamp.present || copyLost))
        engine::Log::Error("the player's record is missing from the store and no copy of it can be read; the game "
                           "starts as on a first run");
    else if (!text)
        engine::Log::Info("player record: none saved yet, a first run");
    return out;
}

SavedProgress::SaveResult SavedProgress::Save(engine::KeyValueStore& store, const Msg::PlayerData& record,
                                              uint64_t& generation, bool alsoCopy) {
    const uint64_t stored = StoredGeneration(store);
    if (stored > generation) {
        engine::Log::Error("a newer player record (generation " + std::to_string(stored) +
                           ") was saved meanwhile by another game or an import; this game's generation " +
                           std::to_string(generation) + " is not written");
        return SaveResult::Refused;
    }
    std::string why;
    std::optional<Copy> copy;
    if (alsoCopy) {
        copy = ReadCopy(store, why);
        if (copy && copy->generation > generation) {
            engine::Log::Error("a newer second copy (generation " + std::to_string(copy->generation) +
                               ") was saved meanwhile by another game; this game's generation " +
                               std::to_string(generation) + " is not written");
            return SaveResult::Refused;
        }
    }
    const uint64_t next = generation + 1;
    const std::string text = StoredRecord::Encode(record);
    store.Set(kRecordKey, text);
    store.Set(kGenerationKey, std::to_string(next) + " " + Hex(Crc32::Of(text)));
    generation = next;
    const bool committed = store.Commit();
    if (!alsoCopy) return committed ? SaveResult::Saved : SaveResult::Failed;
    Copy fresh{next, text, store.GetString(kCacheKey)};
    // The store tells about failing writes, once per episode.
    if (!store.WriteSecondCopy(EncodeCopy(fresh))) return SaveResult::Failed;
    return committed ? SaveResult::Saved : SaveResult::Failed;
}
