// Commits forwarded to the inner store, each success followed by the platform's write-back.
#include "engine/store/PersistingStore.h"

namespace engine {

std::string PersistingStore::CommitError() const {
    std::string cause = inner_->CommitError();
    if (cause.empty() && failing_ && failing_()) cause = kNotKept;
    return cause;
}

bool PersistingStore::Commit() {
    if (!inner_->Commit()) return false;
    if (persist_) persist_();
    return true;
}

bool PersistingStore::WriteSecondCopy(const std::string& bytes) {
    if (!inner_->WriteSecondCopy(bytes)) return false;
    if (persist_) persist_();
    return true;
}

void PersistingStore::EraseAll() {
    inner_->EraseAll();
    if (persist_) persist_();
}

}  // namespace engine
