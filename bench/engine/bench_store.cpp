// What the integrity check at open costs: quick_check and the full integrity_check on a real
// level-20 save.db and on analytics.db after many levels, each on a fresh connection as an open
// would make it. The files come from $SPINDLE_BENCH_DATA_DIR (a folder played as long as you like),
// or else from a 20-level headless autoplay of the built game, whose analytics rows are repeated to
// stand for 1,000 and 10,000 levels.
#include <benchmark/benchmark.h>

#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/store/SqliteSalvage.h"
#include "support/SourceDir.h"

using engine::SqliteSalvage;
namespace fs = std::filesystem;

namespace {

// The folders this run made, removed when it ends.
struct Made {
    // Holds just the folders TheFiles creates; a folder named by the environment variable is not
    // put here, so played data is never deleted.
    std::vector<fs::path> dirs;
    // Runs at normal program exit, after the last benchmark. The error_code overload is used
    // because an exception leaving a destructor would end the program.
    ~Made() {
        std::error_code ec;
        for (const fs::path& d : dirs) fs::remove_all(d, ec);
    }
} g_made;

// Runs one query on a connection of its own and returns the first column of the first row, or -1
// when the statement does not prepare or gives no row. Without SQLITE_OPEN_CREATE a wrong path is
// not turned into a new empty database. The statement is finalized first because sqlite3_close
// refuses a connection that still has one.
int64_t Scalar(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* st = nullptr;
    int64_t v = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        v = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return v;
}

// analytics.db copied and its rows repeated until it holds `rows` (events are about one a level).
std::string GrownAnalytics(const fs::path& from, const fs::path& to, int64_t rows) {
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    sqlite3* db = nullptr;
    sqlite3_open_v2(to.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // A rollback journal instead of a write-ahead log, so the added rows go into the copied file
    // itself and not into a -wal file beside it.
    sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    // One run can add no more rows than the table already holds, so the table at most doubles, and
    // LIMIT trims the last run to the shortfall. From 300 rows to 1,000: 300, 600, then 400 more.
    // SQLite reads a negative LIMIT as no limit, hence the max(0, ...).
    const std::string grow = "INSERT INTO analytics_events(at, kind, name, detail) SELECT at, kind, name, detail "
                             "FROM analytics_events LIMIT max(0, " + std::to_string(rows) +
                             " - (SELECT count(*) FROM analytics_events))";
    // Doubling takes a single row past 10,000 in 14 runs, so 40 is ample. The cap ends the loop
    // for an empty table, which never grows, and for a failing count, whose -1 stays below `rows`.
    for (int i = 0; i < 40 && Scalar(to, "SELECT count(*) FROM analytics_events") < rows; ++i)
        sqlite3_exec(db, grow.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return to.string();
}

// Paths are fit to use only while `error` is empty; the two grown ones are filled in last, once
// both source files are known to exist.
struct Files {
    std::string save, analytics, analytics1k, analytics10k;
    std::string error;
};

// The static is filled once, on the first call, and later calls return the same object. Benchmarks
// call this before their timed loop, so neither the autoplay nor the copying is measured.
const Files& TheFiles() {
    static Files f = [] {
        Files out;
        fs::path dir;
        if (const char* given = std::getenv("SPINDLE_BENCH_DATA_DIR"); given && *given) {
            dir = given;
        } else {
            // The process id keeps runs at the same time apart; remove_all clears what an earlier
            // process with the same id may have left.
            dir = fs::temp_directory_path() / ("bench-store-" + std::to_string(::getpid()));
            fs::remove_all(dir);
            // Noted before the game is started, so the folder is removed even when the autoplay
            // fails.
            g_made.dirs.push_back(dir);
            const std::string cmd = std::string("'") + SPINDLE_BINARY + "' --assets '" + testsupport::AssetRoot() +
                                    "' --headless --autoplay 20 --seed 4242 --data-dir '" + dir.string() +
                                    "' >/dev/null 2>&1";
            if (std::system(cmd.c_str()) != 0) out.error = "the 20-level autoplay failed: " + cmd;
        }
        out.save = (dir / "save.db").string();
        out.analytics = (dir / "analytics.db").string();
        if (!fs::exists(out.save) || !fs::exists(out.analytics)) {
            // A failed autoplay often explains the absent files, so its message is kept over this
            // one.
            if (out.error.empty()) out.error = "no save.db and analytics.db in " + dir.string();
            return out;
        }
        // The grown copies get a folder of their own, so nothing is added to a folder the user
        // supplied.
        const fs::path work = fs::temp_directory_path() / ("bench-store-grown-" + std::to_string(::getpid()));
        fs::create_directories(work);
        g_made.dirs.push_back(work);
        out.analytics1k = GrownAnalytics(out.analytics, work / "analytics-1k.db", 1000);
        out.analytics10k = GrownAnalytics(out.analytics, work / "analytics-10k.db", 10000);
        return out;
    }();
    return f;
}

enum class Which { Save, Analytics, Analytics1k, Analytics10k };

// `reopen`: each check on a fresh connection, as at open; else on one connection whose page cache
// is dropped before each check, which leaves the check's own cost.
void BM_Check(benchmark::State& state, Which which, SqliteSalvage::Depth depth, bool reopen) {
    // Fetched before the loop; with an error set, the paths may be empty and nothing is opened.
    const Files& f = TheFiles();
    if (!f.error.empty()) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    const std::string& path = which == Which::Save          ? f.save
                              : which == Which::Analytics   ? f.analytics
                              : which == Which::Analytics1k ? f.analytics1k
                                                            : f.analytics10k;
    std::string findings;
    sqlite3* kept = nullptr;
    // Opened outside the timed loop, so the open and the close are left out of the figure. In
    // `reopen` mode `kept` stays null, and sqlite3_close(nullptr) below does nothing.
    if (!reopen) sqlite3_open_v2(path.c_str(), &kept, SQLITE_OPEN_READWRITE, nullptr);
    for (auto _ : state) {
        if (reopen) {
            sqlite3* db = nullptr;
            sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
            findings = SqliteSalvage::Check(db, depth);
            sqlite3_close(db);
        } else {
            sqlite3_db_release_memory(kept);
            findings = SqliteSalvage::Check(kept, depth);
        }
    }
    sqlite3_close(kept);
    // An empty text counts as a sound file. A time taken on a damaged one is reported as an error
    // instead, since it would not compare with the others.
    if (!findings.empty()) state.SkipWithError(("the file is damaged: " + findings).c_str());
    // Read after the timing on separate connections, to set the time against the file's size; -1
    // here means the query failed.
    state.counters["pages"] = double(Scalar(path, "PRAGMA page_count"));
    state.counters["rows"] = double(Scalar(path, which == Which::Save ? "SELECT count(*) FROM kv"
                                                                      : "SELECT count(*) FROM analytics_events"));
}

// An open without any check, for scale.
void BM_OpenAlone(benchmark::State& state) {
    const Files& f = TheFiles();
    if (!f.error.empty()) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(f.save.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        // sqlite3_open_v2 puts off reading the file until the first statement, so this small query
        // makes the open do its real work.
        benchmark::DoNotOptimize(sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr));
        sqlite3_close(db);
    }
}

using D = SqliteSalvage::Depth;
BENCHMARK(BM_OpenAlone)->Unit(benchmark::kMicrosecond);
// In the names, "open" passes reopen = true and "check" false; "quick" and "integrity" choose the
// depth. The open figures compare with BM_OpenAlone, which also opens save.db.
BENCHMARK_CAPTURE(BM_Check, save_open_quick, Which::Save, D::Quick, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Check, save_open_integrity, Which::Save, D::Full, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Check, save_check_quick, Which::Save, D::Quick, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Check, save_check_integrity, Which::Save, D::Full, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Check, analytics_open_quick, Which::Analytics, D::Quick, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Check, analytics_open_integrity, Which::Analytics, D::Full, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Check, analytics_check_quick, Which::Analytics, D::Quick, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Check, analytics_check_integrity, Which::Analytics, D::Full, false)->Unit(benchmark::kMicrosecond);
// The same four cases on the grown copies, to show how the cost rises with the row count.
BENCHMARK_CAPTURE(BM_Check, analytics_1k_open_quick, Which::Analytics1k, D::Quick, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Check, analytics_1k_open_integrity, Which::Analytics1k, D::Full, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Check, analytics_1k_check_quick, Which::Analytics1k, D::Quick, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Check, analytics_1k_check_integrity, Which::Analytics1k, D::Full, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Check, analytics_10k_open_quick, Which::Analytics10k, D::Quick, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Check, analytics_10k_open_integrity, Which::Analytics10k, D::Full, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Check, analytics_10k_check_quick, Which::Analytics10k, D::Quick, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Check, analytics_10k_check_integrity, Which::Analytics10k, D::Full, false)->Unit(benchmark::kMicrosecond);

}  // namespace
