// Damage of a level-20 player's data folder, each case on a fresh copy run by the real binary for
// one level: bit flips anywhere, in the pages that hold rows and in the header, truncations, a
// damaged write-ahead log after a kill, deleted or rolled-back files, a damaged index that
// quick_check passes, a generation number edited smaller, the progress-code commands on such
// folders, and a lock file that cannot be taken. One table: per kind of damage the cases, the
// starts below the level reached at the last level end, the gems lost against the newest record,
// the losses (or fresh starts) that nothing in the log told, and the crashes; then the promises.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <string>

#include "AutoplayChild.h"
#include "GameHarness.h"
#include "engine/store/SqliteStore.h"
#include "game/playerdata/PlayerData.pb.h"
#include "game/playerdata/ProgressCode.h"
#include "game/playerdata/StoredRecord.h"

namespace {

namespace fs = std::filesystem;

// The record a start played on, as its log names it.
struct Record {
    bool known = false;
    int level = 0;
    int gems = -1;  // -1: the log does not say (a record found on damaged pages)
    bool fresh = false;
};

struct Tally {
    explicit Tally(const char* k, bool kept = true) : kind(k), newestKept(kept) {}
    const char* kind;
    // The copy or the set-aside file still holds the newest record: nothing may be lost.
    bool newestKept;
    int cases = 0;
    int lost = 0;  // started below the level reached at the last level end
    long gems = 0;  // gems the reference had and the start did not
    int silent = 0;  // lost something, started fresh or could not save, and the log told nothing
    int crashed = 0;
    int gemsUnknown = 0;  // starts counted by their level only
    std::vector<std::string> examples;
};

// One run of the binary on a data folder, and what its part of spindle.log says.
struct Outcome {
    int code = 0;
    Record start;
    int firstLevel = 0;  // the first normal level it won; 0 when none
    int lastWon = 0;
    int gemsWon = 0;
    bool trouble = false;  // a warning or an error in the log
    std::vector<std::string> lines;
};

std::string Contents(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The first line of a start's log that names the record it plays on.
Record FirstRecord(const std::string& log) {
    static const std::regex store(R"(^I player record: generation \d+, level (\d+), (\d+) gems, from the store$)");
    static const std::regex copy(R"(^W .*the game goes back to the second copy's generation \d+, level (\d+), (\d+) gems$)");
    static const std::regex pages(R"(^W .*is played on \(level (\d+)\)$)");
    std::istringstream in(log);
    std::smatch m;
    for (std::string line; std::getline(in, line);) {
        if (std::regex_match(line, m, store) || std::regex_match(line, m, copy))
            return {true, std::stoi(m[1]), std::stoi(m[2]), false};
        if (std::regex_match(line, m, pages)) return {true, std::stoi(m[1]), -1, false};
        if (line == "I player record: none saved yet, a first run" ||
            ((line.rfind("W ", 0) == 0 || line.rfind("E ", 0) == 0) &&
             line.find("the game starts as on a first run") != std::string::npos))
            return {true, 1, 0, true};
    }
    return {};
}

bool Trouble(const std::string& log) {
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("W ", 0) == 0 || line.rfind("E ", 0) == 0) return true;
    return false;
}

void Won(const std::vector<std::string>& lines, Outcome& r) {
    static const std::regex won(R"((level|special) (\d+)( hard)?: won in .*, (\d+) gems)");
    std::smatch m;
    for (const std::string& line : lines) {
        if (!std::regex_match(line, m, won)) continue;
        r.gemsWon += std::stoi(m[4]);
        if (m[1] != "level") continue;
        if (r.firstLevel == 0) r.firstLevel = std::stoi(m[2]);
        r.lastWon = std::max(r.lastWon, std::stoi(m[2]));
    }
}

Outcome Spindle(const std::vector<std::string>& args, const fs::path& dir) {
    Outcome r;
    const fs::path log = dir / "spindle.log";
    const size_t before = fs::exists(log) ? fs::file_size(log) : 0;
    AutoplayChild child;
    if (!child.Start(args, {}, true)) {
        r.code = -2;
        return r;
    }
    r.code = child.Wait(120.0);
    r.lines = child.Lines();
    Won(r.lines, r);
    const std::string text = Contents(log);
    std::string mine = text.size() > before ? text.substr(before) : "";
    // A game that cannot write its folder keeps no log file there: what it said went to stderr.
    if (mine.empty())
        for (const std::string& line : r.lines) mine += line + "\n";
    r.start = FirstRecord(mine);
    r.trouble = Trouble(mine);
    return r;
}

Outcome PlayOne(const fs::path& dir) {
    return Spindle({"--headless", "--frames", "20000", "--autoplay", "1", "--data-dir", dir.string()}, dir);
}

// Counts a run against the reference record; `cannotSave`: the run must say that it does not save.
void Account(Tally& t, const Outcome& r, const Record& ref, const std::string& what, bool cannotSave = false) {
    ++t.cases;
    if (r.code < 0) ++t.crashed;
    const int level = r.start.known ? r.start.level : r.firstLevel;
    const bool lostLevel = level < ref.level;
    const int gems = r.start.gems >= 0 && r.start.gems < ref.gems ? ref.gems - r.start.gems : 0;
    if (r.start.known && r.start.gems < 0) ++t.gemsUnknown;
    t.lost += lostLevel;
    t.gems += gems;
    const bool silent = (lostLevel || gems > 0 || r.start.fresh || cannotSave) && !r.trouble;
    t.silent += silent;
    if ((lostLevel || gems > 0 || silent || r.code < 0) && t.examples.size() < 3)
        t.examples.push_back(what + ": exit " + std::to_string(r.code) + ", started on level " + std::to_string(level) +
                             ", " + (r.start.gems >= 0 ? std::to_string(r.start.gems) : std::string("?")) + " gems" +
                             (r.trouble ? "" : ", nothing in the log"));
}

void Restore(const fs::path& from, const fs::path& to) {
    fs::remove_all(to);
    fs::copy(from, to, fs::copy_options::recursive);
}

void RemoveStore(const fs::path& dir) {
    for (const char* f : {"save.db", "save.db-wal", "save.db-shm"}) fs::remove(dir / f);
}

void FlipBit(const fs::path& file, uint64_t offset, int bit) {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekg(std::streamoff(offset));
    char c = 0;
    f.get(c);
    c = char(c ^ (1 << bit));
    f.seekp(std::streamoff(offset));
    f.put(c);
}

// What the sqlite3 command prints for one statement on `db`.
std::string Sql(const fs::path& db, const std::string& sql) {
    std::string out;
    FILE* p = ::popen(("sqlite3 \"" + db.string() + "\" \"" + sql + "\" 2>&1").c_str(), "r");
    if (!p) return "cannot run sqlite3";
    char buf[512];
    while (size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    ::pclose(p);
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

unsigned Be16(const std::string& b, size_t at) { return unsigned(uint8_t(b[at])) << 8 | uint8_t(b[at + 1]); }

// The byte offsets of a database's live bytes: the file header, and on every b-tree page its
// header, its cell pointers and its cell content area.
std::vector<uint64_t> LiveBytes(const fs::path& db) {
    const std::string bytes = Contents(db);
    const size_t pageSize = Be16(bytes, 16) == 1 ? 65536 : Be16(bytes, 16);
    std::vector<uint64_t> out;
    std::istringstream pages(Sql(db, "SELECT pageno FROM dbstat"));
    for (size_t page; pages >> page;) {
        const size_t base = (page - 1) * pageSize, head = base + (page == 1 ? 100 : 0);
        if (head + 8 > bytes.size()) continue;
        const uint8_t type = uint8_t(bytes[head]);
        const size_t cells = Be16(bytes, head + 3), content = Be16(bytes, head + 5) == 0 ? 65536 : Be16(bytes, head + 5);
        const size_t pointersEnd = head + (type == 2 || type == 5 ? 12 : 8) + 2 * cells;
        for (size_t at = base; at < pointersEnd; ++at) out.push_back(at);
        for (size_t at = base + content; at < base + pageSize && at < bytes.size(); ++at) out.push_back(at);
    }
    return out;
}

// A bit of the key index's cell content whose flip `PRAGMA quick_check` passes and
// `PRAGMA integrity_check` does not; {0, -1} when there is none.
std::pair<uint64_t, int> UnnoticedIndexFlip(const fs::path& scratch, const fs::path& pristineDb) {
    const size_t page = std::stoul(Sql(pristineDb, "SELECT rootpage FROM sqlite_schema WHERE type='index'"));
    const std::string bytes = Contents(pristineDb);
    const size_t pageSize = Be16(bytes, 16), base = (page - 1) * pageSize;
    for (size_t at = base + Be16(bytes, base + 5); at < base + pageSize; ++at)
        for (int bit = 0; bit < 8; ++bit) {
            fs::copy_file(pristineDb, scratch, fs::copy_options::overwrite_existing);
            FlipBit(scratch, at, bit);
            if (Sql(scratch, "PRAGMA quick_check") == "ok" && Sql(scratch, "PRAGMA integrity_check") != "ok")
                return {at, bit};
        }
    return {0, -1};
}

// The record a folder's newest start plays on: one started on a copy of it for five frames.
Record StartRecord(const fs::path& dir, const fs::path& scratch) {
    Restore(dir, scratch);
    fs::remove(scratch / "spindle.log");
    const Outcome r = Spindle({"--headless", "--frames", "5", "--data-dir", scratch.string()}, scratch);
    return r.start;
}

// Level and gems of a progress code; unknown when it does not decode.
Record Decoded(const std::string& code) {
    Msg::PlayerData record;
    if (ProgressCode::Decode(code, &record) != ProgressCode::Refusal::None) return {};
    return {true, record.normaldata().currlevelid(), record.normaldata().goldcount(), false};
}

// The records kept under "playerData.replaced", newest first.
std::vector<Record> Replaced(const fs::path& dir) {
    std::vector<Record> out;
    auto store = engine::SqliteStore::OpenReadOnly((dir / "save.db").string(), "the survey only reads");
    if (!store) return out;
    for (const std::string& text : ProgressCode::Replaced(*store)) {
        Msg::PlayerData record;
        std::string why;
        if (StoredRecord::Decode(text, record, why))
            out.push_back({true, record.normaldata().currlevelid(), record.normaldata().goldcount(), false});
        else out.push_back({});
    }
    return out;
}

bool Same(const Record& a, const Record& b) { return a.known && b.known && a.level == b.level && a.gems == b.gems; }

// An export or import counted as a start would be: the record it hands on (or keeps) against the
// reference; silent when it lost that record and still said it succeeded (exit 0).
void AccountCode(Tally& t, int code, const Record& got, const Record& ref, const std::string& what) {
    Outcome r;
    r.code = code;
    r.start = got.known ? got : Record{true, 0, 0, false};
    r.trouble = code != 0;
    Account(t, r, ref, what);
}

class DamageSurvey : public ::testing::Test {
protected:
    void SetUp() override { base = GameHarness::FreshDir(); }
    void TearDown() override {
        std::system(("chattr -i \"" + (base / "data" / "spindle.lock").string() + "\" 2>/dev/null").c_str());
        fs::remove_all(base);
    }

    // Plays on `dir` from normal level `from` until `next` is the one to play (special levels count
    // among the autoplay's levels, so it takes a few runs).
    void PlayTo(const fs::path& dir, int from, int next) {
        for (int won = from - 1, runs = 0; won < next - 1; ++runs) {
            ASSERT_LT(runs, 40);
            const Outcome r = Spindle({"--headless", "--autoplay", std::to_string(next - 1 - won), "--data-dir", dir.string()}, dir);
            ASSERT_EQ(r.code, 0);
            won = std::max(won, r.lastWon);
            ASSERT_LE(won, next - 1);
        }
    }

    fs::path base;
};

TEST_F(DamageSurvey, NoDamagedFolderLosesTheNewestRecordOrStartsFreshUntold) {
    const fs::path pristine = base / "pristine", at11 = base / "at11", data = base / "data", scratch = base / "scratch";
    ASSERT_NO_FATAL_FAILURE(PlayTo(pristine, 1, 11));
    fs::copy(pristine, at11, fs::copy_options::recursive);
    ASSERT_NO_FATAL_FAILURE(PlayTo(pristine, 11, 20));
    // The log of the play is kept for the folders that must show they were played.
    const fs::path playedLog = base / "played.log";
    fs::rename(pristine / "spindle.log", playedLog);
    fs::remove(at11 / "spindle.log");
    const Record ref = StartRecord(pristine, scratch);
    ASSERT_TRUE(ref.known && ref.gems >= 0);
    ASSERT_EQ(ref.level, 20);
    const uint64_t size = fs::file_size(pristine / "save.db");
    std::mt19937_64 random(20261225);
    std::vector<Tally*> table;
    std::vector<std::string> notes;

    Tally flips("save.db, one bit flipped anywhere");
    for (int i = 0; i < 60; ++i) {
        Restore(pristine, data);
        const uint64_t offset = std::uniform_int_distribution<uint64_t>(0, size - 1)(random);
        const int bit = int(random() % 8);
        FlipBit(data / "save.db", offset, bit);
        Account(flips, PlayOne(data), ref, "flip at " + std::to_string(offset) + " bit " + std::to_string(bit));
    }
    table.push_back(&flips);

    const std::vector<uint64_t> live = LiveBytes(pristine / "save.db");
    ASSERT_GT(live.size(), 100u);
    Tally liveFlips("save.db, one bit flipped in its live bytes");
    for (int i = 0; i < 400; ++i) {
        Restore(pristine, data);
        const uint64_t offset = live[std::uniform_int_distribution<size_t>(0, live.size() - 1)(random)];
        const int bit = int(random() % 8);
        FlipBit(data / "save.db", offset, bit);
        Account(liveFlips, PlayOne(data), ref, "flip at " + std::to_string(offset) + " bit " + std::to_string(bit));
    }
    table.push_back(&liveFlips);
    notes.push_back("live bytes of save.db: " + std::to_string(live.size()) + " of " + std::to_string(size) +
                    " (file header, and each b-tree page's header, cell pointers and cells)");

    Tally header("save.db, one bit flipped in its 100-byte header");
    for (int i = 0; i < 160; ++i) {
        Restore(pristine, data);
        const uint64_t offset = random() % 100;
        const int bit = int(random() % 8);
        FlipBit(data / "save.db", offset, bit);
        Account(header, PlayOne(data), ref, "flip at " + std::to_string(offset) + " bit " + std::to_string(bit));
    }
    table.push_back(&header);

    Tally cuts("save.db, truncated");
    for (int i = 0; i < 20; ++i) {
        Restore(pristine, data);
        // The two lengths the field reports named, then random ones.
        const uint64_t length = i == 0 ? 0 : i == 1 ? std::min<uint64_t>(8192, size - 1)
                                                    : std::uniform_int_distribution<uint64_t>(0, size - 1)(random);
        fs::resize_file(data / "save.db", length);
        Account(cuts, PlayOne(data), ref, "cut to " + std::to_string(length));
    }
    table.push_back(&cuts);

    Tally deleted("save.db deleted");
    Restore(pristine, data);
    RemoveStore(data);
    Account(deleted, PlayOne(data), ref, "deleted");
    table.push_back(&deleted);

    Tally older("save.db replaced by the level-11 one");
    Restore(pristine, data);
    RemoveStore(data);
    fs::copy_file(at11 / "save.db", data / "save.db");
    Account(older, PlayOne(data), ref, "older save.db");
    table.push_back(&older);

    // The stored generation made smaller by one digit: the intact newest record looks older.
    Tally generation("save.db, generation digit made smaller");
    {
        Restore(pristine, data);
        const fs::path db = data / "save.db";
        std::string stamp = Sql(db, "SELECT value FROM kv WHERE key='playerData.generation'");
        ASSERT_TRUE(!stamp.empty() && std::isdigit(uint8_t(stamp[0]))) << stamp;
        const std::string was = stamp;
        stamp[0] = stamp[0] > '1' ? char(stamp[0] - 1) : '0';
        ASSERT_EQ(Sql(db, "UPDATE kv SET value='" + stamp + "' WHERE key='playerData.generation'"), "");
        Account(generation, PlayOne(data), ref, "generation stamp " + was + " -> " + stamp);
    }
    table.push_back(&generation);

    // A flip in the key index that quick_check passes, then three runs on the same folder.
    Tally index("save.db index page, quick_check passes, 3 runs");
    {
        const auto [at, bit] = UnnoticedIndexFlip(base / "index-probe.db", pristine / "save.db");
        ASSERT_GE(bit, 0) << "no flip in the index page passes quick_check";
        Restore(pristine, data);
        FlipBit(data / "save.db", at, bit);
        Record expect = ref;
        for (int run = 1; run <= 3; ++run) {
            const Outcome r = PlayOne(data);
            Account(index, r, expect, "index flip at " + std::to_string(at) + " bit " + std::to_string(bit) + ", run " +
                                          std::to_string(run));
            // The next run must start where this one ended.
            const Record from = r.start.known && r.start.gems >= 0 ? r.start : expect;
            expect = {true, std::max(from.level, r.lastWon + 1), from.gems + r.gemsWon, false};
        }
        const std::string integrity = Sql(data / "save.db", "PRAGMA integrity_check");
        notes.push_back("index flip at byte " + std::to_string(at) + " bit " + std::to_string(bit) +
                        ", integrity_check after three runs: " + integrity.substr(0, 200));
        EXPECT_EQ(integrity, "ok") << "the index damage that quick_check passed was written on";
    }
    table.push_back(&index);

    // A run killed after three more level ends, with its commits still in the log.
    const fs::path killed = base / "killed";
    Restore(pristine, killed);
    {
        AutoplayChild child;
        ASSERT_TRUE(child.Start({"--headless", "--autoplay", "100000", "--data-dir", killed.string()}));
        Outcome seen;
        while (seen.lastWon < ref.level + 3 && child.Read(0.05)) {
            seen = {};
            Won(child.Lines(), seen);
        }
        // Past the save of that level end: the win is saved on the frame after it is reported.
        child.Read(0.3);
        child.Kill();
    }
    fs::remove(killed / "spindle.log");
    const Record walRef = StartRecord(killed, scratch);
    ASSERT_TRUE(walRef.known && walRef.gems >= 0);
    ASSERT_GT(walRef.level, ref.level);
    ASSERT_TRUE(fs::exists(killed / "save.db-wal"));
    const uint64_t walSize = fs::file_size(killed / "save.db-wal");
    ASSERT_GT(walSize, 0u);
    Tally wal("save.db-wal after a kill, flipped or truncated");
    for (int i = 0; i < 20; ++i) {
        Restore(killed, data);
        const uint64_t at = std::uniform_int_distribution<uint64_t>(0, walSize - 1)(random);
        if (i % 2 == 0) FlipBit(data / "save.db-wal", at, int(random() % 8));
        else fs::resize_file(data / "save.db-wal", at);
        Account(wal, PlayOne(data), walRef, std::string(i % 2 == 0 ? "wal flip at " : "wal cut to ") + std::to_string(at));
    }
    table.push_back(&wal);

    // Nothing newer is left: the loss is expected, a start that does not say so is not.
    Tally gone("save.db and save.copy deleted, folder played", false);
    Restore(pristine, data);
    RemoveStore(data);
    fs::remove(data / "save.copy");
    fs::copy_file(playedLog, data / "spindle.log");
    Account(gone, PlayOne(data), ref, "both deleted");
    table.push_back(&gone);

    Tally rolled("save.db and save.copy from level 11, folder played", false);
    Restore(pristine, data);
    RemoveStore(data);
    fs::copy_file(at11 / "save.db", data / "save.db");
    fs::copy_file(at11 / "save.copy", data / "save.copy", fs::copy_options::overwrite_existing);
    fs::copy_file(playedLog, data / "spindle.log");
    Account(rolled, PlayOne(data), ref, "both rolled back");
    table.push_back(&rolled);

    // Progress codes: what is exported, and what an import keeps, must be the record a start plays.
    const fs::path young = base / "young";
    ASSERT_NO_FATAL_FAILURE(PlayTo(young, 1, 3));
    const Outcome youngCode = Spindle({"--export-progress", "--data-dir", young.string()}, young);
    ASSERT_EQ(youngCode.code, 0);
    ASSERT_EQ(youngCode.lines.size(), 1u);
    const std::string code = youngCode.lines[0];
    ASSERT_TRUE(Decoded(code).known);
    Tally exported("--export-progress, save.db deleted or level 11");
    Tally imported("--import-progress, save.db deleted or level 11");
    for (const bool deleteStore : {true, false}) {
        const std::string what = deleteStore ? "save.db deleted" : "level-11 save.db";
        auto damage = [&] {
            Restore(pristine, data);
            RemoveStore(data);
            if (!deleteStore) fs::copy_file(at11 / "save.db", data / "save.db");
        };
        damage();
        const Outcome out = Spindle({"--export-progress", "--data-dir", data.string()}, data);
        AccountCode(exported, out.code, out.lines.size() == 1 ? Decoded(out.lines[0]) : Record{}, ref, what);
        damage();
        const Outcome in = Spindle({"--import-progress", code, "--data-dir", data.string()}, data);
        const std::vector<Record> kept = Replaced(data);
        AccountCode(imported, in.code, kept.empty() ? Record{} : kept[0], ref, what + ", first replaced record");
    }
    table.push_back(&exported);
    table.push_back(&imported);

    // The same code imported six times: the record it first replaced is still kept.
    Tally sixTimes("--import-progress of one code six times");
    {
        Restore(pristine, data);
        int worst = 0;  // the first failing exit code; a crash sticks
        for (int i = 0; i < 6; ++i) {
            const int c = Spindle({"--import-progress", code, "--data-dir", data.string()}, data).code;
            if (c != 0 && worst >= 0) worst = c;
        }
        const std::vector<Record> kept = Replaced(data);
        int copies = 0;
        Record first;
        for (const Record& r : kept) {
            copies += Same(r, Decoded(code));
            if (Same(r, ref)) first = r;
        }
        AccountCode(sixTimes, worst, first, ref, "six imports");
        notes.push_back("six imports of one code: " + std::to_string(copies) + " of the " + std::to_string(kept.size()) +
                        " replaced records are copies of it");
        EXPECT_EQ(copies, 0) << "a code equal to the current record pushed another copy of it";
    }
    table.push_back(&sixTimes);

    // A lock file that cannot be taken for another reason than another game: play, without saving, and say so.
    Tally lockDir("spindle.lock a directory", true);
    Restore(pristine, data);
    fs::remove(data / "spindle.lock");
    fs::create_directory(data / "spindle.lock");
    const Outcome inDir = PlayOne(data);
    Account(lockDir, inDir, ref, "lock a directory", true);
    EXPECT_EQ(inDir.code, 0) << "with spindle.lock a directory the game does not play";
    table.push_back(&lockDir);

    Tally lockRo("spindle.lock read-only", true);
    Restore(pristine, data);
    const std::string lock = (data / "spindle.lock").string();
    // Mode 444 does not stop root from opening it for writing; the immutable flag does.
    const bool readOnly = ::geteuid() == 0 ? std::system(("chattr +i \"" + lock + "\" 2>/dev/null").c_str()) == 0
                                           : (fs::permissions(lock, fs::perms::owner_read | fs::perms::group_read |
                                                                        fs::perms::others_read),
                                              true);
    if (readOnly) {
        const Outcome ro = PlayOne(data);
        Account(lockRo, ro, ref, "lock read-only", true);
        EXPECT_EQ(ro.code, 0) << "with spindle.lock read-only the game does not play";
        std::system(("chattr -i \"" + lock + "\" 2>/dev/null").c_str());
        table.push_back(&lockRo);
        if (::geteuid() == 0) notes.push_back("spindle.lock read-only: made immutable (chattr +i), as mode 444 does not stop root");
    } else {
        notes.push_back("spindle.lock read-only: skipped, running as root and chattr +i does not work here");
    }

    std::printf("reference: level %d, %d gems; after the kill: level %d, %d gems\n", ref.level, ref.gems, walRef.level,
                walRef.gems);
    std::printf("%-52s %6s %16s %10s %7s %8s\n", "damage", "cases", "lost level ends", "lost gems", "silent", "crashed");
    int unknown = 0;
    for (const Tally* t : table) {
        std::printf("%-52s %6d %16d %10ld %7d %8d\n", t->kind, t->cases, t->lost, t->gems, t->silent, t->crashed);
        unknown += t->gemsUnknown;
    }
    std::printf("lost level ends: starts below the level reached at the last level end (for the code commands: the\n"
                "record exported or kept first under \"playerData.replaced\"; for the lock: no level played);\n"
                "lost gems: the newest record's gems minus the start's; silent: lost something, started fresh or\n"
                "could not save, and no warning or error in the log (for the code commands: exit 0)\n");
    if (unknown > 0) std::printf("%d starts from a record found on damaged pages are counted by level only\n", unknown);
    for (const std::string& n : notes) std::printf("%s\n", n.c_str());
    for (const Tally* t : table)
        for (const std::string& e : t->examples) std::printf("  %s: %s\n", t->kind, e.c_str());

    for (const Tally* t : table) {
        if (t->newestKept) {
            EXPECT_EQ(t->lost, 0) << t->kind;
            EXPECT_EQ(t->gems, 0) << t->kind;
        }
        EXPECT_EQ(t->silent, 0) << t->kind;
        EXPECT_EQ(t->crashed, 0) << t->kind;
    }
}

}  // namespace
