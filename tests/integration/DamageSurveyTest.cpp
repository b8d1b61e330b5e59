// Random damage of a level-20 player's save.db (bit flips, truncations) and of its write-ahead log
// after a kill, each case on a fresh copy run by the real binary: how many restarts begin below
// the level the player last reached at a level end, and how many of those said nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <string>

#include "AutoplayChild.h"
#include "GameHarness.h"

namespace {

namespace fs = std::filesystem;

struct Tally {
    const char* kind;
    int cases = 0;
    int below = 0;   // started below the level reached at the last level end
    int silent = 0;  // of those, no warning or error in the log
    int crashed = 0;
};

// The first level a run played, from its first "level N: won" line; 0 when it played none.
int FirstLevel(const std::vector<std::string>& lines) {
    static const std::regex won(R"(level (\d+)( hard)?: won in .*)");
    std::smatch m;
    for (const std::string& line : lines)
        if (std::regex_match(line, m, won)) return std::stoi(m[1]);
    return 0;
}

// The highest normal level reported won so far.
int LastWon(const std::vector<std::string>& lines) {
    static const std::regex won(R"(level (\d+)( hard)?: won in .*)");
    std::smatch m;
    int last = 0;
    for (const std::string& line : lines)
        if (std::regex_match(line, m, won)) last = std::max(last, std::stoi(m[1]));
    return last;
}

bool LogTellsTrouble(const fs::path& dir) {
    std::ifstream in(dir / "spindle.log");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("W ", 0) == 0 || line.rfind("E ", 0) == 0) return true;
    return false;
}

void Restore(const fs::path& from, const fs::path& to) {
    fs::remove_all(to);
    fs::copy(from, to, fs::copy_options::recursive);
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

class DamageSurvey : public ::testing::Test {
protected:
    void SetUp() override { base = GameHarness::FreshDir(); }
    void TearDown() override { fs::remove_all(base); }

    // Plays one level on `dir` after the damage; counts it against `reached`.
    void Count(Tally& t, const fs::path& dir, int reached) {
        ++t.cases;
        AutoplayChild child;
        ASSERT_TRUE(child.Start({"--headless", "--frames", "20000", "--autoplay", "1", "--data-dir", dir.string()}));
        const int code = child.Wait(120.0);
        if (code < 0) ++t.crashed;
        const int first = FirstLevel(child.Lines());
        if (first < reached) {
            ++t.below;
            if (!LogTellsTrouble(dir)) ++t.silent;
        }
    }

    fs::path base;
};

TEST_F(DamageSurvey, NoDamagedStoreOrLogStartsBelowTheLastLevelEnd) {
    const fs::path pristine = base / "pristine", data = base / "data";
    // Special levels count among the autoplay's levels: play on until normal level 19 is won.
    for (int won = 0, runs = 0; won < 19; ++runs) {
        ASSERT_LT(runs, 40);
        AutoplayChild child;
        ASSERT_TRUE(child.Start({"--headless", "--autoplay", won == 0 ? "19" : "1", "--data-dir", pristine.string()}));
        ASSERT_EQ(child.Wait(600.0), 0);
        won = std::max(won, LastWon(child.Lines()));
        ASSERT_LE(won, 19);
    }
    fs::remove(pristine / "spindle.log");
    const int reached = 20;
    const uint64_t size = fs::file_size(pristine / "save.db");
    std::mt19937_64 random(20261225);

    Tally flips{"save.db, one bit flipped"};
    for (int i = 0; i < 60; ++i) {
        Restore(pristine, data);
        const uint64_t offset = std::uniform_int_distribution<uint64_t>(0, size - 1)(random);
        FlipBit(data / "save.db", offset, int(random() % 8));
        SCOPED_TRACE("flip at " + std::to_string(offset));
        Count(flips, data, reached);
    }
    Tally cuts{"save.db, truncated"};
    for (int i = 0; i < 20; ++i) {
        Restore(pristine, data);
        // The two lengths the field reports named, then random ones.
        const uint64_t length = i == 0 ? 0 : i == 1 ? std::min<uint64_t>(8192, size - 1)
                                                    : std::uniform_int_distribution<uint64_t>(0, size - 1)(random);
        fs::resize_file(data / "save.db", length);
        SCOPED_TRACE("cut to " + std::to_string(length));
        Count(cuts, data, reached);
    }

    // A run killed after three more level ends, with its commits still in the log.
    const fs::path killed = base / "killed";
    Restore(pristine, killed);
    int walReached = 0;
    {
        AutoplayChild child;
        ASSERT_TRUE(child.Start({"--headless", "--autoplay", "100000", "--data-dir", killed.string()}));
        while (LastWon(child.Lines()) < reached + 3 && child.Read(1.0)) {
        }
        walReached = LastWon(child.Lines()) + 1;
        // Past the save of that level end: the win is saved on the frame after it is reported.
        child.Read(0.3);
        child.Kill();
    }
    fs::remove(killed / "spindle.log");
    ASSERT_GT(walReached, reached);
    ASSERT_TRUE(fs::exists(killed / "save.db-wal"));
    const uint64_t walSize = fs::file_size(killed / "save.db-wal");
    ASSERT_GT(walSize, 0u);
    Tally wal{"save.db-wal after a kill, flipped or truncated"};
    for (int i = 0; i < 20; ++i) {
        Restore(killed, data);
        const uint64_t at = std::uniform_int_distribution<uint64_t>(0, walSize - 1)(random);
        if (i % 2 == 0) FlipBit(data / "save.db-wal", at, int(random() % 8));
        else fs::resize_file(data / "save.db-wal", at);
        SCOPED_TRACE(std::string(i % 2 == 0 ? "wal flip at " : "wal cut to ") + std::to_string(at));
        Count(wal, data, walReached);
    }

    std::printf("%-48s %6s %6s %7s %8s\n", "damage", "cases", "below", "silent", "crashed");
    for (const Tally* t : {&flips, &cuts, &wal}) {
        std::printf("%-48s %6d %6d %7d %8d\n", t->kind, t->cases, t->below, t->silent, t->crashed);
        EXPECT_EQ(t->below, 0) << t->kind;
        EXPECT_EQ(t->crashed, 0) << t->kind;
    }
}

}  // namespace
