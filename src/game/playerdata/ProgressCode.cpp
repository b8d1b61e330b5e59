// Progress codes: framing, checksum, Crockford Base32, and moving a record in and out of the store.
#include "game/playerdata/ProgressCode.h"

#include <algorithm>
#include <vector>

#include "engine/store/KeyValueStore.h"
#include "game/playerdata/Base64.h"
#include "game/playerdata/Crc32.h"
#include "game/playerdata/NormalDataCheck.h"
#include "game/playerdata/PlayerLocalDataMgr.h"
#include "game/playerdata/SavedProgress.h"
#include "game/playerdata/StoredRecord.h"

namespace {

// Indexed by the five-bit value a symbol stands for, so encoder and decoder share one table. I, L,
// O and U are absent: SymbolValue reads the first three as digits that look like them, while U is
// refused.
constexpr char kCrockford[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
constexpr size_t kGroup = 4;

// -1 for a character that is no part of a code; -2 for one that is only there for reading.
int SymbolValue(char c) {
    if (c == '-' || c == ' ') return -2;
    // Folding case comes before the look-alike tests, so that 'o', 'i' and 'l' are read as digits
    // too.
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    if (c == 'O') return 0;
    if (c == 'I' || c == 'L') return 1;
    for (int v = 0; v < 32; ++v)
        if (kCrockford[v] == c) return v;
    return -1;
}

std::string ToBase32(std::string_view bytes) {
    std::string out;
    uint32_t buffer = 0;
    int bits = 0;
    for (unsigned char b : bytes) {
        buffer = (buffer << 8) | b;
        bits += 8;
        // `bits` counts the low bits of `buffer` not yet written, at most 4 before a byte is added
        // and 12 after. Older bits stay above them until they shift out; the mask hides them. The
        // single byte 0x01 gives 1 >> 3 = 0, '0', and leaves three bits, 001.
        while (bits >= 5) {
            out += kCrockford[(buffer >> (bits - 5)) & 31u];
            bits -= 5;
        }
    }
    // The leftover bits are padded with zeros on the right: 001 becomes 00100, '4', so the byte
    // 0x01 reads "04". FromBase32 insists on these zeros.
    if (bits > 0) out += kCrockford[(buffer << (5 - bits)) & 31u];
    return out;
}

// False for a character outside the alphabet or stray bits after the last whole byte.
bool FromBase32(std::string_view code, std::string* bytes) {
    uint32_t buffer = 0;
    int bits = 0;
    for (char c : code) {
        const int v = SymbolValue(c);
        if (v == -2) continue;
        if (v < 0) return false;
        buffer = (buffer << 5) | uint32_t(v);
        bits += 5;
        if (bits >= 8) {
            bytes->push_back(char((buffer >> (bits - 8)) & 0xFFu));
            bits -= 8;
        }
    }
    // A whole encoding leaves fewer than five bits, all zero padding. Two symbols are 10 bits: one
    // byte and 2 over. A third makes 7 over, a symbol that completes no byte, so the code is
    // refused.
    return bits < 5 && (buffer & ((1u << bits) - 1u)) == 0;
}

}  // namespace

std::string ProgressCode::Encode(const Msg::PlayerData& record) { return Frame(kVersion, record.SerializeAsString()); }

std::string ProgressCode::Frame(uint8_t version, std::string_view payload) {
    std::string framed(1, char(version));
    framed += payload;
    // The checksum covers the version byte as well as the payload.
    const uint32_t crc = Crc32::Of(framed);
    // Highest byte first, the order in which Decode shifts the four bytes back together.
    for (int shift = 24; shift >= 0; shift -= 8) framed += char((crc >> shift) & 0xFFu);
    const std::string symbols = ToBase32(framed);
    std::string out;
    for (size_t i = 0; i < symbols.size(); ++i) {
        // Nine symbols come out as 4-4-1; the test on `i` keeps a hyphen from leading the code.
        if (i > 0 && i % kGroup == 0) out += '-';
        out += symbols[i];
    }
    return out;
}

// The checks run from the outside in. The checksum comes before the version, so a mistyped first
// symbol is reported as damage and not as a code from another version of the game.
ProgressCode::Refusal ProgressCode::Decode(std::string_view code, Msg::PlayerData* record) {
    std::string framed;
    // Five bytes are the version and the CRC with an empty payload. The test keeps the subtraction
    // of 4 below from wrapping and guarantees that body[0] exists.
    if (!FromBase32(code, &framed) || framed.size() < 5) return Refusal::Damaged;
    const std::string_view body(framed.data(), framed.size() - 4);
    uint32_t crc = 0;
    for (size_t i = framed.size() - 4; i < framed.size(); ++i) crc = (crc << 8) | uint8_t(framed[i]);
    if (crc != Crc32::Of(body)) return Refusal::Damaged;
    if (uint8_t(body[0]) != kVersion) return Refusal::OtherVersion;
    // Parsed into a local, so that the caller's record is untouched by each refusal, including the
    // range check after parsing.
    Msg::PlayerData parsed;
    // A record is only taken whole: every field of its type, with progress in it.
    if (!parsed.ParseFromString(std::string(body.substr(1))) || !StoredRecord::MisTypedField(parsed).empty() ||
        !parsed.has_normaldata() || parsed.normaldata().ByteSizeLong() == 0)
        return Refusal::NotARecord;
    if (!NormalDataCheck::FirstOutOfRange(parsed.normaldata()).empty()) return Refusal::OutOfRange;
    *record = std::move(parsed);
    return Refusal::None;
}

const char* ProgressCode::Explain(Refusal refusal) {
    switch (refusal) {
        case Refusal::None: return "the code is a progress record";
        case Refusal::Damaged: return "the code is damaged: a character is wrong, missing or extra";
        case Refusal::OtherVersion: return "the code was made by another version of the game";
        case Refusal::NotARecord: return "the code holds no progress record";
        case Refusal::OutOfRange: return "the code holds values no game can reach (a negative or too large count or level)";
    }
    // Reached only by a value outside the enum. With no default case, compilers can warn when a
    // new Refusal lacks its sentence.
    return "?";
}

bool ProgressCode::Export(const engine::KeyValueStore& store, std::string* code, std::string* error) {
    // The record a start would play on: the newest copy that reads, not only the store's.
    const SavedProgress::Choice choice = SavedProgress::Choose(store);
    switch (choice.source) {
        case SavedProgress::Source::NotRead:
            *error = "the saved progress cannot be read (" + store.ReadError() + ")";
            return false;
        case SavedProgress::Source::Fresh:
            *error = choice.recordLost ? "the saved progress is damaged and no copy of it can be read"
                                       : "no progress has been saved here yet";
            return false;
        default: break;
    }
    *code = Encode(choice.record);
    return true;
}

std::vector<std::string> ProgressCode::Replaced(const engine::KeyValueStore& store) {
    std::vector<std::string> out;
    const std::string text = store.GetString(kReplacedKey);
    for (size_t at = 0; at < text.size();) {
        // The min turns "no newline found" into the end of the text, so the last line needs no
        // '\n'. Empty lines are skipped: "a\n\nb" gives "a" and "b".
        const size_t nl = std::min(text.find('\n', at), text.size());
        if (nl > at) out.push_back(text.substr(at, nl - at));
        at = nl + 1;
    }
    return out;
}

ProgressCode::Replacement ProgressCode::Replace(engine::KeyValueStore& store, const Msg::PlayerData& record,
                                                uint64_t& generation) {
    Replacement out;
    // The record being replaced is the one a start would play on, whichever copy holds it.
    const SavedProgress::Choice current = SavedProgress::Choose(store);
    // What the store holds is unknown: nothing may be written over it.
    if (current.source == SavedProgress::Source::NotRead) return out;
    if (current.damagedText) StoredRecord::Quarantine(store, PlayerLocalDataMgr::kStoreKey, *current.damagedText, current.damagedWhy);
    const std::string incoming = StoredRecord::Encode(record);
    if (current.source != SavedProgress::Source::Fresh) {
        const std::string old = StoredRecord::Encode(current.record);
        out.same = old == incoming;
        if (!out.same) {
            // Each record once, newest first: a record replaced again moves to the front.
            std::vector<std::string> kept = Replaced(store);
            kept.erase(std::remove(kept.begin(), kept.end(), old), kept.end());
            kept.insert(kept.begin(), old);
            if (kept.size() > kKeptReplaced) kept.resize(kKeptReplaced);
            std::string joined;
            for (const std::string& t : kept) joined += (joined.empty() ? "" : "\n") + t;
            store.Set(kReplacedKey, joined);
            out.keptOld = true;
        }
    }
    // Above every generation either copy holds, so that neither is taken for newer at the next start.
    generation = std::max(generation, current.highest);
    out.saved = SavedProgress::Save(store, record, generation) == SavedProgress::SaveResult::Saved;
    return out;
}
