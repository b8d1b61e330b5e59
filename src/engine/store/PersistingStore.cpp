// Commits forwarded to the inner store, each success followed by the platform's write-back.
#include "engine/store/PersistingStore.h"

namespace engine {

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
