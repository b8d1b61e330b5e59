// Two copies of the player's record: their format, the choice between them at start, and saves.
#include "game/playerdata/SavedProgress.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <vector>

#include "engine/platform/Log.h"
#include "engine/store/KeyValueStore.h"
#include "game/playerdata/Crc32.h"
#include "game/playerdata/StoredRecord.h"

namespace {

// Keeps the player's record in the store and in a second copy, and uses generation numbers to tell
// which is newer. Choose weighs the store's text, the second copy, the pages of a damaged file and
// the note without writing; Load acts on that choice, setting damaged text aside and logging what
// happened. Save reads both copies again, refuses to go below a higher generation, and otherwise
// writes both under the next number, then the note. The generation that Load hands out is the one
// to pass to Save, which advances it.
constexpr const char* kRecordKey = "playerData";
constexpr const char* kCacheKey = "playerLocalCache";
constexpr std::string_view kMagic = "spindle second copy 1\n";

std::string Hex(uint32_t v) {
    // Eight digits and the terminating zero: 255 becomes "000000ff".
    char buf[9];
    std::snprintf(buf, sizeof buf, "%08x", v);
    return buf;
}

// The whole text must be digits of the base, so a sign, a space or an overflow fails. After a
// failure `out` may still hold the leading digits ("12x" leaves 12), so callers must not use it
// then.
bool ParseUnsigned(std::string_view text, uint64_t& out, int base = 10) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out, base);
    return ec == std::errc() && end == text.data() + text.size();
}

// The next line of `text` from `at`, without its '\n'; false when no line is left.
bool NextLine(std::string_view text, size_t& at, std::string_view& line) {
    const size_t nl = text.find('\n', at);
    // A tail without its '\n' is no line, which is how DecodeCopy notices bytes that stop inside a
    // field.
    if (nl == std::string_view::npos) return false;
    line = text.substr(at, nl - at);
    at = nl + 1;
    return true;
}

// `present` says only that the key exists, `readable` that both parts parsed. Choose counts a
// present but unreadable stamp as a sign that a record was saved here.
struct Stamp {
    bool present = false;
    bool readable = false;
    uint64_t generation = 0;
    uint32_t crc = 0;
};

Stamp ParseStamp(const std::optional<std::string>& text) {
    Stamp s;
    if (!text) return s;
    s.present = true;
    const size_t space = text->find(' ');
    uint64_t crc = 0;
    // "12 0000abcd" gives generation 12 and CRC 0xabcd. The CRC is parsed into 64 bits so that a
    // value too large for 32 is refused rather than cut down to one that might match.
    s.readable = space != std::string::npos && ParseUnsigned(std::string_view(*text).substr(0, space), s.generation) &&
                 ParseUnsigned(std::string_view(*text).substr(space + 1), crc, 16) && crc <= UINT32_MAX;
    s.crc = uint32_t(crc);
    // The generation may have parsed before the CRC failed; left in place, it would raise the
    // highest generation in Choose.
    if (!s.readable) s.generation = 0;
    return s;
}

uint32_t StampSum(uint64_t generation, std::string_view text) {
    std::string covered = std::to_string(generation) + " ";
    covered += text;
    return Crc32::Of(covered);
}

std::string MakeStamp(uint64_t generation, std::string_view text) {
    return std::to_string(generation) + " " + Hex(StampSum(generation, text));
}

// The stamp's generation can be trusted for this text: its CRC covers both (or, in a save from
// before that, the text alone).
bool StampFits(const Stamp& s, std::string_view text) {
    return s.readable && (s.crc == StampSum(s.generation, text) || s.crc == Crc32::Of(text));
}

std::string Describe(uint64_t generation, const Msg::PlayerData& record) {
    return "generation " + std::to_string(generation) + ", level " + std::to_string(record.normaldata().currlevelid()) +
           ", " + std::to_string(record.normaldata().goldcount()) + " gems";
}

// The newest record whose stamp was found beside it on the pages of a damaged file set aside:
// the record the store held when it was damaged.
bool NewestOnDamagedPages(const engine::KeyValueStore& store, Msg::PlayerData& record, uint64_t& generation) {
    const std::vector<std::string> texts = store.RecoveredValues(kRecordKey);
    if (texts.empty()) return false;
    bool found = false;
    for (const std::string& stampText : store.RecoveredValues(SavedProgress::kGenerationKey)) {
        const Stamp stamp = ParseStamp(stampText);
        // Only a higher generation displaces a match, so the stamps may come in any order. Testing
        // `found` first lets a match at generation 0 count too.
        if (!stamp.readable || (found && stamp.generation <= generation)) continue;
        // Nothing says which text belongs to which stamp, so each text is tried until the checksum
        // pairs them.
        for (const std::string& text : texts) {
            Msg::PlayerData candidate;
            std::string why;
            if (!StampFits(stamp, text) || !StoredRecord::Decode(text, candidate, why) || !candidate.has_normaldata())
                continue;
            record = std::move(candidate);
            generation = stamp.generation;
            found = true;
            break;
        }
    }
    return found;
}

}  // namespace

std::string SavedProgress::EncodeCopy(const Copy& copy) {
    std::string out(kMagic);
    // The fields are told apart by '\n' alone: a newline inside either text would shift the lines
    // DecodeCopy reads and make its checksum test fail.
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
    // The end of what EncodeCopy summed: the magic and three lines, the last newline included.
    const size_t body = at;
    uint64_t sum = 0;
    // Bytes after the CRC line are refused as well, since the sum does not cover them.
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
        // The reason matters beyond the log: Choose takes a non-empty one as a sign that a copy
        // existed.
        why = store.SecondCopyError();
        return std::nullopt;
    }
    Copy copy;
    if (!DecodeCopy(*bytes, copy, why)) return std::nullopt;
    return copy;
}

uint64_t SavedProgress::StoredGeneration(const engine::KeyValueStore& store) {
    const Stamp stamp = ParseStamp(store.Get(kGenerationKey));
    const std::optional<std::string> text = store.Get(kRecordKey);
    // A stamp that does not fit counts as 0, so a number damaged upward cannot make Save refuse.
    return text && StampFits(stamp, *text) ? stamp.generation : 0;
}

SavedProgress::Choice SavedProgress::Choose(const engine::KeyValueStore& store) {
    Choice out;

    // The store's copy: present, checked against its stamp, decoded.
    const std::optional<std::string> text = store.Get(kRecordKey);
    // A missing text means "nothing saved" only if the store reports no read error.
    const bool storeNotRead = !text && !store.ReadError().empty();
    const Stamp stamp = ParseStamp(store.Get(kGenerationKey));
    Msg::PlayerData fromStore;
    std::string storeWhy;
    bool storeOk = false;
    if (text) {
        // Only a readable stamp that disagrees condemns the text. With a missing or unreadable
        // stamp the text is still decoded, and if it reads it competes as generation 0.
        if (stamp.readable && !StampFits(stamp, *text)) storeWhy = "its checksum does not match its text";
        else storeOk = StoredRecord::Decode(*text, fromStore, storeWhy);
        if (!storeOk) {
            // Only noted here, since choosing must not write; Load and ProgressCode::Replace hand
            // it to Quarantine.
            out.damagedText = *text;
            out.damagedWhy = storeWhy;
        }
    }
    const uint64_t storeGeneration = storeOk ? stamp.generation : 0;

    // The second copy.
    std::optional<Copy> copy = ReadCopy(store, out.copyWhy);
    Msg::PlayerData fromCopy;
    // A copy can pass its checksum and still hold text that is no record. It then counts as
    // absent, with the reason left in copyWhy.
    if (copy && !StoredRecord::Decode(copy->playerData, fromCopy, out.copyWhy)) copy.reset();
    const uint64_t copyGeneration = copy ? copy->generation : 0;

    // A damaged file set aside at this open may still hold a record newer than either copy.
    Msg::PlayerData fromPages;
    uint64_t pagesGeneration = 0;
    const bool onPages = NewestOnDamagedPages(store, fromPages, pagesGeneration);

    uint64_t noted = 0;
    if (const std::optional<std::string> note = store.ReadNote(); note && ParseUnsigned(*note, noted)) out.noted = noted;
    // A stamp that does not check may still be right; saving above it costs nothing.
    out.highest = std::max({stamp.generation, copyGeneration, onPages ? pagesGeneration : 0, out.noted});
    // Kept apart from `source`, which a readable second copy or recovered pages may still replace
    // below; Load needs to know of the disk error even then.
    out.storeUnread = storeNotRead;
    if (storeNotRead) out.source = Source::NotRead;

    std::string lost;
    if (storeOk) lost = "the store holds an older record (" + Describe(stamp.generation, fromStore) + ")";
    else if (text) lost = "the store's record is damaged (" + storeWhy + ")";
    else if (storeNotRead) lost = "the store cannot be read (" + store.ReadError() + ")";
    else lost = "the store holds no record";

    // The pages must be strictly newer than both copies: with pages 9, second copy 8 and store 9,
    // the store's record is played.
    if (onPages && pagesGeneration > copyGeneration && (!storeOk || pagesGeneration > storeGeneration)) {
        out.record = std::move(fromPages);
        out.source = Source::DamagedPages;
        out.generation = pagesGeneration;
        out.fellBack = lost + "; the game goes on from the record found on the pages of the damaged store's file, " +
                       Describe(pagesGeneration, out.record);
        return out;
    }
    // A tie goes to the store, as after a complete save both hold the same generation. Store 7
    // against copy 8, left by a game killed between the two writes, goes to the copy.
    if (storeOk && (!copy || storeGeneration >= copyGeneration)) {
        out.record = std::move(fromStore);
        out.source = Source::Store;
        out.generation = storeGeneration;
        return out;
    }
    if (copy) {
        out.record = std::move(fromCopy);
        out.source = Source::SecondCopy;
        out.generation = copyGeneration;
        out.fellBack = lost + "; the game goes back to the second copy's " + Describe(copyGeneration, out.record);
        return out;
    }
    // What the store holds is unknown, so the record stays empty and no loss is claimed.
    if (storeNotRead) return out;
    // Neither copy reads and no stamp was found with a record: the newest text found on the damaged
    // file's pages that decodes.
    const std::vector<std::string> found = store.RecoveredValues(kRecordKey);
    for (auto it = found.rbegin(); it != found.rend(); ++it) {
        std::string why;
        // A record may decode and yet have no normaldata; it holds no progress, so the search goes
        // on to an older text.
        if (!StoredRecord::Decode(*it, out.record, why) || !out.record.has_normaldata()) continue;
        out.source = Source::DamagedPages;
        // Keeps Load from comparing the unset generation 0 with the note and reporting a loss on
        // that ground.
        out.generationKnown = false;
        out.fellBack = "the player's record was found on the pages of the damaged store and is played on (level " +
                       std::to_string(out.record.normaldata().currlevelid()) + ")";
        return out;
    }
    // The loop may have left a record that decoded but was passed over.
    out.record.Clear();
    out.recordLost = text || stamp.present || !out.copyWhy.empty() || !found.empty() || out.noted > 0;
    return out;
}

SavedProgress::Loaded SavedProgress::Load(engine::KeyValueStore& store, Msg::PlayerData& record) {
    Choice choice = Choose(store);
    Loaded out;
    out.source = choice.source;
    // The highest claimed, not the chosen record's: playing on from a copy at 7 while the note
    // says 9 makes the next save 10, above both.
    out.generation = choice.highest;
    out.storeUnread = choice.storeUnread;
    out.storeBehind = !out.storeUnread && (choice.source == Source::SecondCopy || choice.source == Source::DamagedPages);
    record = std::move(choice.record);

    // Must come before the next Save, which overwrites this key.
    if (choice.damagedText) StoredRecord::Quarantine(store, kRecordKey, *choice.damagedText, choice.damagedWhy);
    if (!choice.copyWhy.empty())
        engine::Log::Warning("the second copy of the player's record is damaged (" + choice.copyWhy +
                             "); it is written again at the next save");
    switch (choice.source) {
        case Source::Store:
            engine::Log::Info("player record: " + Describe(choice.generation, record) + ", from the store");
            break;
        case Source::SecondCopy:
        case Source::DamagedPages: engine::Log::Warning(choice.fellBack); break;
        case Source::NotRead: break;
        case Source::Fresh:
            // recordLost needs some trace of a record; the folder check also catches a folder
            // where those traces are gone.
            if (choice.recordLost || store.FolderPlayedBefore()) out.lost = Loaded::Lost::All;
            // Damaged text has been told about as it was set aside.
            if (choice.damagedText) break;
            if (out.lost == Loaded::Lost::All)
                engine::Log::Warning(std::string(choice.recordLost ? "the player's record is missing from the store and "
                                                                     "no copy of it can be read"
                                                                   : "this data folder was played before (its log, "
                                                                     "analytics or lock show it) but holds no player "
                                                                     "record") +
                                     "; the game starts as on a first run");
            else
                engine::Log::Info("player record: none saved yet, a first run");
            break;
    }
    // A chosen record at 5 with a note of 8 means later saves have vanished. The store counts as
    // behind even if the record came from it, so that it is written again above the noted
    // generation.
    if (choice.source != Source::Fresh && choice.source != Source::NotRead && choice.generationKnown &&
        choice.generation < choice.noted) {
        out.lost = Loaded::Lost::Newest;
        out.storeBehind = true;
        engine::Log::Warning("the player's record played on (" + Describe(choice.generation, record) +
                             ") is older than the newest this folder saved (generation " + std::to_string(choice.noted) +
                             "): both copies were put back to older files");
    }
    return out;
}

SavedProgress::SaveResult SavedProgress::Save(engine::KeyValueStore& store, const Msg::PlayerData& record,
                                              uint64_t& generation) {
    // Read afresh at each save, because another process may have written since the record was
    // loaded.
    const uint64_t stored = StoredGeneration(store);
    std::string why;
    const std::optional<Copy> copy = ReadCopy(store, why);
    const uint64_t newer = std::max(stored, copy ? copy->generation : 0);
    // An equal generation is this game's own last save and passes: holding 7, copies at 7 allow 8,
    // while a copy at 8 refuses.
    if (newer > generation) {
        engine::Log::Error("a newer player record (generation " + std::to_string(newer) +
                           ") was saved meanwhile by another game or an import; this game's generation " +
                           std::to_string(generation) + " is not written");
        return SaveResult::Refused;
    }
    const uint64_t next = generation + 1;
    const std::string text = StoredRecord::Encode(record);
    store.Set(kRecordKey, text);
    store.Set(kGenerationKey, MakeStamp(next, text));
    // Advanced before the outcome is known. If the second copy took 8 and the commit failed, a
    // retry goes on to 9; still holding 7, it would be refused by its own copy.
    generation = next;
    // The copy first: a game killed between the two writes leaves the newest record in the copy,
    // which a start finds by its generation, rather than only in the store's log, which damage to
    // that log would take with it. Each is written whatever the other did; the store tells about
    // failing writes, once per episode.
    const bool copied = store.WriteSecondCopy(EncodeCopy(Copy{next, text, store.GetString(kCacheKey)}));
    const bool committed = store.Commit();
    if (!committed || !copied) return SaveResult::Failed;
    // Written only once both copies hold `next`; a note ahead of them would make Load report lost
    // progress after a failed save.
    store.WriteNote(std::to_string(next));
    return SaveResult::Saved;
}
