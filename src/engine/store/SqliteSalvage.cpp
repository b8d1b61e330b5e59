// Integrity check and row salvage for the game's SQLite files.
#include "engine/store/SqliteSalvage.h"

#include <sqlite3.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "engine/platform/Log.h"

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

std::string SqliteSalvage::Check(sqlite3* db) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr);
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

sqlite3* SqliteSalvage::OpenChecked(const std::string& path, const std::string& table, const std::string& createSql,
                                    std::string& why) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        why = ErrorText(db);
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 2000);
    if (std::string damage = Check(db); !damage.empty()) Salvage(db, path, table, createSql, damage);
    return db;
}

bool SqliteSalvage::Salvage(sqlite3*& db, const std::string& path, const std::string& table,
                            const std::string& createSql, const std::string& reason) {
    std::string aside = path + ".damaged-" + UtcStamp();
    std::error_code ec;
    for (int n = 2; fs::exists(aside, ec); ++n) aside = path + ".damaged-" + UtcStamp() + "-" + std::to_string(n);
    // The copies are made before anything else touches the file: closing would checkpoint the log.
    std::string why;
    const bool hasWal = fs::exists(path + "-wal", ec);
    if (!CopyAside(path, aside, why) || (hasWal && !CopyAside(path + "-wal", aside + "-wal", why))) {
        Log::Error(path + " is damaged (" + reason + ") and cannot be kept aside (" + why +
                   "); it is used as it is");
        return false;
    }
    std::map<sqlite3_int64, Row> rows;
    ScanRows(db, table, false, rows);
    ScanRows(db, table, true, rows);
    sqlite3_close(db);
    db = nullptr;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(path + suffix, ec);

    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        Log::Error(path + " is damaged (" + reason + "): kept as " + aside + ", but a fresh file cannot be made: " +
                   ErrorText(db));
        return false;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 2000);
    size_t saved = 0;
    if (Exec(db, createSql) && Exec(db, "BEGIN")) {
        sqlite3_stmt* st = nullptr;
        if (!rows.empty()) {
            std::string sql = "INSERT OR IGNORE INTO " + Quoted(table) + " VALUES(";
            for (size_t i = 0; i < rows.begin()->second.size(); ++i) sql += i ? ",?" : "?";
            sql += ")";
            sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
        }
        for (auto& [id, row] : rows) {
            if (!st) break;
            sqlite3_reset(st);
            for (size_t i = 0; i < row.size(); ++i) sqlite3_bind_value(st, int(i) + 1, row[i].get());
            // A row that breaks the schema's rules (a NULL where none may be) is the one thing dropped.
            if (sqlite3_step(st) == SQLITE_DONE && sqlite3_changes(db) > 0) ++saved;
        }
        sqlite3_finalize(st);
        if (!Exec(db, "COMMIT")) saved = 0;
    }
    Log::Error(path + " is damaged (" + reason + "): the damaged file is kept unchanged as " + aside +
               (hasWal ? " (with its -wal)" : "") + "; " + std::to_string(saved) + " of its rows were saved into a fresh " +
               path);
    return true;
}

}  // namespace engine
