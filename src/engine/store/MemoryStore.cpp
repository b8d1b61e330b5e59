// In-memory store.
#include "engine/store/MemoryStore.h"

#include <algorithm>

namespace engine {

// Changes gather in a pending map, where an empty optional marks a deletion, and reach the
// committed map only through Commit. Reads look at the pending map first, so a caller sees its own
// uncommitted writes and deletions even while reads are set to fail. A commit failure cause makes
// both commits and second-copy writes return false with nothing changed.
std::optional<std::string> MemoryStore::Get(const std::string& key) const {
    if (auto p = pending_.find(key); p != pending_.end()) return p->second;
    if (!readFailure_.empty()) return std::nullopt;
    if (auto c = committed_.find(key); c != committed_.end()) return c->second;
    return std::nullopt;
}

void MemoryStore::Set(const std::string& key, const std::string& value) { pending_[key] = value; }

void MemoryStore::Delete(const std::string& key) { pending_[key] = std::nullopt; }

std::vector<std::string> MemoryStore::KeysWithPrefix(const std::string& prefix) const {
    std::vector<std::string> out;
    // A key with a pending entry is left to the second loop, so a key in both maps is listed once
    // and a pending deletion hides the committed value.
    for (auto it = committed_.lower_bound(prefix); it != committed_.end() && it->first.rfind(prefix, 0) == 0; ++it)
        if (!pending_.count(it->first)) out.push_back(it->first);
    for (auto it = pending_.lower_bound(prefix); it != pending_.end() && it->first.rfind(prefix, 0) == 0; ++it)
        if (it->second) out.push_back(it->first);
    std::sort(out.begin(), out.end());
    return out;
}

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

bool MemoryStore::WriteSecondCopy(const std::string& bytes) {
    if (!failure_.empty()) return false;
    copy_ = bytes;
    return true;
}

std::vector<std::string> MemoryStore::RecoveredValues(const std::string& key) const {
    auto it = recoverable_.find(key);
    return it == recoverable_.end() ? std::vector<std::string>{} : it->second;
}

void MemoryStore::EraseAll() {
    pending_.clear();
    committed_.clear();
}

}  // namespace engine
