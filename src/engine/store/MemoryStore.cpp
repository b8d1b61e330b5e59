// In-memory store.
#include "engine/store/MemoryStore.h"

namespace engine {

std::optional<std::string> MemoryStore::Get(const std::string& key) const {
    if (auto p = pending_.find(key); p != pending_.end()) return p->second;
    if (auto c = committed_.find(key); c != committed_.end()) return c->second;
    return std::nullopt;
}

void MemoryStore::Set(const std::string& key, const std::string& value) { pending_[key] = value; }

void MemoryStore::Delete(const std::string& key) { pending_[key] = std::nullopt; }

bool MemoryStore::Commit() {
    if (!failure_.empty()) return false;
    for (auto& [k, v] : pending_) {
        if (v) committed_[k] = *v;
        else committed_.erase(k);
    }
    pending_.clear();
    ++commits_;
    return true;
}

void MemoryStore::EraseAll() {
    pending_.clear();
    committed_.clear();
}

}  // namespace engine
