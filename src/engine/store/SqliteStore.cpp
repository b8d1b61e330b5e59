// SQLite-backed store.
#include "engine/store/SqliteStore.h"

#include <sqlite3.h>

#include "engine/platform/Log.h"

namespace engine {

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        Log::Error("cannot open store " + path + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
        if (db) sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 2000);
    std::unique_ptr<SqliteStore> store(new SqliteStore(db));
    // FULL sync in WAL mode makes every commit durable, even across a power cut.
    if (!store->Exec("PRAGMA journal_mode=WAL") || !store->Exec("PRAGMA synchronous=FULL") ||
        !store->Exec("CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value TEXT NOT NULL)"))
        return nullptr;
    return store;
}

SqliteStore::~SqliteStore() { sqlite3_close(db_); }

bool SqliteStore::Exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        Log::Error(std::string("store: ") + sql + ": " + (err ? err : "?"));
        sqlite3_free(err);
        return false;
    }
    return true;
}

std::optional<std::string> SqliteStore::Get(const std::string& key) const {
    if (auto p = pending_.find(key); p != pending_.end()) return p->second;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT value FROM kv WHERE key = ?1", -1, &st, nullptr) != SQLITE_OK) {
        Log::Error(std::string("store: read failed: ") + sqlite3_errmsg(db_));
        return std::nullopt;
    }
    sqlite3_bind_text(st, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
    std::optional<std::string> out;
    if (sqlite3_step(st) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        out = std::string(text ? text : "", size_t(sqlite3_column_bytes(st, 0)));
    }
    sqlite3_finalize(st);
    return out;
}

void SqliteStore::Set(const std::string& key, const std::string& value) { pending_[key] = value; }

void SqliteStore::Delete(const std::string& key) { pending_[key] = std::nullopt; }

bool SqliteStore::Commit() {
    if (pending_.empty()) return true;
    if (!Exec("BEGIN IMMEDIATE")) return false;
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* del = nullptr;
    bool ok = sqlite3_prepare_v2(db_, "INSERT INTO kv(key, value) VALUES(?1, ?2) "
                                      "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                                 -1, &put, nullptr) == SQLITE_OK &&
              sqlite3_prepare_v2(db_, "DELETE FROM kv WHERE key = ?1", -1, &del, nullptr) == SQLITE_OK;
    for (auto it = pending_.begin(); ok && it != pending_.end(); ++it) {
        sqlite3_stmt* st = it->second ? put : del;
        sqlite3_reset(st);
        sqlite3_bind_text(st, 1, it->first.data(), int(it->first.size()), SQLITE_TRANSIENT);
        if (it->second) sqlite3_bind_text(st, 2, it->second->data(), int(it->second->size()), SQLITE_TRANSIENT);
        ok = sqlite3_step(st) == SQLITE_DONE;
    }
    if (!ok) Log::Error(std::string("store: commit failed: ") + sqlite3_errmsg(db_));
    sqlite3_finalize(put);
    sqlite3_finalize(del);
    if (!ok) {
        Exec("ROLLBACK");
        return false;  // changes stay pending for the next try
    }
    if (!Exec("COMMIT")) return false;
    pending_.clear();
    return true;
}

void SqliteStore::EraseAll() {
    pending_.clear();
    Exec("DELETE FROM kv");
}

}  // namespace engine
