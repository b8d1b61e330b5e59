// Analytics rows in SQLite: one row per event, stamped with the UTC time it was sent.
#include "engine/services/LocalAnalytics.h"

#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <filesystem>

#include "engine/platform/DiskSpace.h"
#include "engine/platform/Log.h"
#include "engine/store/SqliteSalvage.h"
#include "engine/store/SqliteStore.h"

namespace engine {

namespace {

// Queues analytics events in memory and writes them to an SQLite table in batches. Add stamps an
// event at once and puts it in pending_ before Initialize or in unwritten_ after it, and
// Initialize moves the first queue into the second. Flush stores unwritten_ in one transaction, or
// has GiveWay drop it when the disk is short of room. ReadAll and the destructor flush first, so
// started events don't stay behind in memory.
std::string UtcNow() {
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    // The remainder is the part within the current second: 1700000000123 ms gives 123, printed as
    // .123.
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[64];
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 print as 2024-01. The zero-padded
    // fields make text order match time order.
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec, int(ms));
    return buf;
}

}  // namespace

std::unique_ptr<LocalAnalytics> LocalAnalytics::Open(const std::string& path) {
    const char* schema =
        "CREATE TABLE IF NOT EXISTS analytics_events(seq INTEGER PRIMARY KEY AUTOINCREMENT, at TEXT, kind TEXT, "
        "name TEXT, detail TEXT)";
    // A damaged file costs at most the events on its damaged pages, never the game.
    std::string why;
    sqlite3* db = SqliteSalvage::OpenChecked(path, "analytics_events", schema, why);
    if (!db) {
        Log::Error("analytics: cannot open " + path + ": " + why);
        return nullptr;
    }
    // Events are worth a frame's write, not a sync each: write-ahead log, synced at checkpoints. A
    // power cut may lose the last events, never the file.
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    char* err = nullptr;
    if (sqlite3_exec(db, schema, nullptr, nullptr, &err) != SQLITE_OK) {
        Log::Error("analytics: cannot prepare " + path + ": " + (err ? err : "?"));
        sqlite3_free(err);
        // No object owns the connection yet, so it is closed by hand here.
        sqlite3_close(db);
        return nullptr;
    }
    // A bare file name has no parent folder; "." then stands for the working directory.
    std::string folder = std::filesystem::path(path).parent_path().string();
    // From here the object owns db, and an early return closes it through the destructor.
    std::unique_ptr<LocalAnalytics> out(new LocalAnalytics(db, folder.empty() ? "." : folder));
    // Values are always bound, never spliced into the statement text.
    if (sqlite3_prepare_v2(db, "INSERT INTO analytics_events(at, kind, name, detail) VALUES(?, ?, ?, ?)", -1,
                           &out->insert_, nullptr) != SQLITE_OK) {
        Log::Error(std::string("analytics: ") + sqlite3_errmsg(db));
        return nullptr;
    }
    return out;
}

LocalAnalytics::~LocalAnalytics() {
    Flush();
    if (dropping_)
        Log::Warning("analytics: " + std::to_string(dropped_) + " events dropped while the disk was short of room");
    if (!pending_.empty())
        Log::Warning("analytics: " + std::to_string(pending_.size()) + " events dropped: the service was never started");
    // The statement goes before the connection: sqlite3_close refuses to close while a prepared
    // statement is left.
    if (insert_) sqlite3_finalize(insert_);
    sqlite3_close(db_);
}

void LocalAnalytics::Initialize() {
    if (initialized_) return;
    initialized_ = true;
    Log::Info("analytics: started");
    // unwritten_ is still empty here, because Add fills it only after the start, so early events
    // keep their order and their original times.
    unwritten_.insert(unwritten_.end(), pending_.begin(), pending_.end());
    pending_.clear();
}

void LocalAnalytics::RequestTrackingAuthorization(AnalyticsTrackingListener* listener) {
    // The answer arrives inside this call, before it returns; a null listener is skipped.
    if (listener) listener->OnTrackingAuthorized();
}

void LocalAnalytics::AddProgressionEvent(ProgressionStatus status, const std::string& progression) {
    Add("progression", progression, ToString(status));
}

void LocalAnalytics::AddDesignEvent(const std::string& eventId) { Add("design", eventId, ""); }

void LocalAnalytics::AddDesignEvent(const std::string& eventId, float eventValue) {
    Add("design", eventId, FormatValue(eventValue));
}

void LocalAnalytics::AddAdEvent(AdAction action, AdType adType, const std::string& adSdkName,
                                const std::string& adPlacement) {
    Add("ad", ToString(action), ToString(adType) + " " + adSdkName + " " + adPlacement);
}

void LocalAnalytics::Add(const std::string& kind, const std::string& name, const std::string& detail) {
    // The 0 is only a placeholder: Insert doesn't bind seq, and the table numbers the row.
    Row row{0, UtcNow(), kind, name, detail};
    if (!initialized_) {
        pending_.push_back(std::move(row));
        return;
    }
    unwritten_.push_back(std::move(row));
}

bool LocalAnalytics::Flush() {
    // With nothing queued the disk isn't measured, so a run of drops ends only at a flush that has
    // rows to store.
    if (unwritten_.empty()) return true;
    DiskSpace::Measure(folder_);
    if (DiskSpace::Short()) {
        GiveWay();
        return false;
    }
    if (dropping_) {
        Log::Info("analytics: storing events again; " + std::to_string(dropped_) +
                  " were dropped while the disk was short of room");
        dropping_ = false;
        dropped_ = 0;
    }
    bool ok = sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    // After the first failure ok stays false and the rest is skipped, COMMIT included. If the
    // second of three rows fails, the third isn't tried and ROLLBACK takes back the first.
    for (const Row& row : unwritten_) ok = ok && Insert(row);
    ok = ok && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) {
        // Both are read before ROLLBACK, which would replace the connection's last error.
        const bool full = SqliteStore::IsDiskFull(db_);
        const std::string why = sqlite3_errmsg(db_);
        // The transaction must end before GiveWay, since a checkpoint can't run inside this
        // connection's own write transaction.
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        if (full) {
            DiskSpace::ReportFull();
            GiveWay();
            return false;
        }
        Log::Warning("analytics: " + std::to_string(unwritten_.size()) + " events not stored: " + why);
    }
    // Cleared on failure too: rows are not retried, so the queue can't grow from one failing flush
    // to the next.
    unwritten_.clear();
    return ok;
}

void LocalAnalytics::GiveWay() {
    if (!dropping_) {
        dropping_ = true;
        Log::Warning("analytics: the disk is short of room; events are dropped until there is room again");
        // What the write-ahead log holds goes into the file and the log is cut to nothing: its
        // pages are the room the saved game needs.
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    }
    // Adds up over the whole run: flushes dropping 3 and then 5 events report 8.
    dropped_ += unwritten_.size();
    unwritten_.clear();
}

bool LocalAnalytics::Insert(const Row& row) {
    // A statement that has been stepped must be reset before it takes new values; on the first use
    // this does nothing.
    sqlite3_reset(insert_);
    // SQLITE_TRANSIENT makes SQLite copy the text, so the statement holds no pointer into a row
    // that Flush later clears.
    sqlite3_bind_text(insert_, 1, row.at.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert_, 2, row.kind.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert_, 3, row.name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert_, 4, row.detail.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(insert_) != SQLITE_DONE) {
        // A failing analytics write must never reach the game; the events are lost and said so.
        return false;
    }
    return true;
}

std::vector<LocalAnalytics::Row> LocalAnalytics::ReadAll() {
    // Events still waiting for Initialize are not written by this and so are missing from the
    // result.
    Flush();
    std::vector<Row> out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT seq, at, kind, name, detail FROM analytics_events ORDER BY seq", -1, &st,
                           nullptr) != SQLITE_OK)
        return out;
    auto text = [st](int col) {
        // The pointer lasts only until the next step, hence the copy; a NULL column becomes an
        // empty string.
        const unsigned char* t = sqlite3_column_text(st, col);
        return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
    };
    while (sqlite3_step(st) == SQLITE_ROW)
        out.push_back(Row{sqlite3_column_int64(st, 0), text(1), text(2), text(3), text(4)});
    sqlite3_finalize(st);
    return out;
}

}  // namespace engine
