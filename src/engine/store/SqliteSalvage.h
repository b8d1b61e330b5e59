// Damaged SQLite files: the integrity check at open, and the salvage of every row still readable.
#pragma once

#include <string>

struct sqlite3;

namespace engine {

class SqliteSalvage {
public:
    // The cause of the last failure on `db`, with the operating system's reason when it gave one
    // ("disk I/O error (No space left on device)").
    static std::string ErrorText(sqlite3* db);
    // True when a result code means the file itself is damaged rather than busy or unwritable.
    static bool IsDamage(int code);
    // Runs PRAGMA quick_check; "" when the file is sound, else what is wrong with it.
    static std::string Check(sqlite3* db);
    // Opens `path` read-write (creating it), checks it and, when damaged, salvages `table`.
    // Returns null only when the file cannot be opened at all; `why` then names the cause.
    static sqlite3* OpenChecked(const std::string& path, const std::string& table, const std::string& createSql,
                                std::string& why);
    // Keeps the damaged file (and its -wal) unchanged beside it as "<path>.damaged-<UTC time>",
    // copies every row of `table` that a scan can still read into a fresh file made by
    // `createSql`, and reopens `db` on it. An error names both files and the rows saved. When the
    // copy cannot be kept, nothing is deleted and `db` is left as it was (false).
    static bool Salvage(sqlite3*& db, const std::string& path, const std::string& table, const std::string& createSql,
                        const std::string& reason);
};

}  // namespace engine
