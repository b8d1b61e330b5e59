// Damaged SQLite files: the integrity check at open, and the salvage of every row still readable.
#pragma once

#include <string>
#include <vector>

struct sqlite3;

namespace engine {

class SqliteSalvage {
public:
    // The cause of the last failure on `db`, with the operating system's reason when it gave one
    // ("disk I/O error (No space left on device)").
    static std::string ErrorText(sqlite3* db);
    // True when a result code means the file itself is damaged rather than busy or unwritable.
    static bool IsDamage(int code);
    // Quick: PRAGMA quick_check, the pages and their records; Full: PRAGMA integrity_check, which
    // also reads every index against its table (an index that lost a key lets a second row of it in).
    enum class Depth { Quick, Full };
    // "" when the file is sound, else what is wrong with it.
    static std::string Check(sqlite3* db, Depth depth = Depth::Quick);
    // "" when `table` is absent or was made by `createSql` (a "CREATE TABLE IF NOT EXISTS"), else
    // what differs: a damaged schema reads well but names columns no statement can use.
    static std::string CheckSchema(sqlite3* db, const std::string& table, const std::string& createSql);
    // Opens `path` read-write (creating it), checks it to `depth` and, when damaged, salvages `table`
    // (`aside`, when given, is set to where the damaged file was kept). Returns null only when the
    // file cannot be opened at all; `why` then names the cause.
    static sqlite3* OpenChecked(const std::string& path, const std::string& table, const std::string& createSql,
                                std::string& why, std::string* aside = nullptr, Depth depth = Depth::Quick);
    // Keeps the damaged file (and its -wal) unchanged and synced beside it as
    // "<path>.damaged-<UTC time>", logs what it is about to do, copies every row of `table` that a
    // scan can still read (of rows under one key, the last written) into a fresh file made by
    // `createSql` under a temporary name, puts that in
    // place of `path` and reopens `db` on it. An error names both files and the rows saved. When the
    // copy cannot be kept, nothing is deleted and `db` is left as it was (false).
    static bool Salvage(sqlite3*& db, const std::string& path, const std::string& table, const std::string& createSql,
                        const std::string& reason, std::string* aside = nullptr);
    // Every text value stored under the text key `key` in a table of two text columns, found by
    // reading the raw pages of `path` and then of its -wal (oldest first, so the last is the
    // newest the log held): what a damaged header, schema or index leaves unreachable to SQL.
    static std::vector<std::string> FindValues(const std::string& path, const std::string& key);
};

}  // namespace engine
