// A protobuf record kept under one key of the key-value store as Base64 of its wire encoding.
#pragma once

#include <string>

#include <google/protobuf/message.h>

#include "engine/store/KeyValueStore.h"

class StoredRecord {
public:
    enum class LoadResult { Absent, Read, Unreadable };

    // Reads the record under `key` into `record` (cleared first). Text that is not Base64, or bytes
    // that do not parse, are set aside by Quarantine and `record` stays empty, as on a first run.
    static LoadResult Load(engine::KeyValueStore& store, const std::string& key, google::protobuf::Message& record);

    // Encodes, stores under `key` and commits; false when the commit failed (the store logs why).
    static bool Save(engine::KeyValueStore& store, const std::string& key, const google::protobuf::Message& record);

    // Logs an error naming the key and keeps `text` unchanged under "<key>.unreadable" (then
    // ".unreadable.2", ...), committed at once, so a damaged save never stops the game from
    // starting and is never lost. An earlier copy is never overwritten and the same text is kept
    // only once. Returns the key the text is kept under.
    static std::string Quarantine(engine::KeyValueStore& store, const std::string& key, const std::string& text,
                                  const std::string& reason);
};
