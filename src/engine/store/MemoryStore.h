// The store for unit tests: the same rules as the real one, kept in memory.
#pragma once

#include <map>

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
    int commits_ = 0;
    std::string failure_;
    std::string readFailure_;
};

}  // namespace engine
