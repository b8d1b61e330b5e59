// Integrity check and row salvage for the game's SQLite files.
#include "engine/store/SqliteSalvage.h"

#include <sqlite3.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <memory>
#include <vector>

#include "engine/platform/Log.h"
#include "engine/store/DurableFile.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

struct ValueFree {
    void operator()(sqlite3_value* v) const { sqlite3_value_free(v); }
};
using Row = std::vector<std::unique_ptr<sqlite3_value, ValueFree>>;

std::string UtcStamp() {
    std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

std::string Quoted(const std::string& name) { return "\"" + name + "\""; }

// Reads rows in rowid order, forwards or backwards, until the end or the first unreadable page.
// Rows already seen are skipped, so a second pass from the other end picks up what lies beyond
// a damaged page.
void ScanRows(sqlite3* db, const std::string& table, bool backwards, std::map<sqlite3_int64, Row>& rows) {
    std::string sql = "SELECT rowid, * FROM " + Quoted(table) + " NOT INDEXED ORDER BY rowid" +
                      (backwards ? " DESC" : "");
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return;
    while (sqlite3_step(st) == SQLITE_ROW) {
        sqlite3_int64 id = sqlite3_column_int64(st, 0);
        if (rows.count(id)) break;  // met the rows the other pass read
        Row row;
        for (int c = 1; c < sqlite3_column_count(st); ++c) row.emplace_back(sqlite3_value_dup(sqlite3_column_value(st, c)));
        rows.emplace(id, std::move(row));
    }
    sqlite3_finalize(st);
}

bool CopyAside(const fs::path& from, const fs::path& to, std::string& why) {
    std::error_code ec;
    fs::copy_file(from, to, fs::copy_options::none, ec);
    if (ec) why = "cannot copy " + from.string() + " to " + to.string() + ": " + ec.message();
    return !ec;
}

bool Exec(sqlite3* db, const std::string& sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK; }

// SQLite's variable-length integer at `at`; its length in `len` (0 when it runs off the end).
uint64_t Varint(const std::string& b, size_t at, size_t& len) {
    uint64_t v = 0;
    for (len = 0; len < 9 && at + len < b.size(); ++len) {
        const auto c = uint8_t(b[at + len]);
        if (len == 8) {
            v = (v << 8) | c;
            return ++len, v;
        }
        v = (v << 7) | (c & 0x7f);
        if (!(c & 0x80)) return ++len, v;
    }
    len = 0;
    return 0;
}

// The value of a record (text key, text value) whose key's bytes start at `k`, when the bytes
// before them are that record's header: its size, the key's text type, the value's text type.
std::optional<std::string> ValueAfterKey(const std::string& b, size_t k, size_t keyLen) {
    for (size_t headerLen = 3; headerLen <= 5 && headerLen <= k; ++headerLen) {
        const size_t h = k - headerLen;
        size_t n = 0;
        if (Varint(b, h, n) != headerLen || n != 1) continue;
        size_t n1 = 0, n2 = 0;
        if (Varint(b, h + 1, n1) != 2 * keyLen + 13 || n1 == 0) continue;
        const uint64_t valueType = Varint(b, h + 1 + n1, n2);
        if (n2 == 0 || h + 1 + n1 + n2 != k || valueType < 13 || valueType % 2 == 0) continue;
        const uint64_t length = (valueType - 13) / 2;
        if (k + keyLen + length > b.size()) continue;
        return b.substr(k + keyLen, size_t(length));
    }
    return std::nullopt;
}

}  // namespace

std::string SqliteSalvage::ErrorText(sqlite3* db) {
    if (!db) return "out of memory";
    std::string text = sqlite3_errmsg(db);
    if (int sys = sqlite3_system_errno(db); sys != 0) text += std::string(" (") + std::strerror(sys) + ")";
    return text;
}

bool SqliteSalvage::IsDamage(int code) {
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB || code == SQLITE_IOERR_SHORT_READ ||
           (code & 0xff) == SQLITE_CORRUPT;
}

std::string SqliteSalvage::Check(sqlite3* db, Depth depth) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, depth == Depth::Full ? "PRAGMA integrity_check" : "PRAGMA quick_check", -1, &st,
                                nullptr);
    if (rc != SQLITE_OK) {
        std::string why = IsDamage(sqlite3_extended_errcode(db)) ? ErrorText(db) : "";
        sqlite3_finalize(st);
        return why;
    }
    std::string findings;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        std::string line = text ? text : "";
        if (line == "ok") continue;
        if (!findings.empty()) findings += "; ";
        findings += line;
    }
    if (rc != SQLITE_DONE && IsDamage(sqlite3_extended_errcode(db)) && findings.empty()) findings = ErrorText(db);
    sqlite3_finalize(st);
    return findings;
}

std::string SqliteSalvage::CheckSchema(sqlite3* db, const std::string& table, const std::string& createSql) {
    std::string expected = createSql;
    const std::string ifNot = "IF NOT EXISTS ";
    if (const size_t at = expected.find(ifNot); at != std::string::npos) expected.erase(at, ifNot.size());
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?1", -1, &st, nullptr) !=
        SQLITE_OK)
        return IsDamage(sqlite3_extended_errcode(db)) ? ErrorText(db) : "";
    sqlite3_bind_text(st, 1, table.data(), int(table.size()), SQLITE_TRANSIENT);
    std::string found;
    const bool present = sqlite3_step(st) == SQLITE_ROW;
    if (present) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        found = text ? text : "";
    }
    sqlite3_finalize(st);
    if (!present || found == expected) return "";
    return "the schema of table " + table + " reads \"" + found + "\"";
}

std::vector<std::string> SqliteSalvage::FindValues(const std::string& path, const std::string& key) {
    std::vector<std::string> out;
    if (key.empty()) return out;
    for (const std::string& file : {path, path + "-wal"}) {
        std::string why;
        const std::optional<std::string> bytes = DurableFile::Read(file, why);
        if (!bytes) continue;
        for (size_t k = bytes->find(key); k != std::string::npos; k = bytes->find(key, k + 1))
            if (auto value = ValueAfterKey(*bytes, k, key.size())) out.push_back(std::move(*value));
    }
    return out;
}

sqlite3* SqliteSalvage::OpenChecked(const std::string& path, const std::string& table, const std::string& createSql,
                                    std::string& why, std::string* aside, Depth depth) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        why = ErrorText(db);
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 2000);
    std::string damage = Check(db, depth);
    if (damage.empty()) damage = CheckSchema(db, table, createSql);
    if (!damage.empty()) Salvage(db, path, table, createSql, damage, aside);
    return db;
}

bool SqliteSalvage::Salvage(sqlite3*& db, const std::string& path, const std::string& table,
                            const std::string& createSql, const std::string& reason, std::string* asideOut) {
    std::string aside = path + ".damaged-" + UtcStamp();
    std::error_code ec;
    for (int n = 2; fs::exists(aside, ec); ++n) aside = path + ".damaged-" + UtcStamp() + "-" + std::to_string(n);
    // The copies are made before anything else touches the file: closing would checkpoint the log.
    // They are on the disk before the file is replaced, so that no crash loses both.
    std::string why;
    const bool hasWal = fs::exists(path + "-wal", ec);
    if (!CopyAside(path, aside, why) || (hasWal && !CopyAside(path + "-wal", aside + "-wal", why)) ||
        !DurableFile::Sync(aside, why) || (hasWal && !DurableFile::Sync(aside + "-wal", why))) {
        Log::Error(path + " is damaged (" + reason + ") and cannot be kept aside (" + why +
                   "); it is used as it is");
        return false;
    }
    if (asideOut) *asideOut = aside;
    std::map<sqlite3_int64, Row> rows;
    ScanRows(db, table, false, rows);
    ScanRows(db, table, true, rows);
    sqlite3_close(db);
    db = nullptr;
    const std::string kept = "the damaged file is kept unchanged as " + aside + (hasWal ? " (with its -wal)" : "");
    Log::Error(path + " is damaged (" + reason + "): " + kept + "; its " + std::to_string(rows.size()) +
               " readable rows go into a fresh " + path);

    // The fresh file is made whole under another name and only then put in place: a crash before
    // the rename leaves the damaged file, and the next start salvages again.
    const std::string fresh = path + ".salvage";
    for (const char* suffix : {"", "-journal"}) fs::remove(fresh + suffix, ec);
    sqlite3* out = nullptr;
    size_t saved = 0;
    bool made = sqlite3_open_v2(fresh.c_str(), &out, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
    if (made) {
        made = Exec(out, "PRAGMA synchronous=FULL") && Exec(out, createSql) && Exec(out, "BEGIN");
        sqlite3_stmt* st = nullptr;
        if (made && !rows.empty()) {
            // In rowid order, so that of two rows under one key (let in by a damaged index) the
            // later write is the one kept.
            std::string sql = "INSERT OR REPLACE INTO " + Quoted(table) + " VALUES(";
            for (size_t i = 0; i < rows.begin()->second.size(); ++i) sql += i ? ",?" : "?";
            sql += ")";
            sqlite3_prepare_v2(out, sql.c_str(), -1, &st, nullptr);
        }
        for (auto& [id, row] : rows) {
            if (!st) break;
            sqlite3_reset(st);
            for (size_t i = 0; i < row.size(); ++i) sqlite3_bind_value(st, int(i) + 1, row[i].get());
            // A row that breaks the schema's rules (a NULL where none may be) is dropped.
            sqlite3_step(st);
        }
        sqlite3_finalize(st);
        st = nullptr;
        const std::string count = "SELECT count(*) FROM " + Quoted(table);
        if (made && sqlite3_prepare_v2(out, count.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            saved = size_t(sqlite3_column_int64(st, 0));
        sqlite3_finalize(st);
        made = made && Exec(out, "COMMIT");
    }
    if (!made) why = ErrorText(out);
    sqlite3_close(out);
    // The old log goes first: left beside the fresh file, its frames would be read into it.
    if (made) {
        for (const char* suffix : {"-wal", "-shm", "-journal"}) fs::remove(path + suffix, ec);
        fs::rename(fresh, path, ec);
        if (ec) {
            made = false;
            why = ec.message();
        } else {
            DurableFile::Sync(path, why);
        }
    }
    if (!made) {
        fs::remove(fresh, ec);
        Log::Error(path + " is damaged (" + reason + "): " + kept + ", but a fresh file cannot be made: " + why);
    } else {
        Log::Error(path + " is damaged (" + reason + "): " + kept + "; " + std::to_string(saved) +
                   " of its rows were saved into a fresh " + path);
    }
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        Log::Error("cannot reopen " + path + ": " + ErrorText(db));
        return false;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 2000);
    return made;
}

}  // namespace engine
