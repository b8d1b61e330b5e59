// The store for unit tests: the same rules as the real one, kept in memory.
#pragma once

#include <map>
#include <optional>
#include <vector>

#include "engine/store/KeyValueStore.h"

namespace engine {

class MemoryStore : public KeyValueStore {
public:
    std::optional<std::string> Get(const std::string& key) const override;
    void Set(const std::string& key, const std::string& value) override;
    void Delete(const std::string& key) override;
    std::vector<std::string> KeysWithPrefix(const std::string& prefix) const override;
    bool Commit() override;
    std::string CommitError() const override { return failure_; }
    std::string ReadError() const override { return readFailure_; }
    void EraseAll() override;
    bool WriteSecondCopy(const std::string& bytes) override;
    std::optional<std::string> ReadSecondCopy() const override { return copy_; }
    std::string SecondCopyError() const override { return failure_; }
    void WriteNote(const std::string& text) override { note_ = text; }
    std::optional<std::string> ReadNote() const override { return note_; }
    std::optional<std::string>& Note() { return note_; }
    std::vector<std::string> RecoveredValues(const std::string& key) const override;
    bool FolderPlayedBefore() const override { return playedBefore_; }
    // As if the folder held a log or a lock of an earlier game.
    void SetFolderPlayedBefore(bool played) { playedBefore_ = played; }

    // What the second copy holds now; tests damage or remove it through this.
    std::optional<std::string>& SecondCopy() { return copy_; }
    // The values RecoveredValues finds, as a damaged file's pages would give them.
    std::map<std::string, std::vector<std::string>>& Recoverable() { return recoverable_; }

    // What a restart would read: only committed values.
    const std::map<std::string, std::string>& Committed() const { return committed_; }
    int CommitCount() const { return commits_; }
    // Makes every commit fail with this cause, as a full disk would; "" makes them work again.
    void FailCommits(std::string cause) { failure_ = std::move(cause); }
    // Makes every read of a stored value fail with this cause, as an unreadable disk would.
    void FailReads(std::string cause) { readFailure_ = std::move(cause); }

private:
    std::map<std::string, std::string> committed_;
    std::map<std::string, std::optional<std::string>> pending_;
    std::optional<std::string> copy_;
    std::optional<std::string> note_;
    std::map<std::string, std::vector<std::string>> recoverable_;
    int commits_ = 0;
    bool playedBefore_ = false;
    std::string failure_;
    std::string readFailure_;
};

}  // namespace engine
