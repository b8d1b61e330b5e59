// Loading and saving of Base64-encoded records, with damaged text set aside instead of fatal.
#include "playerdata/StoredRecord.h"

#include <charconv>
#include <map>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/reflection.h>
#include <google/protobuf/unknown_field_set.h>

#include "engine/platform/Log.h"
#include "playerdata/Base64.h"

namespace {

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;

// Protobuf keeps a known field number that arrives with another wire type as an unknown field, so
// a record of another message type parses "successfully" as an empty one. Returns the first such
// field, as "Type.field", or "" when the record is what it claims to be.
std::string MisTypedField(const Message& m) {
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
            if (std::string bad = MisTypedField(refl->GetMessage(m, f)); !bad.empty()) return bad;
        }
    }
    return "";
}

// 1 for "<key>.unreadable", N for "<key>.unreadable.N", 0 for anything else.
int CopyNumber(const std::string& base, const std::string& candidate) {
    if (candidate == base) return 1;
    if (candidate.size() <= base.size() + 1 || candidate.compare(0, base.size() + 1, base + ".") != 0) return 0;
    int n = 0;
    const char* first = candidate.data() + base.size() + 1;
    const char* last = candidate.data() + candidate.size();
    auto [end, ec] = std::from_chars(first, last, n);
    return ec == std::errc() && end == last && n >= 2 ? n : 0;
}

}  // namespace

StoredRecord::LoadResult StoredRecord::Load(engine::KeyValueStore& store, const std::string& key,
                                            google::protobuf::Message& record) {
    record.Clear();
    std::optional<std::string> text = store.Get(key);
    if (!text) return store.ReadError().empty() ? LoadResult::Absent : LoadResult::NotRead;
    std::string bytes;
    if (!Base64::Decode(*text, bytes)) {
        Quarantine(store, key, *text, "the stored text is not valid Base64");
        return LoadResult::Unreadable;
    }
    if (!record.ParseFromString(bytes)) {
        record.Clear();
        Quarantine(store, key, *text, "the stored bytes do not parse as " + record.GetTypeName());
        return LoadResult::Unreadable;
    }
    if (std::string field = MisTypedField(record); !field.empty()) {
        record.Clear();
        Quarantine(store, key, *text, "the stored bytes are not a " + record.GetTypeName() + " (field " + field +
                                          " has the wrong wire type)");
        return LoadResult::Unreadable;
    }
    return LoadResult::Read;
}

bool StoredRecord::Save(engine::KeyValueStore& store, const std::string& key, const google::protobuf::Message& record) {
    std::string bytes;
    record.SerializeToString(&bytes);
    store.Set(key, Base64::Encode(bytes));
    return store.Commit();
}

std::string StoredRecord::Quarantine(engine::KeyValueStore& store, const std::string& key, const std::string& text,
                                     const std::string& reason) {
    const std::string base = key + ".unreadable";
    std::map<int, std::string> copies;  // by number, oldest first
    for (const std::string& k : store.KeysWithPrefix(base))
        if (int n = CopyNumber(base, k)) copies.emplace(n, k);
    std::string keptAt;
    // A restart before the first write sees the same damaged text again: one copy is enough.
    for (const auto& [n, k] : copies)
        if (store.Get(k) == text) keptAt = k;
    if (keptAt.empty()) {
        const int next = copies.empty() ? 1 : copies.rbegin()->first + 1;
        keptAt = next == 1 ? base : base + "." + std::to_string(next);
        store.Set(keptAt, text);
        copies.emplace(next, keptAt);
        while (copies.size() > kKeptCopies) {
            store.Delete(copies.begin()->second);
            copies.erase(copies.begin());
        }
        store.Commit();
    }
    engine::Log::Error("\"" + key + "\": " + reason + "; the text is kept under \"" + keptAt +
                       "\" and the game goes on as on a first run");
    return keptAt;
}
