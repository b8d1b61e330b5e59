// The real store: SQLite at <data-dir>/save.db, table kv, write-ahead log, one transaction a commit.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "engine/store/FailureEpisode.h"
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
    // Opens the database only to read it, as it stands (no check, no salvage, nothing created):
    // every commit and second-copy write fails with `cause`, which CommitError says from the start.
    static std::unique_ptr<SqliteStore> OpenReadOnly(const std::string& path, const std::string& cause);
    ~SqliteStore() override;

    std::optional<std::string> Get(const std::string& key) const override;
    void Set(const std::string& key, const std::string& value) override;
    void Delete(const std::string& key) override;
    std::vector<std::string> KeysWithPrefix(const std::string& prefix) const override;
    bool Commit() override;
    std::string CommitError() const override { return commitError_; }
    std::string ReadError() const override { return readError_; }
    void EraseAll() override;
    bool ReadOnly() const override { return !readOnlyCause_.empty(); }
    // The second copy is "<name>.copy" beside the database ("save.copy" beside "save.db").
    bool WriteSecondCopy(const std::string& bytes) override;
    std::optional<std::string> ReadSecondCopy() const override;
    std::string SecondCopyError() const override { return copyError_; }
    // The note is "<name>.newest" beside the database ("save.newest").
    void WriteNote(const std::string& text) override;
    std::optional<std::string> ReadNote() const override;
    std::vector<std::string> RecoveredValues(const std::string& key) const override;
    bool FolderPlayedBefore() const override { return playedBefore_; }
    // Told by whoever opened the store, which looked at the folder before making anything in it.
    void SetFolderPlayedBefore(bool played) { playedBefore_ = played; }
    // Whether `dir` holds what a game leaves behind (its lock, log, analytics, second copy or damaged
    // files set aside); asked before this run makes any of them.
    static bool FolderShowsPlay(const std::string& dir);

    static std::string SecondCopyPath(const std::string& path);
    static std::string NotePath(const std::string& path);

    // SQLite opens no path of 509 bytes or more; the longest name it opens in the store's folder is
    // "save.db.salvage-journal", so the folder's absolute path may have this many.
    static constexpr size_t kMaxFolderPath = 480;
    // Why the store could not live in `dir`, naming the limit; "" when it can.
    static std::string FolderPathError(const std::string& dir);
    // Whether the last call on `db` failed because the disk is full (SQLite's own "disk is full",
    // or an I/O error whose system error is no space or no quota).
    static bool IsDiskFull(sqlite3* db);

private:
    SqliteStore(sqlite3* db, std::string path);
    bool Exec(const char* sql);
    void Prepare();
    bool TryCommit(std::string& cause, bool& full);
    // Moves the write-ahead log's pages into the database and cuts the log file to nothing; false
    // when that could not be done (a reader in the way, or no room for the database to grow).
    bool CheckpointAndTruncate();
    std::optional<std::string> Read(const std::string& key, int& rc) const;

    // Salvage swaps the connection, which a read may need to do.
    mutable sqlite3* db_;
    std::string path_;
    std::string folder_;  // where the disk's free room is measured
    std::map<std::string, std::optional<std::string>> pending_;
    std::string commitError_;
    mutable std::string readError_;
    mutable std::string copyError_;
    // Set for a store opened only to read: why nothing is written.
    std::string readOnlyCause_;
    bool playedBefore_ = false;
    // The damaged files set aside this session, for RecoveredValues.
    mutable std::vector<std::string> asides_;
    // A full disk is told once when saving starts to fail and once when it works again.
    FailureEpisode saving_{"save to " + path_};
    FailureEpisode copying_{"write the second copy " + SecondCopyPath(path_)};
};

}  // namespace engine
