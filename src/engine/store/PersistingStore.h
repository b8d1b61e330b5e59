// A store that tells its platform after each durable change, for platforms whose files live in
// memory until written back (the browser's IndexedDB copy of the data folder).
#pragma once

#include <functional>
#include <memory>

#include "engine/store/KeyValueStore.h"

namespace engine {

class PersistingStore : public KeyValueStore {
public:
    PersistingStore(std::unique_ptr<KeyValueStore> inner, std::function<void()> persist)
        : inner_(std::move(inner)), persist_(std::move(persist)) {}

    std::optional<std::string> Get(const std::string& key) const override { return inner_->Get(key); }
    void Set(const std::string& key, const std::string& value) override { inner_->Set(key, value); }
    void Delete(const std::string& key) override { inner_->Delete(key); }
    std::vector<std::string> KeysWithPrefix(const std::string& prefix) const override {
        return inner_->KeysWithPrefix(prefix);
    }
    std::string CommitError() const override { return inner_->CommitError(); }
    std::string ReadError() const override { return inner_->ReadError(); }
    // Persists only what the inner store really committed.
    bool Commit() override;
    void EraseAll() override;
    bool WriteSecondCopy(const std::string& bytes) override;
    std::optional<std::string> ReadSecondCopy() const override { return inner_->ReadSecondCopy(); }
    std::string SecondCopyError() const override { return inner_->SecondCopyError(); }
    std::vector<std::string> RecoveredValues(const std::string& key) const override {
        return inner_->RecoveredValues(key);
    }

private:
    std::unique_ptr<KeyValueStore> inner_;
    std::function<void()> persist_;
};

}  // namespace engine
