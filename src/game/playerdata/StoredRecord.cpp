// Loading and saving of Base64-encoded records, with damaged text set aside instead of fatal.
#include "game/playerdata/StoredRecord.h"

#include <charconv>
#include <map>
#include <vector>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/reflection.h>
#include <google/protobuf/unknown_field_set.h>

#include "engine/platform/Log.h"
#include "game/playerdata/Base64.h"

namespace {

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;

}  // namespace

// The parser puts a field whose wire type does not fit its declaration among the unknown fields. A
// declared number found there, such as an integer field that arrived as a string, is therefore
// mistyped, and its full name is returned. Numbers the message does not declare are passed over.
// An empty result means no such field at any depth.
std::string StoredRecord::MisTypedField(const Message& m) {
    const auto* desc = m.GetDescriptor();
    const auto* refl = m.GetReflection();
    const auto& unknown = refl->GetUnknownFields(m);
    for (int i = 0; i < unknown.field_count(); ++i)
        if (const FieldDescriptor* f = desc->FindFieldByNumber(unknown.field(i).number())) return f->full_name();
    for (int i = 0; i < desc->field_count(); ++i) {
        const FieldDescriptor* f = desc->field(i);
        if (f->cpp_type() != FieldDescriptor::CPPTYPE_MESSAGE) continue;
        if (f->is_repeated()) {
            for (int j = 0; j < refl->FieldSize(m, f); ++j)
                if (std::string bad = MisTypedField(refl->GetRepeatedMessage(m, f, j)); !bad.empty()) return bad;
        } else if (refl->HasField(m, f)) {
            // Only messages that are set are entered. An unset one would yield its default
            // instance, and for a type that contains itself the descent would not end.
            if (std::string bad = MisTypedField(refl->GetMessage(m, f)); !bad.empty()) return bad;
        }
    }
    return "";
}

namespace {

// 1 for "<key>.unreadable", N for "<key>.unreadable.N", 0 for anything else.
int CopyNumber(const std::string& base, const std::string& candidate) {
    if (candidate == base) return 1;
    // At least one character must follow the dot, so "<key>.unreadable." alone is no copy.
    if (candidate.size() <= base.size() + 1 || candidate.compare(0, base.size() + 1, base + ".") != 0) return 0;
    int n = 0;
    const char* first = candidate.data() + base.size() + 1;
    const char* last = candidate.data() + candidate.size();
    auto [end, ec] = std::from_chars(first, last, n);
    // The first copy carries no number, so ".1" is not a name Quarantine gives and is refused
    // along with 0, negatives and trailing characters.
    return ec == std::errc() && end == last && n >= 2 ? n : 0;
}

}  // namespace

namespace {

bool IsUtf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        const auto c = uint8_t(s[i]);
        // The leading bits give the length: 0 is one byte, 110 two, 1110 three, 11110 four.
        // Anything else, such as a continuation byte in first place, gives 0 and is refused.
        const size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        // The mask strips the length bits: 0x1F for two bytes, 0x0F for three, 0x07 for four. C3
        // A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
        uint32_t cp = n == 1 ? c : c & (0x7F >> n);
        for (size_t k = 1; k < n; ++k) {
            const auto d = uint8_t(s[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // Overlong forms, UTF-16 surrogates and values past U+10FFFF are not UTF-8 either.
        static constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        // kLeast holds the smallest value that needs `n` bytes. C0 80 decodes to 0, below 0x80,
        // and is refused as overlong.
        if (cp < kLeast[n] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return false;
        i += n;
    }
    return true;
}

// Drops the string fields (at any depth) whose bytes are not UTF-8, which proto3 would otherwise
// refuse the whole record for, naming each in `dropped`. True when `bytes` changed.
bool DropNonUtf8Strings(const google::protobuf::Descriptor* type, std::string& bytes, std::vector<std::string>& dropped) {
    google::protobuf::UnknownFieldSet fields, kept;
    // Read as bare wire format, where strings are not checked for UTF-8. Bytes that are not even
    // that stay as they are, for the caller's own parse to judge.
    if (!fields.ParseFromString(bytes)) return false;
    bool changed = false;
    for (int i = 0; i < fields.field_count(); ++i) {
        const google::protobuf::UnknownField& f = fields.field(i);
        const FieldDescriptor* fd = type->FindFieldByNumber(f.number());
        if (fd && f.type() == google::protobuf::UnknownField::TYPE_LENGTH_DELIMITED) {
            if (fd->type() == FieldDescriptor::TYPE_STRING && !IsUtf8(f.length_delimited())) {
                dropped.push_back(fd->full_name());
                changed = true;
                continue;
            }
            if (fd->type() == FieldDescriptor::TYPE_MESSAGE) {
                std::string inner = f.length_delimited();
                // The recursion rewrites `inner` without its bad strings, and the message goes
                // back under the same number and in the same place. An unchanged message falls
                // through and is copied as it was.
                if (DropNonUtf8Strings(fd->message_type(), inner, dropped)) {
                    kept.AddLengthDelimited(f.number(), inner);
                    changed = true;
                    continue;
                }
            }
        }
        // Undeclared fields and those of the wrong wire type are carried over too, so
        // MisTypedField can still find the latter.
        kept.AddField(f);
    }
    // With nothing dropped the original bytes stay, and the record is not serialized a second
    // time.
    if (changed) {
        bytes.clear();
        kept.SerializeToString(&bytes);
    }
    return changed;
}

}  // namespace

// On each failure `record` is left empty and `why` holds a reason that can follow the key in a log
// line.
bool StoredRecord::Decode(const std::string& text, google::protobuf::Message& record, std::string& why) {
    record.Clear();
    std::string bytes;
    if (!Base64::Decode(text, bytes)) {
        why = "the stored text is not valid Base64";
        return false;
    }
    std::vector<std::string> dropped;
    // This has to come before ParseFromString, which would otherwise fail the whole record for one
    // bad string.
    if (DropNonUtf8Strings(record.GetDescriptor(), bytes, dropped))
        for (const std::string& field : dropped)
            engine::Log::Warning("saved " + record.GetTypeName() + ": " + field +
                                 " is not valid UTF-8 and is dropped; the rest of the record is kept");
    // A failed parse can leave the fields read so far, hence the Clear.
    if (!record.ParseFromString(bytes)) {
        record.Clear();
        why = "the stored bytes do not parse as " + record.GetTypeName();
        return false;
    }
    // Fields of the wrong wire type do not make the parse fail; they would just be missing from
    // the record, and the next save would store it without their values.
    if (std::string field = MisTypedField(record); !field.empty()) {
        record.Clear();
        why = "the stored bytes are not a " + record.GetTypeName() + " (field " + field + " has the wrong wire type)";
        return false;
    }
    return true;
}

StoredRecord::LoadResult StoredRecord::Load(engine::KeyValueStore& store, const std::string& key,
                                            google::protobuf::Message& record) {
    record.Clear();
    std::optional<std::string> text = store.Get(key);
    // A missing key is Absent only if the store reports no read error; otherwise the record may
    // exist, and the caller must not take this for a first run.
    if (!text) return store.ReadError().empty() ? LoadResult::Absent : LoadResult::NotRead;
    std::string why;
    if (!Decode(*text, record, why)) {
        // The text is set aside before returning, because a later save under `key` replaces it.
        Quarantine(store, key, *text, why);
        return LoadResult::Unreadable;
    }
    return LoadResult::Read;
}

std::string StoredRecord::Encode(const google::protobuf::Message& record) {
    std::string bytes;
    record.SerializeToString(&bytes);
    return Base64::Encode(bytes);
}

bool StoredRecord::Save(engine::KeyValueStore& store, const std::string& key, const google::protobuf::Message& record) {
    store.Set(key, Encode(record));
    return store.Commit();
}

std::string StoredRecord::Quarantine(engine::KeyValueStore& store, const std::string& key, const std::string& text,
                                     const std::string& reason) {
    const std::string base = key + ".unreadable";
    // Ordered by number and not by name, since as strings ".10" would sort before ".2".
    std::map<int, std::string> copies;  // by number, oldest first
    // The prefix can match keys that are not copies; CopyNumber gives 0 for those, so they are
    // neither counted nor deleted.
    for (const std::string& k : store.KeysWithPrefix(base))
        if (int n = CopyNumber(base, k)) copies.emplace(n, k);
    std::string keptAt;
    // A restart before the first write sees the same damaged text again: one copy is enough.
    for (const auto& [n, k] : copies)
        if (store.Get(k) == text) keptAt = k;
    if (keptAt.empty()) {
        // One above the highest number in use, even when lower ones are free: with 3, 4 and 5 kept
        // the next is 6. Filling gaps would break the rule that a lower number is an older copy.
        const int next = copies.empty() ? 1 : copies.rbegin()->first + 1;
        keptAt = next == 1 ? base : base + "." + std::to_string(next);
        store.Set(keptAt, text);
        copies.emplace(next, keptAt);
        // The lowest number goes first, so the copy just added is the last that could be dropped.
        while (copies.size() > kKeptCopies) {
            store.Delete(copies.begin()->second);
            copies.erase(copies.begin());
        }
        // Committed at once, without waiting for the next save of the record. When the text was
        // already kept nothing has changed, and there is no commit.
        store.Commit();
    }
    engine::Log::Error("\"" + key + "\": " + reason + "; the text is kept under \"" + keptAt +
                       "\" and the game goes on as on a first run");
    return keptAt;
}
