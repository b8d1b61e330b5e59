// SQLite-backed store.
#include "engine/store/SqliteStore.h"

#include <sqlite3.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "engine/platform/DiskSpace.h"
#include "engine/platform/Log.h"
#include "engine/store/DurableFile.h"
#include "engine/store/SqliteSalvage.h"

namespace engine {

namespace {
constexpr const char* kSchema = "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value TEXT NOT NULL)";

// SQLite's URI for a file: every byte a URI would read as syntax ('?', '#', '%', ...) is escaped.
std::string FileUri(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const char c : path) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri += c;
        } else {
            uri += '%';
            uri += hex[u >> 4];
            uri += hex[u & 15];
        }
    }
    return uri;
}

// SQLITE_OK when the schema can be read, else the extended code of the failure.
int ProbeRead(sqlite3* db) {
    if (sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK) return SQLITE_OK;
    return sqlite3_extended_errcode(db);
}

}  // namespace

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::string& path) {
    std::string why, aside;
    // The store is a few pages: the full check costs little and finds an index that lost a key,
    // which would let a second row under that key in.
    sqlite3* db = SqliteSalvage::OpenChecked(path, "kv", kSchema, why, &aside, SqliteSalvage::Depth::Full);
    if (!db) {
        Log::Error("cannot open store " + path + ": " + why);
        return nullptr;
    }
    std::unique_ptr<SqliteStore> store(new SqliteStore(db, path));
    if (!aside.empty()) store->asides_.push_back(aside);
    store->Prepare();
    return store;
}

std::unique_ptr<SqliteStore> SqliteStore::OpenReadOnly(const std::string& path, const std::string& cause) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // Nothing saved yet to read: an empty store in memory that reads as a first run.
        sqlite3_close(db);
        db = nullptr;
        if (sqlite3_open(":memory:", &db) != SQLITE_OK) return nullptr;
        sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 2000);
    // A write-ahead-log database is read through a shared-memory file beside it, which SQLite
    // cannot make in a folder nobody may write (a read-only mount, mode 555). Read as the file
    // stands instead: immutable, so SQLite takes no lock and makes nothing.
    if (const int rc = ProbeRead(db); rc != SQLITE_OK && !SqliteSalvage::IsDamage(rc) && (rc & 0xff) != SQLITE_BUSY) {
        const std::string first = sqlite3_errmsg(db);
        sqlite3* frozen = nullptr;
        const std::string uri = FileUri(path) + "?immutable=1";
        if (sqlite3_open_v2(uri.c_str(), &frozen, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK &&
            ProbeRead(frozen) == SQLITE_OK) {
            sqlite3_close(db);
            db = frozen;
            sqlite3_extended_result_codes(db, 1);
            std::error_code ec;
            const bool log = std::filesystem::file_size(path + "-wal", ec) > 0 && !ec;
            Log::Warning("store " + path + " is read as the file stands" + (log ? ", without its write-ahead log" : "") +
                         ": its shared-memory file cannot be made in this folder (" + first + ")");
        } else {
            sqlite3_close(frozen);
        }
    }
    std::unique_ptr<SqliteStore> store(new SqliteStore(db, path));
    store->readOnlyCause_ = cause;
    store->commitError_ = cause;
    Log::Warning("store " + path + " is only read: " + cause);
    return store;
}

// Failures here do not stop the game: what can be read is read, and commits report the cause.
void SqliteStore::Prepare() {
    // FULL sync in WAL mode makes every commit durable, even across a power cut.
    Exec("PRAGMA journal_mode=WAL");
    Exec("PRAGMA synchronous=FULL");
    Exec(kSchema);
}

SqliteStore::SqliteStore(sqlite3* db, std::string path)
    : db_(db), path_(std::move(path)), folder_(std::filesystem::path(path_).parent_path().string()) {
    if (folder_.empty()) folder_ = ".";
}

SqliteStore::~SqliteStore() { sqlite3_close(db_); }

bool SqliteStore::IsDiskFull(sqlite3* db) {
    const int code = sqlite3_extended_errcode(db);
    if ((code & 0xff) == SQLITE_FULL) return true;
    return (code & 0xff) == SQLITE_IOERR && DiskSpace::IsFullErrno(sqlite3_system_errno(db));
}

bool SqliteStore::CheckpointAndTruncate() {
    return sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) == SQLITE_OK;
}

bool SqliteStore::Exec(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        Log::Error("store " + path_ + ": " + sql + ": " + SqliteSalvage::ErrorText(db_));
        return false;
    }
    return true;
}

// Reads the database alone, past pending changes. A found row and a missing one both leave `rc` at
// SQLITE_OK and differ only in the optional; another code tells Get that the read failed.
std::optional<std::string> SqliteStore::Read(const std::string& key, int& rc) const {
    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v2(db_, "SELECT value FROM kv WHERE key = ?1", -1, &st, nullptr);
    if (rc != SQLITE_OK) return std::nullopt;
    sqlite3_bind_text(st, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
    std::optional<std::string> out;
    rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        // The length comes from the column, so a value with a zero byte inside is read whole.
        out = std::string(text ? text : "", size_t(sqlite3_column_bytes(st, 0)));
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        rc = SQLITE_OK;
    } else {
        rc = sqlite3_extended_errcode(db_);
    }
    sqlite3_finalize(st);
    return out;
}

std::optional<std::string> SqliteStore::Get(const std::string& key) const {
    if (auto p = pending_.find(key); p != pending_.end()) return p->second;
    readError_.clear();
    int rc = SQLITE_OK;
    std::optional<std::string> out = Read(key, rc);
    if (rc == SQLITE_OK) return out;
    // A read error is never "no saved game": a damaged page is salvaged and the key read again.
    const std::string cause = SqliteSalvage::ErrorText(db_);
    std::string aside;
    if (SqliteSalvage::IsDamage(rc) && SqliteSalvage::Salvage(db_, path_, "kv", kSchema, cause, &aside)) {
        asides_.push_back(aside);
        // The salvaged file is new and so is its connection: WAL mode and the sync level must be
        // set again before the store goes on.
        const_cast<SqliteStore*>(this)->Prepare();
        out = Read(key, rc);
        if (rc == SQLITE_OK) return out;
    }
    readError_ = SqliteSalvage::ErrorText(db_);
    Log::Error("store " + path_ + ": cannot read \"" + key + "\": " + readError_);
    return std::nullopt;
}

std::vector<std::string> SqliteStore::KeysWithPrefix(const std::string& prefix) const {
    std::set<std::string> keys;
    sqlite3_stmt* st = nullptr;
    // substr rather than LIKE: a prefix may hold '%' or '_'.
    if (sqlite3_prepare_v2(db_, "SELECT key FROM kv WHERE substr(key, 1, length(?1)) = ?1", -1, &st, nullptr) ==
        SQLITE_OK) {
        sqlite3_bind_text(st, 1, prefix.data(), int(prefix.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(st) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            keys.insert(std::string(text ? text : "", size_t(sqlite3_column_bytes(st, 0))));
        }
    }
    sqlite3_finalize(st);
    // Pending changes are laid over the stored keys: with "s/1" and "s/2" stored, "s/2" deleted
    // and "s/3" set but uncommitted, prefix "s/" gives "s/1" and "s/3". The set keeps them sorted
    // and free of duplicates.
    for (auto it = pending_.lower_bound(prefix); it != pending_.end() && it->first.rfind(prefix, 0) == 0; ++it) {
        if (it->second) keys.insert(it->first);
        else keys.erase(it->first);
    }
    return std::vector<std::string>(keys.begin(), keys.end());
}

void SqliteStore::Set(const std::string& key, const std::string& value) { pending_[key] = value; }

// The empty entry must stay in the map: it hides the stored value from reads until Commit turns it
// into a DELETE.
void SqliteStore::Delete(const std::string& key) { pending_[key] = std::nullopt; }

bool SqliteStore::TryCommit(std::string& cause, bool& full) {
    full = false;
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        cause = SqliteSalvage::ErrorText(db_);
        full = IsDiskFull(db_);
        return false;
    }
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
    if (ok) ok = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) {
        cause = SqliteSalvage::ErrorText(db_);
        full = IsDiskFull(db_);
    }
    sqlite3_finalize(put);
    sqlite3_finalize(del);
    // A failed COMMIT can leave the transaction open; every later BEGIN would fail on it.
    if (!ok && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return ok;
}

bool SqliteStore::Commit() {
    if (!readOnlyCause_.empty()) return false;
    if (pending_.empty()) return true;
    std::string cause;
    bool full = false;
    if (!TryCommit(cause, full)) {
        saving_.Failed(cause, "the changes are kept and saved once this is fixed");
        commitError_ = cause;
        if (!full) return false;  // changes stay pending for the next try
        // The saved game comes first: analytics and the log file stop writing until a commit works.
        DiskSpace::ReportFull();
        // The failed write left the log file as long as it got; its committed pages go into the
        // database and the file is cut to nothing, which is room for one more try at once.
        if (!CheckpointAndTruncate()) return false;
        if (!TryCommit(cause, full)) {
            CheckpointAndTruncate();  // what the second try wrote
            commitError_ = cause;
            return false;
        }
    }
    commitError_.clear();
    pending_.clear();
    const bool ended = saving_.Succeeded();
    DiskSpace::ReportSaved(folder_);
    // The log grew while nothing could be checkpointed; and on a disk short of room every page it
    // keeps is room the next save may need, so it is emptied after each commit until room returns.
    if (ended || DiskSpace::Short()) {
        CheckpointAndTruncate();
        DiskSpace::Measure(folder_);
    }
    return true;
}

std::string SqliteStore::FolderPathError(const std::string& dir) {
    std::error_code ec;
    const std::string absolute = std::filesystem::absolute(dir, ec).string();
    const size_t length = ec ? dir.size() : absolute.size();
    // A folder of exactly 480 bytes passes: a slash and the 23 bytes of "save.db.salvage-journal"
    // bring it to 504.
    if (length <= kMaxFolderPath) return "";
    return "the data folder's path is " + std::to_string(length) + " bytes long; the saved game's files need one of at most " +
           std::to_string(kMaxFolderPath);
}

bool SqliteStore::FolderShowsPlay(const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const char* name :
         {"spindle.lock", "spindle.log", "spindle.log.1", "analytics.db", "save.copy", "save.newest", "save.db-wal"})
        if (fs::exists(fs::path(dir) / name, ec)) return true;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename().string().rfind("save.db.damaged-", 0) == 0) return true;
    return false;
}

std::string SqliteStore::SecondCopyPath(const std::string& path) {
    // Only the last extension is replaced, so two databases in one folder that differ only there
    // would share a second copy.
    return std::filesystem::path(path).replace_extension(".copy").string();
}

std::string SqliteStore::NotePath(const std::string& path) {
    return std::filesystem::path(path).replace_extension(".newest").string();
}

bool SqliteStore::WriteSecondCopy(const std::string& bytes) {
    copyError_ = readOnlyCause_;
    if (!readOnlyCause_.empty()) return false;
    if (!DurableFile::Replace(SecondCopyPath(path_), bytes, copyError_)) {
        // The failing call's errno: what runs after it (closing, removing the temporary file) works.
        if (DiskSpace::IsFullErrno(errno)) DiskSpace::ReportFull();
        copying_.Failed(copyError_, "the store still holds the record");
        return false;
    }
    copying_.Succeeded();
    return true;
}

void SqliteStore::WriteNote(const std::string& text) {
    if (!readOnlyCause_.empty()) return;
    std::FILE* f = std::fopen(NotePath(path_).c_str(), "wb");
    if (!f) return;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

std::optional<std::string> SqliteStore::ReadNote() const {
    std::string why;
    return DurableFile::Read(NotePath(path_), why);
}

std::optional<std::string> SqliteStore::ReadSecondCopy() const {
    return DurableFile::Read(SecondCopyPath(path_), copyError_);
}

std::vector<std::string> SqliteStore::RecoveredValues(const std::string& key) const {
    std::vector<std::string> out;
    // Files are searched in the order they were set aside, and repeated values are not filtered
    // out. With nothing set aside, the result is empty.
    for (const std::string& aside : asides_)
        for (std::string& v : SqliteSalvage::FindValues(aside, key)) out.push_back(std::move(v));
    return out;
}

// Takes effect without a Commit, as the DELETE runs in its own transaction. The second copy stays,
// and a read-only store loses just its pending changes.
void SqliteStore::EraseAll() {
    pending_.clear();
    if (!readOnlyCause_.empty()) return;
    Exec("DELETE FROM kv");
}

}  // namespace engine
