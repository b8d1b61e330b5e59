// A store that tells its platform after each durable change, for platforms whose files live in
// memory until written back (the browser's IndexedDB copy of the data folder).
#pragma once

#include <functional>
#include <memory>

#include "engine/store/KeyValueStore.h"

namespace engine {

class PersistingStore : public KeyValueStore {
public:
    // The cause a failing write-back is told by (the platform's own reason goes to the log).
    static constexpr const char* kNotKept = "the browser does not keep this site's data";

    // `failing` says whether the platform's copy is out of date because writing it back fails.
    PersistingStore(std::unique_ptr<KeyValueStore> inner, std::function<void()> persist,
                    std::function<bool()> failing = {})
        : inner_(std::move(inner)), persist_(std::move(persist)), failing_(std::move(failing)) {}

    std::optional<std::string> Get(const std::string& key) const override { return inner_->Get(key); }
    void Set(const std::string& key, const std::string& value) override { inner_->Set(key, value); }
    void Delete(const std::string& key) override { inner_->Delete(key); }
    std::vector<std::string> KeysWithPrefix(const std::string& prefix) const override {
        return inner_->KeysWithPrefix(prefix);
    }
    std::string CommitError() const override;
    std::string ReadError() const override { return inner_->ReadError(); }
    // Persists only what the inner store really committed.
    bool Commit() override;
    void EraseAll() override;
    bool WriteSecondCopy(const std::string& bytes) override;
    std::optional<std::string> ReadSecondCopy() const override { return inner_->ReadSecondCopy(); }
    std::string SecondCopyError() const override { return inner_->SecondCopyError(); }
    void WriteNote(const std::string& text) override { inner_->WriteNote(text); }
    std::optional<std::string> ReadNote() const override { return inner_->ReadNote(); }
    std::vector<std::string> RecoveredValues(const std::string& key) const override {
        return inner_->RecoveredValues(key);
    }
    bool ReadOnly() const override { return inner_->ReadOnly(); }
    bool FolderPlayedBefore() const override { return inner_->FolderPlayedBefore(); }

private:
    std::unique_ptr<KeyValueStore> inner_;
    std::function<void()> persist_;
    std::function<bool()> failing_;
};

}  // namespace engine
