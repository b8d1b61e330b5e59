// A persistent key-value store of text: set values, then commit them durably in one step.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine {

class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;
    virtual std::optional<std::string> Get(const std::string& key) const = 0;
    bool Has(const std::string& key) const { return Get(key).has_value(); }
    std::string GetString(const std::string& key, const std::string& fallback = "") const {
        auto v = Get(key);
        return v ? *v : fallback;
    }
    // Visible to Get at once; durable only after Commit.
    virtual void Set(const std::string& key, const std::string& value) = 0;
    virtual void Delete(const std::string& key) = 0;
    // Every key that starts with `prefix`, pending changes included, in byte order.
    virtual std::vector<std::string> KeysWithPrefix(const std::string& prefix) const = 0;
    // Writes every change since the last commit as one transaction; false on failure (logged).
    virtual bool Commit() = 0;
    // Why the last commit failed; empty when it succeeded (or none has been tried).
    virtual std::string CommitError() const { return {}; }
    // Why the last Get failed to read, so that its nullopt is not taken for "absent"; empty after
    // a read that worked.
    virtual std::string ReadError() const { return {}; }
    // Removes every key, durably.
    virtual void EraseAll() = 0;
};

}  // namespace engine
