// The key-value store: commit rules, durability across a killed process, erase-all.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "engine/platform/Log.h"
#include "engine/store/MemoryStore.h"
#include "engine/store/SqliteStore.h"

using namespace engine;

namespace {

// Checks what the key-value store promises, on a real SQLite file and on the in-memory store. One
// test kills a forked writer in mid-session and reads the file back from the parent; the other
// puts both backends through one sequence of sets, deletes and commits. The fixture names its
// directory after the process id and removes it after each test, so the next one starts without a
// save file.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetStderr(false);
        dir = std::filesystem::temp_directory_path() / ("store-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        path = (dir / "save.db").string();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
    std::string path;
};

}  // namespace

TEST_F(StoreTest, CommittedValueSurvivesSigkillAndUncommittedDoesNot) {
    const std::string big(64 * 1024, 'x');  // a record far larger than one page
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child inherits the path worked out before the fork, so both processes use the same file.
    // It leaves through _exit, which skips the exit handlers and stream flushing copied from the
    // parent.
    if (child == 0) {
        auto store = SqliteStore::Open(path);
        if (!store) _exit(2);
        store->Set("playerData", big);
        if (!store->Commit()) _exit(3);
        store->Set("pending", "never committed");
        store->Set("playerData", "half-way change");
        char c = 1;
        (void)!write(ready[1], &c, 1);
        pause();  // wait to be killed mid-session
        _exit(0);
    }
    char c = 0;
    // Blocks until the child's byte arrives. That byte is sent after the uncommitted sets, so the
    // kill cannot come before there is something pending to lose.
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // False if the child ended through _exit, so a failed open or commit there is not taken for a
    // kill.
    ASSERT_TRUE(WIFSIGNALED(status));

    auto store = SqliteStore::Open(path);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->Get("playerData"), big);
    EXPECT_FALSE(store->Has("pending"));
}

TEST_F(StoreTest, BothBackendsFollowTheSameRules) {
    // SQLite must stay first: the end of the test reopens the file behind stores[0].
    std::unique_ptr<KeyValueStore> stores[] = {SqliteStore::Open(path), std::make_unique<MemoryStore>()};
    for (auto& s : stores) {
        ASSERT_TRUE(s);
        EXPECT_FALSE(s->Get("k"));
        s->Set("k", "v1");
        EXPECT_EQ(s->Get("k"), "v1");  // visible before commit
        EXPECT_TRUE(s->Commit());
        s->Set("k", "v2");
        s->Set("other", "");
        EXPECT_TRUE(s->Commit());
        EXPECT_EQ(s->Get("k"), "v2");
        EXPECT_EQ(s->Get("other"), "");  // empty text is a value, not an absence
        s->Delete("k");
        EXPECT_TRUE(s->Commit());
        EXPECT_FALSE(s->Has("k"));
        s->Set("k.a", "1");
        s->Set("k.c", "1");
        EXPECT_TRUE(s->Commit());
        s->Set("k.b", "2");  // pending keys count, deleted ones do not
        s->Delete("k.a");
        s->Set("kx", "3");
        // Here k.c is committed, k.b only pending, k.a committed but deleted since, and kx lacks
        // the dot. The result is expected in key order.
        EXPECT_EQ(s->KeysWithPrefix("k."), (std::vector<std::string>{"k.b", "k.c"}));
        s->Set("x", "1");
        s->EraseAll();
        // No commit follows EraseAll, yet both the pending x and the committed other must be gone
        // at once.
        EXPECT_FALSE(s->Has("x"));
        EXPECT_FALSE(s->Has("other"));
    }
    // The SQLite file really holds what was committed.
    stores[0]->Set("q", "it's \"quoted\"; DROP TABLE kv;--");
    stores[0]->Commit();
    // Closes the store first, so the value read next comes from the file and not from this
    // object's memory.
    stores[0].reset();
    auto again = SqliteStore::Open(path);
    EXPECT_EQ(again->Get("q"), "it's \"quoted\"; DROP TABLE kv;--");
}
