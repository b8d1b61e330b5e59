// The write-back store: the platform hears of every durable change and of nothing that failed.
#include <gtest/gtest.h>

#include "engine/store/MemoryStore.h"
#include "engine/store/PersistingStore.h"

using namespace engine;

namespace {

// A memory store whose commits can be made to fail, as a full or broken disk would.
class FlakyStore : public MemoryStore {
public:
    bool fail = false;
    bool Commit() override { return fail ? false : MemoryStore::Commit(); }
};

}  // namespace

TEST(PersistingStore, WritesBackAfterEachSuccessfulCommitAndEraseOnly) {
    auto inner = std::make_unique<FlakyStore>();
    FlakyStore* flaky = inner.get();
    int writeBacks = 0;
    PersistingStore store(std::move(inner), [&] { ++writeBacks; });

    store.Set("playerData", "v1");
    EXPECT_EQ(writeBacks, 0) << "a pending value is not durable yet";
    ASSERT_TRUE(store.Commit());
    EXPECT_EQ(writeBacks, 1);
    EXPECT_EQ(flaky->Committed().at("playerData"), "v1");

    flaky->fail = true;
    store.Set("playerData", "v2");
    EXPECT_FALSE(store.Commit());
    EXPECT_EQ(writeBacks, 1) << "a failed commit must not be written back as if it were saved";
    EXPECT_EQ(store.GetString("playerData"), "v2");

    store.EraseAll();
    EXPECT_EQ(writeBacks, 2);
    EXPECT_FALSE(store.Has("playerData"));
}

TEST(PersistingStore, AFailingWriteBackIsTheCommitErrorUntilItWorksAgain) {
    bool failing = true;
    PersistingStore store(std::make_unique<MemoryStore>(), [] {}, [&] { return failing; });
    EXPECT_EQ(store.CommitError(), PersistingStore::kNotKept);
    failing = false;
    EXPECT_EQ(store.CommitError(), "");
}
