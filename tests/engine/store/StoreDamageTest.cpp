// The store on damaged files and failing disks: nothing read is mistaken for "no saved game".
#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/platform/Log.h"
#include "engine/store/SqliteSalvage.h"
#include "engine/store/SqliteStore.h"
#include "support/LogCapture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class StoreDamageTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetStderr(false);
        dir = fs::temp_directory_path() / ("store-damage-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = (dir / "save.db").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    // A store of `n` keys spread over many pages, with the record among them, written to the main
    // file (no log left beside it).
    void Fill(int n) {
        auto store = SqliteStore::Open(path);
        ASSERT_TRUE(store);
        for (int i = 0; i < n; ++i) store->Set("key" + std::to_string(i), std::string(300, char('a' + i % 26)));
        store->Set("playerData", "the record");
        ASSERT_TRUE(store->Commit());
    }
    int RootPage(const std::string& name) {
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE name = ?1", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        int page = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : 0;
        sqlite3_finalize(st);
        sqlite3_close(db);
        return page;
    }
    // Overwrites one page (numbered from 1) with bytes that are no b-tree page.
    void Scribble(int page) {
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(std::streamoff(page - 1) * 4096);
        std::string junk(4096, '\x5a');
        f.write(junk.data(), std::streamsize(junk.size()));
    }
    std::vector<fs::path> DamagedCopies() {
        std::vector<fs::path> out;
        for (auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().rfind("save.db.damaged-", 0) == 0 &&
                e.path().string().find("-wal") == std::string::npos)
                out.push_back(e.path());
        return out;
    }
    static std::string Bytes(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path dir;
    std::string path;
};

}  // namespace

TEST_F(StoreDamageTest, DamagedPagesAreKeptAsideAndEveryReadableRowSalvaged) {
    struct Case {
        const char* what;
        bool indexPage;  // else a leaf page in the middle of the table
    };
    for (Case c : {Case{"key index", true}, Case{"table leaf", false}}) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        fs::create_directories(dir);
        Fill(200);
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        int page = c.indexPage ? RootPage("sqlite_autoindex_kv_1") : RootPage("kv") + 5;
        ASSERT_GT(page, 1);
        Scribble(page);
        const std::string damaged = Bytes(path);

        LogCapture log;
        auto store = SqliteStore::Open(path);
        ASSERT_TRUE(store);
        EXPECT_EQ(store->Get("playerData"), "the record");
        auto copies = DamagedCopies();
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(Bytes(copies[0]), damaged);  // kept unchanged
        EXPECT_TRUE(log.ContainsText("kept unchanged as " + copies[0].string()));
        // Told before the fresh file replaces the damaged one, and built aside to get there.
        const auto errors = log.Texts(LogLevel::Error);
        ASSERT_EQ(errors.size(), 2u);
        EXPECT_NE(errors[0].find("readable rows go into a fresh " + path), std::string::npos) << errors[0];
        EXPECT_NE(errors[1].find("rows were saved into a fresh " + path), std::string::npos) << errors[1];
        EXPECT_FALSE(fs::exists(path + ".salvage"));
        if (c.indexPage) {
            EXPECT_EQ(store->RecoveredValues("playerData"), std::vector<std::string>{"the record"});
        }
        // The fresh file is sound, holds the salvage and takes commits.
        int kept = 0;
        for (int i = 0; i < 200; ++i) kept += store->Has("key" + std::to_string(i));
        if (c.indexPage) {
            EXPECT_EQ(kept, 200);
        } else {
            EXPECT_GT(kept, 150);
            EXPECT_LT(kept, 200);
        }
        store->Set("after", "x");
        EXPECT_TRUE(store->Commit());
        store.reset();
        LogCapture again;
        EXPECT_EQ(SqliteStore::Open(path)->Get("after"), "x");
        EXPECT_EQ(again.Count(LogLevel::Error), 0);
    }
}

// A flipped bit in a key of the key index passes quick_check: the key is then not found, and every
// commit under it adds another row. The full check at open finds it, and the salvage reads the table.
TEST_F(StoreDamageTest, AKeyIndexThatLostAKeyIsFoundAtOpenAndSalvagedWithoutDuplicates) {
    struct Case {
        const char* what;
        bool writtenThrough;  // a game that did not find the damage already wrote a second row
    };
    for (Case c : {Case{"found at the next open", false}, Case{"after a second row was written", true}}) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        fs::create_directories(dir);
        Fill(200);
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        const int page = RootPage("sqlite_autoindex_kv_1");
        ASSERT_GT(page, 1);
        {
            std::string bytes = Bytes(path);
            const size_t at = bytes.find("playerData", size_t(page - 1) * 4096);
            ASSERT_LT(at, size_t(page) * 4096) << "the key is in the index page";
            bytes[at + 9] ^= 0x01;  // "playerDat`": still in order after every "key..."
            std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        }
        sqlite3_open(path.c_str(), &db);
        sqlite3_extended_result_codes(db, 1);
        EXPECT_EQ(SqliteSalvage::Check(db, SqliteSalvage::Depth::Quick), "");
        EXPECT_NE(SqliteSalvage::Check(db, SqliteSalvage::Depth::Full), "");
        if (c.writtenThrough) {
            ASSERT_EQ(sqlite3_exec(db,
                                   "INSERT INTO kv(key, value) VALUES('playerData', 'the newer record') "
                                   "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                                   nullptr, nullptr, nullptr),
                      SQLITE_OK);
        }
        sqlite3_close(db);

        LogCapture log;
        auto store = SqliteStore::Open(path);
        ASSERT_TRUE(store);
        EXPECT_EQ(DamagedCopies().size(), 1u);
        EXPECT_TRUE(log.ContainsText("missing from index")) << "the check's finding is named";
        EXPECT_EQ(store->Get("playerData"), c.writtenThrough ? "the newer record" : "the record");
        int kept = 0;
        for (int i = 0; i < 200; ++i) kept += store->Has("key" + std::to_string(i));
        EXPECT_EQ(kept, 200);
        for (int i = 0; i < 3; ++i) {
            store->Set("playerData", "commit " + std::to_string(i));
            ASSERT_TRUE(store->Commit());
        }
        store.reset();

        sqlite3_open(path.c_str(), &db);
        EXPECT_EQ(SqliteSalvage::Check(db, SqliteSalvage::Depth::Full), "");
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*), count(DISTINCT key) FROM kv NOT INDEXED", -1, &st, nullptr),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_int(st, 0), 201);
        EXPECT_EQ(sqlite3_column_int(st, 1), 201);
        sqlite3_finalize(st);
        sqlite3_close(db);
        LogCapture again;
        EXPECT_EQ(SqliteStore::Open(path)->Get("playerData"), "commit 2");
        EXPECT_EQ(again.Count(LogLevel::Error), 0);
    }
}

// quick_check reads a schema whose column name was flipped as sound; every statement then fails.
TEST_F(StoreDamageTest, ASchemaThatNamesOtherColumnsIsSalvaged) {
    Fill(3);
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    std::string bytes = Bytes(path);
    const size_t at = bytes.find("value TEXT");
    ASSERT_NE(at, std::string::npos);
    bytes[at + 1] = 'e';
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;

    LogCapture log;
    auto store = SqliteStore::Open(path);
    ASSERT_TRUE(store);
    EXPECT_TRUE(log.ContainsText("velue"));
    EXPECT_EQ(store->Get("playerData"), "the record");
    store->Set("after", "x");
    EXPECT_TRUE(store->Commit());
    EXPECT_EQ(DamagedCopies().size(), 1u);
}

TEST_F(StoreDamageTest, AFileThatIsNoDatabaseIsKeptAsideAndReplaced) {
    std::ofstream(path, std::ios::binary) << std::string(8192, '\x07');
    LogCapture log;
    auto store = SqliteStore::Open(path);
    ASSERT_TRUE(store);
    EXPECT_FALSE(store->Has("playerData"));
    ASSERT_EQ(DamagedCopies().size(), 1u);
    EXPECT_EQ(Bytes(DamagedCopies()[0]), std::string(8192, '\x07'));
    store->Set("k", "v");
    EXPECT_TRUE(store->Commit());
}

// A file-size limit stands in for a full disk: writes past it fail as they would on one.
TEST_F(StoreDamageTest, FailedCommitsRollBackKeepChangesPendingAndLogEachCauseOnce) {
    auto store = SqliteStore::Open(path);
    ASSERT_TRUE(store);
    store->Set("playerData", "level 7");
    ASSERT_TRUE(store->Commit());
    EXPECT_EQ(store->CommitError(), "");

    signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit tight = old;
    tight.rlim_cur = rlim_t(fs::file_size(path) + fs::file_size(path + "-wal"));
    LogCapture log;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
    store->Set("playerData", "level 8 " + std::string(64 * 1024, 'x'));
    bool any = false;
    for (int i = 0; i < 5; ++i) any |= store->Commit();
    const std::string cause = store->CommitError();
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, SIG_DFL);

    EXPECT_FALSE(any);
    EXPECT_NE(cause, "");
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << "one line per cause, not per commit";
    EXPECT_TRUE(log.ContainsText("cannot save to " + path + ": " + cause));
    // Saving resumes by itself with what was pending, and the transaction was not left open.
    EXPECT_TRUE(store->Commit());
    EXPECT_EQ(store->CommitError(), "");
    store.reset();
    EXPECT_EQ(SqliteStore::Open(path)->Get("playerData")->substr(0, 7), "level 8");
}
