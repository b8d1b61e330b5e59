// A protobuf record kept under one key of the key-value store as Base64 of its wire encoding.
#pragma once

#include <string>

#include <google/protobuf/message.h>

#include "engine/store/KeyValueStore.h"

class StoredRecord {
public:
    // NotRead: the store could not read (a disk error); what is stored is unknown and must not be
    // overwritten by a fresh record.
    enum class LoadResult { Absent, Read, Unreadable, NotRead };

    // How many damaged texts are kept per key; older ones give way to newer ones.
    static constexpr size_t kKeptCopies = 8;

    // Reads the record under `key` into `record` (cleared first). Text that is not Base64, bytes
    // that do not parse, or bytes of another message type (a field the schema knows arriving with
    // another wire type) are set aside by Quarantine and `record` stays empty, as on a first run.
    static LoadResult Load(engine::KeyValueStore& store, const std::string& key, google::protobuf::Message& record);

    // Decodes Base64 text into `record` as Load does, without touching the store; false with `why`
    // set (and `record` empty) when the text is damaged.
    static bool Decode(const std::string& text, google::protobuf::Message& record, std::string& why);

    // Protobuf keeps a known field number that arrives with another wire type as an unknown field,
    // so a record of another message type parses "successfully" as an empty one. Returns the first
    // such field, as "Type.field", or "" when the record is what it claims to be.
    static std::string MisTypedField(const google::protobuf::Message& m);

    // The Base64 text of the record's wire encoding, as it is stored.
    static std::string Encode(const google::protobuf::Message& record);

    // Encodes, stores under `key` and commits; false when the commit failed (the store logs why).
    static bool Save(engine::KeyValueStore& store, const std::string& key, const google::protobuf::Message& record);

    // Logs an error naming the key and keeps `text` unchanged under "<key>.unreadable" (then
    // ".unreadable.2", ...), committed at once, so a damaged save never stops the game from
    // starting. The same text is kept only once, and only the newest kKeptCopies are kept.
    // Returns the key the text is kept under.
    static std::string Quarantine(engine::KeyValueStore& store, const std::string& key, const std::string& text,
                                  const std::string& reason);
};
