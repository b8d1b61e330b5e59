// The real store: SQLite at <data-dir>/save.db, table kv, write-ahead log, one transaction a commit.
#pragma once

#include <map>
#include <memory>
#include <set>

#include "engine/store/KeyValueStore.h"

struct sqlite3;

namespace engine {

class SqliteStore : public KeyValueStore {
public:
    // Opens (creating) the database. A damaged file is kept aside and what can still be read is
    // salvaged into a fresh one; a file that can be read but not written still opens (its commits
    // fail and say why). Returns null, after logging the file and the cause, only when it cannot
    // be opened at all.
    static std::unique_ptr<SqliteStore> Open(const std::string& path);
    ~SqliteStore() override;

    std::optional<std::string> Get(const std::string& key) const override;
    void Set(const std::string& key, const std::string& value) override;
    void Delete(const std::string& key) override;
    std::vector<std::string> KeysWithPrefix(const std::string& prefix) const override;
    bool Commit() override;
    std::string CommitError() const override { return commitError_; }
    std::string ReadError() const override { return readError_; }
    void EraseAll() override;

private:
    SqliteStore(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}
    bool Exec(const char* sql);
    void Prepare();
    bool TryCommit(std::string& cause);
    std::optional<std::string> Read(const std::string& key, int& rc) const;

    // Salvage swaps the connection, which a read may need to do.
    mutable sqlite3* db_;
    std::string path_;
    std::map<std::string, std::optional<std::string>> pending_;
    std::string commitError_;
    mutable std::string readError_;
    // Causes already logged: a full disk says so once, not on every commit.
    std::set<std::string> loggedCauses_;
};

}  // namespace engine
