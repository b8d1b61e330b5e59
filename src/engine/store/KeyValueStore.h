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
    // Opened only to read (another game owns the folder, or it cannot be written): every commit
    // fails, so there is no point in trying one.
    virtual bool ReadOnly() const { return false; }
    // Removes every key, durably.
    virtual void EraseAll() = 0;

    // A second copy of what must not be lost, in a file of its own beside the store so that no one
    // damage reaches both. Written whole and durably (false, with SecondCopyError set, on failure);
    // read back as written, or nullopt when there is none or it cannot be read (SecondCopyError
    // then says why). A store with no file of its own keeps none.
    virtual bool WriteSecondCopy(const std::string& bytes) {
        (void)bytes;
        return false;
    }
    virtual std::optional<std::string> ReadSecondCopy() const { return std::nullopt; }
    virtual std::string SecondCopyError() const { return {}; }
    // A line kept in a third file beside the two copies, written without syncing after both of them
    // are durable, so that it never claims more than they hold: the game notes there the newest
    // generation it saved, which tells when both copies were put back to older files. Nothing is
    // reported: a note that is lost or torn only says less.
    virtual void WriteNote(const std::string& text) { (void)text; }
    virtual std::optional<std::string> ReadNote() const { return std::nullopt; }
    // The values of `key` found in the raw pages of the damaged files this store set aside since it
    // was opened, oldest first: a last resort when neither the store nor the second copy reads.
    virtual std::vector<std::string> RecoveredValues(const std::string& key) const {
        (void)key;
        return {};
    }
    // The folder this store lives in showed, before this run touched it, that a game was played
    // there (its log, analytics, lock or damaged files set aside): a missing record there is lost
    // progress, not a first run.
    virtual bool FolderPlayedBefore() const { return false; }
};

}  // namespace engine
