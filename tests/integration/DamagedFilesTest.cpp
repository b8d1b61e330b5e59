// The real game, headless, on a copy of the real assets and a saved game, with one kind of file
// damaged at a time: it never crashes or hangs, keeps what it could not read, and the player's
// level never goes back while a readable copy of the record exists.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "AutoplayChild.h"
#include "GameHarness.h"
#include "engine/store/SqliteStore.h"
#include "engine/ui/Text.h"
#include "game/playerdata/Base64.h"
#include "game/playerdata/NormalDataCheck.h"
#include "game/playerdata/PlayerData.pb.h"
#include "game/playerdata/SavedProgress.h"
#include "game/playerdata/StoredRecord.h"
#include "game/startup/Splash.h"

namespace {

namespace fs = std::filesystem;

// The helpers are public: each damage case is a function of the fixture.
class DamagedFiles : public ::testing::Test {
public:
    void SetUp() override {
        engine::Log::SetStderr(false);
        base = GameHarness::FreshDir();
        assets = base / "assets";
        data = base / "data";
        fs::copy(GameHarness::AssetRoot(), assets, fs::copy_options::recursive);
        fs::create_directories(data);
        // A player three levels in.
        ASSERT_EQ(Run({"--autoplay", "3"}), 0);
        ASSERT_EQ(Level(), 4);
    }
    void TearDown() override { fs::remove_all(base); }

    // Runs the game on the copy; its exit code, or -1 when it crashed or had to be killed.
    int Run(std::vector<std::string> args) {
        std::vector<std::string> all{"--headless", "--frames", "20000", "--data-dir", data.string(), "--assets",
                                     assets.string()};
        all.insert(all.end(), args.begin(), args.end());
        AutoplayChild child;
        if (!child.Start(all)) return -2;
        const int code = child.Wait(120.0);
        lines = child.Lines();
        return code;
    }
    // The last run won the level it played.
    bool Won() const {
        for (const std::string& l : lines)
            if (l.find(": won in ") != std::string::npos) return true;
        return false;
    }
    // The level of the stored record; 0 when there is none that reads.
    int Level() {
        auto store = engine::SqliteStore::Open((data / "save.db").string());
        std::string bytes;
        Msg::PlayerData record;
        if (!store || !Base64::Decode(store->GetString("playerData"), bytes) || !record.ParseFromString(bytes)) return 0;
        return record.normaldata().currlevelid();
    }
    void SetStored(const std::string& key, const std::string& text) {
        auto store = engine::SqliteStore::Open((data / "save.db").string());
        store->Set(key, text);
        ASSERT_TRUE(store->Commit());
    }
    bool HasStored(const std::string& key) { return engine::SqliteStore::Open((data / "save.db").string())->Has(key); }
    void Write(const std::string& address, const std::string& bytes) {
        std::ofstream(assets / address, std::ios::binary | std::ios::trunc) << bytes;
    }
    // Overwrites the start of the first `from` in the data folder's `file` with `to`; false when
    // there is none.
    bool Patch(const std::string& file, const std::string& from, const std::string& to) {
        std::ifstream in(data / file, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        const size_t at = bytes.find(from);
        if (at == std::string::npos) return false;
        bytes.replace(at, to.size(), to);
        std::ofstream(data / file, std::ios::binary | std::ios::trunc) << bytes;
        return true;
    }
    // Closed cleanly, the store is one file: the log was checkpointed into it.
    void DropLog() {
        fs::remove(data / "save.db-wal");
        fs::remove(data / "save.db-shm");
    }
    bool LogSays(const std::string& text) { return GameLog().find(text) != std::string::npos; }
    bool DamagedCopyKept() {
        for (auto& e : fs::directory_iterator(data))
            if (e.path().filename().string().rfind("save.db.damaged-", 0) == 0) return true;
        return false;
    }
    std::string GameLog() {
        std::ifstream in(data / "spindle.log");
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    fs::path base, assets, data;
    std::vector<std::string> lines;
};

// What a run on damaged files does: plays on (the next level is won; the autoplay still ends with
// 1 when the damage was logged as an error), or stops at start-up with exit code 1 and the reason
// on the splash, or plays on without being able to finish a level (a part of the board or of a
// screen is missing) until its frames run out.
enum class Outcome { Plays, Stops, Stalls };

struct Damage {
    const char* what;
    std::function<void(DamagedFiles&)> apply;
    Outcome outcome;
    bool recordReadable;       // a readable copy of the record remains, so the level must hold
    std::function<bool(DamagedFiles&)> kept;  // the damaged file (or its text) is still there
};

}  // namespace

// Each case on a fresh copy, one kind of damage at a time.
TEST_F(DamagedFiles, NoCrashNoHangNoLostLevel) {
    const std::string kTable = "Assets/GamePlay/DataTable/all.bytes";
    const std::string kNextLevel = "Assets/GamePlay/DataTable/level/Lv_4.txt";
    const Damage cases[] = {
        {"store: a page of the key index scribbled over",
         [](DamagedFiles& f) {
             // Page 3 is the key index of a store this small; the record's row is on page 2.
             auto db = f.data / "save.db";
             fs::remove(f.data / "save.db-wal");
             fs::remove(f.data / "save.db-shm");
             std::fstream file(db, std::ios::in | std::ios::out | std::ios::binary);
             file.seekp(2 * 4096);
             file.write(std::string(4096, '\x5a').data(), 4096);
         },
         Outcome::Plays, true, [](DamagedFiles& f) { return f.DamagedCopyKept(); }},
        {"store: not a database at all",
         [](DamagedFiles& f) {
             f.DropLog();
             std::ofstream(f.data / "save.db", std::ios::binary | std::ios::trunc) << std::string(9000, '\x01');
         },
         Outcome::Plays, true, [](DamagedFiles& f) { return f.DamagedCopyKept(); }},
        {"store: emptied to 0 bytes",
         [](DamagedFiles& f) {
             f.DropLog();
             fs::resize_file(f.data / "save.db", 0);
         },
         Outcome::Plays, true, [](DamagedFiles& f) { return f.LogSays("the store holds no record"); }},
        {"store: cut at 8192 bytes",
         [](DamagedFiles& f) {
             f.DropLog();
             fs::resize_file(f.data / "save.db", 8192);
         },
         Outcome::Plays, true, [](DamagedFiles& f) { return f.DamagedCopyKept(); }},
        {"store: a flipped byte in the record's key in the key index",
         [](DamagedFiles& f) {
             // The index's entry for row 1 (the record's): its header (3 bytes: a text of 10, the
             // constant 1), then the key. Only integrity_check compares an index with its table.
             f.DropLog();
             ASSERT_TRUE(f.Patch("save.db", std::string("\x03!\tplayerData", 13), std::string("\x03!\tplayerD!ta", 13)));
         },
         Outcome::Plays, true,
         [](DamagedFiles& f) {
             return f.DamagedCopyKept() && f.LogSays("missing from index") && !f.LogSays("the store holds no record");
         }},
        {"store: a flipped byte in the schema",
         [](DamagedFiles& f) {
             f.DropLog();
             ASSERT_TRUE(f.Patch("save.db", "value TEXT", "velue TEXT"));
         },
         Outcome::Plays, true, [](DamagedFiles& f) { return f.DamagedCopyKept() && f.LogSays("velue"); }},
        {"store: a scribbled header, and no second copy: the record is found on the damaged pages",
         [](DamagedFiles& f) {
             f.DropLog();
             fs::remove(f.data / "save.copy");
             ASSERT_TRUE(f.Patch("save.db", "SQLite format 3", "scribbled over!"));
         },
         Outcome::Plays, true, [](DamagedFiles& f) { return f.LogSays("found on the pages of the damaged store"); }},
        {"second copy: a flipped byte",
         [](DamagedFiles& f) { ASSERT_TRUE(f.Patch("save.copy", "\n", "\t")); },
         Outcome::Plays, true, [](DamagedFiles& f) { return f.LogSays("the second copy of the player's record is damaged"); }},
        {"record: a record of another message type",
         [](DamagedFiles& f) {
             Msg::NormalData other;
             other.set_currlevelid(4);
             f.SetStored("playerData", Base64::Encode(other.SerializeAsString()));
         },
         Outcome::Plays, true, [](DamagedFiles& f) { return f.HasStored("playerData.unreadable"); }},
        {"record: text that is not Base64", [](DamagedFiles& f) { f.SetStored("playerData", "%%%"); }, Outcome::Plays, true,
         [](DamagedFiles& f) { return f.HasStored("playerData.unreadable"); }},
        {"record: the settings cache damaged", [](DamagedFiles& f) { f.SetStored("playerLocalCache", "AAAA@"); }, Outcome::Plays, true,
         [](DamagedFiles& f) { return f.HasStored("playerLocalCache.unreadable"); }},
        {"template: a nested board that is a scene of no roots",
         [](DamagedFiles& f) { f.Write("Assets/GamePlay/Prefabs/Board.json", R"({"roots": []})"); }, Outcome::Stops, true, nullptr},
        {"template: a screen cut in half",
         [](DamagedFiles& f) {
             const auto p = f.assets / "Assets/GamePlay/UI/UILevelComplete.json";
             fs::resize_file(p, fs::file_size(p) / 2);
         },
         Outcome::Stalls, true, nullptr},
        {"level: the next level's file is garbage", [&](DamagedFiles& f) { f.Write(kNextLevel, "\x7f garbage {"); }, Outcome::Plays,
         true, [&](DamagedFiles& f) { return f.GameLog().find(kNextLevel) != std::string::npos; }},
        {"level: the next level cannot be won",
         [&](DamagedFiles& f) { f.Write(kNextLevel, R"({"data":[{"stick":[1,2,0]},{"stick":[2,1,1]},{"stick":[0,0,0]}]})"); },
         Outcome::Plays, true, [&](DamagedFiles& f) { return f.GameLog().find("not a multiple of the height") != std::string::npos; }},
        {"level: the next level's file is missing", [&](DamagedFiles& f) { fs::remove(f.assets / kNextLevel); }, Outcome::Plays,
         true, nullptr},
        {"table: missing", [&](DamagedFiles& f) { fs::remove(f.assets / kTable); }, Outcome::Stops, true, nullptr},
        {"table: empty", [&](DamagedFiles& f) { f.Write(kTable, ""); }, Outcome::Stops, true, nullptr},
        {"table: garbage", [&](DamagedFiles& f) { f.Write(kTable, std::string(300, '\xff')); }, Outcome::Stops, true, nullptr},
        {"sound: one garbage, one missing",
         [](DamagedFiles& f) {
             f.Write("Assets/GamePlay/Sound/button_click.wav", "no wave");
             fs::remove(f.assets / "Assets/GamePlay/Sound/104.wav");
         },
         Outcome::Plays, true,
         [](DamagedFiles& f) {
             const std::string log = f.GameLog();
             const std::string warning = "asset \"Assets/GamePlay/Sound/104.wav\" is missing or unreadable";
             const size_t first = log.find(warning);
             return first != std::string::npos && log.find(warning, first + 1) == std::string::npos &&
                    log.find("Assets/GamePlay/Sound/button_click.wav\" is missing or unreadable") != std::string::npos;
         }},
        {"texture: a background that is no picture",
         [](DamagedFiles& f) { f.Write("Assets/GamePlay/Texture/Theme/BG_11.png", "no png"); }, Outcome::Plays, true, nullptr},
    };
    const fs::path pristine = base / "pristine";
    fs::create_directories(pristine);
    fs::copy(assets, pristine / "assets", fs::copy_options::recursive);
    fs::copy(data, pristine / "data", fs::copy_options::recursive);
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(assets);
        fs::remove_all(data);
        fs::copy(pristine / "assets", assets, fs::copy_options::recursive);
        fs::copy(pristine / "data", data, fs::copy_options::recursive);
        c.apply(*this);
        const int code = Run({"--autoplay", "1"});
        ASSERT_NE(code, -1) << "crashed or hung";
        EXPECT_EQ(Won(), c.outcome == Outcome::Plays);
        if (c.outcome != Outcome::Plays) {
            EXPECT_EQ(code, 1);
        }
        if (c.recordReadable) {
            EXPECT_GE(Level(), 4);
        }
        if (c.outcome == Outcome::Plays) {
            EXPECT_GE(Level(), c.recordReadable ? 5 : 2) << "the level after the damage was played";
        }
        if (c.kept) {
            EXPECT_TRUE(c.kept(*this));
        }
    }
}

// Values that parse but cannot be played: mended, written back, and the game plays on from there.
TEST_F(DamagedFiles, ARecordAtTheLargestLevelPlaysOn) {
    {
        auto store = engine::SqliteStore::Open((data / "save.db").string());
        std::string bytes;
        Msg::PlayerData record;
        ASSERT_TRUE(Base64::Decode(store->GetString("playerData"), bytes) && record.ParseFromString(bytes));
        record.mutable_normaldata()->set_currlevelid(INT32_MAX);
        record.mutable_normaldata()->set_goldcount(-50);
        record.mutable_normaldata()->set_currchestfragcount(INT32_MAX);
        record.mutable_normaldata()->set_currthemefragcount(INT32_MAX - 1);
        record.mutable_normaldata()->set_propundocount(INT32_MAX);
        uint64_t generation = SavedProgress::StoredGeneration(*store);
        ASSERT_EQ(SavedProgress::Save(*store, record, generation), SavedProgress::SaveResult::Saved);
    }
    ASSERT_EQ(Run({"--autoplay", "1"}), 0);
    EXPECT_GT(Level(), NormalDataCheck::kMaxLevelId - 1);
    EXPECT_NE(GameLog().find("saved record: currLevelId was 2147483647, now 1000000000"), std::string::npos);
    EXPECT_NE(GameLog().find("saved record: currChestFragCount was 2147483647, now 1000000000"), std::string::npos);
}

// Counters at their largest: two levels' rewards stop at the maximum instead of wrapping around
// (which the sanitizer build also checks), and nothing needs mending on the next start.
TEST_F(DamagedFiles, NearlyFullCountersStopAtTheirMaximum) {
    {
        auto store = engine::SqliteStore::Open((data / "save.db").string());
        Msg::PlayerData record;
        std::string why;
        ASSERT_TRUE(StoredRecord::Decode(store->GetString("playerData"), record, why)) << why;
        record.mutable_normaldata()->set_goldcount(2'147'483'640);
        record.mutable_normaldata()->set_currchestfragcount(NormalDataCheck::kMaxCount);
        record.mutable_normaldata()->set_currthemefragcount(NormalDataCheck::kMaxCount);
        uint64_t generation = SavedProgress::StoredGeneration(*store);
        ASSERT_EQ(SavedProgress::Save(*store, record, generation), SavedProgress::SaveResult::Saved);
    }
    ASSERT_EQ(Run({"--autoplay", "2"}), 0);
    EXPECT_NE(GameLog().find("saved record: goldCount was 2147483640, now 1000000000"), std::string::npos);
    auto store = engine::SqliteStore::Open((data / "save.db").string());
    Msg::PlayerData record;
    std::string why;
    ASSERT_TRUE(StoredRecord::Decode(store->GetString("playerData"), record, why)) << why;
    EXPECT_EQ(record.normaldata().goldcount(), NormalDataCheck::kMaxCount);
    EXPECT_LE(record.normaldata().currchestfragcount(), NormalDataCheck::kMaxCount);
    EXPECT_GE(record.normaldata().currchestfragcount(), NormalDataCheck::kMaxCount - 8);
    EXPECT_GE(record.normaldata().currthemefragcount(), NormalDataCheck::kMaxCount - 10);
    EXPECT_GE(Level(), 6);
}

// In a window nobody reads the exit code: the splash says why start-up stopped, and stays.
TEST_F(DamagedFiles, TheSplashShowsWhyStartUpStopped) {
    Write("Assets/GamePlay/DataTable/all.bytes", std::string(40, '\xff'));
    GameHarness game;
    game.rt().SetAssetRoot(assets.string());
    game.Boot();
    ASSERT_TRUE(game.StepUntil([] { return Splash::Instance() && Splash::Instance()->ShowsError(); }, 5.0));
    game.Seconds(10);
    ASSERT_TRUE(Splash::Instance());
    EXPECT_TRUE(Splash::Instance()->ShowsError());
    EXPECT_NE(Splash::Instance()->tError.Get()->text.find("all.bytes: not a valid ConfigPB.Table"), std::string::npos)
        << Splash::Instance()->tError.Get()->text;
    EXPECT_NE(game.rt().FatalError(), "");
}

// SQLite cannot open a path past its limit: the game says so, and makes no folder it cannot use.
TEST(DataFolder, APathTooLongForTheStoreIsRefusedBeforeAnythingIsMade) {
    const fs::path base = GameHarness::FreshDir();
    fs::path dir = base;
    while (dir.string().size() <= engine::SqliteStore::kMaxFolderPath) dir /= std::string(60, 'd');
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--headless", "--autoplay", "1"}, std::vector<std::string>{"--export-progress"}}) {
        std::vector<std::string> all = args;
        all.push_back("--data-dir");
        all.push_back(dir.string());
        AutoplayChild child;
        ASSERT_TRUE(child.Start(all));
        EXPECT_EQ(child.Wait(60.0), 2) << args[0];
        EXPECT_FALSE(fs::exists(base / std::string(60, 'd')));
    }
    fs::remove_all(base);
}
