// Loading and saving of Base64-encoded records, with damaged text set aside instead of fatal.
#include "playerdata/StoredRecord.h"

#include "engine/platform/Log.h"
#include "playerdata/Base64.h"

StoredRecord::LoadResult StoredRecord::Load(engine::KeyValueStore& store, const std::string& key,
                                            google::protobuf::Message& record) {
    record.Clear();
    std::optional<std::string> text = store.Get(key);
    if (!text) return LoadResult::Absent;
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
    std::string keptAt;
    for (int n = 1;; ++n) {
        std::string candidate = key + ".unreadable" + (n == 1 ? "" : "." + std::to_string(n));
        std::optional<std::string> earlier = store.Get(candidate);
        if (!earlier) {
            store.Set(candidate, text);
            store.Commit();
            keptAt = candidate;
            break;
        }
        // A restart before the first write sees the same damaged text again: one copy is enough.
        if (*earlier == text) {
            keptAt = candidate;
            break;
        }
    }
    engine::Log::Error("\"" + key + "\": " + reason + "; the text is kept under \"" + keptAt +
                       "\" and the game goes on as on a first run");
    return keptAt;
}
