// The analytics client that works offline: every event becomes a row of analytics_events in SQLite.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/services/AnalyticsService.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class LocalAnalytics : public AnalyticsService {
public:
    struct Row {
        long long seq = 0;
        std::string at, kind, name, detail;
    };

    // Opens (creating) the database, usually <data-dir>/analytics.db; null after logging why not.
    static std::unique_ptr<LocalAnalytics> Open(const std::string& path);
    ~LocalAnalytics() override;

    void Initialize() override;
    bool IsInitialized() const override { return initialized_; }
    // Desktops have no operating-system prompt: the answer is "authorised" at once.
    void RequestTrackingAuthorization(AnalyticsTrackingListener* listener) override;
    void AddProgressionEvent(ProgressionStatus status, const std::string& progression) override;
    void AddDesignEvent(const std::string& eventId) override;
    void AddDesignEvent(const std::string& eventId, float eventValue) override;
    void AddAdEvent(AdAction action, AdType adType, const std::string& adSdkName,
                    const std::string& adPlacement) override;

    // Writes the events added since the last call in one transaction (the game calls it once a
    // frame); false if they could not be stored (they are logged as lost). While the disk is short
    // of room (`DiskSpace`) they are dropped and counted instead, and the log says so when that
    // starts and when it ends, with the count.
    bool Flush();
    // Events added but not yet written by Flush.
    size_t UnwrittenCount() const { return unwritten_.size(); }
    // Every stored row in order (tests, tools); what is still unwritten is written first.
    std::vector<Row> ReadAll();
    // Events sent before Initialize wait here; the service writes them once it is started.
    size_t PendingCount() const { return pending_.size(); }

private:
    LocalAnalytics(sqlite3* db, std::string folder) : db_(db), folder_(std::move(folder)) {}
    void Add(const std::string& kind, const std::string& name, const std::string& detail);
    bool Insert(const Row& row);
    // Drops what is unwritten; at the start of a run of drops, hands back its write-ahead log.
    void GiveWay();

    sqlite3* db_;
    std::string folder_;  // where the disk's free room is measured
    bool dropping_ = false;
    size_t dropped_ = 0;
    sqlite3_stmt* insert_ = nullptr;
    bool initialized_ = false;
    std::vector<Row> pending_;
    std::vector<Row> unwritten_;  // added since the last Flush
};

}  // namespace engine
