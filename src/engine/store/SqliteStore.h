// The real store: SQLite at <data-dir>/save.db, table kv, write-ahead log, one transaction a commit.
#pragma once

#include <map>
#include <memory>

#include "engine/store/KeyValueStore.h"

struct sqlite3;

namespace engine {

class SqliteStore : public KeyValueStore {
public:
    // Opens (creating) the database; returns null after logging why it could not.
    static std::unique_ptr<SqliteStore> Open(const std::string& path);
    ~SqliteStore() override;

    std::optional<std::string> Get(const std::string& key) const override;
    void Set(const std::string& key, const std::string& value) override;
    void Delete(const std::string& key) override;
    bool Commit() override;
    void EraseAll() override;

private:
    explicit SqliteStore(sqlite3* db) : db_(db) {}
    bool Exec(const char* sql);

    sqlite3* db_;
    std::map<std::string, std::optional<std::string>> pending_;
};

}  // namespace engine
