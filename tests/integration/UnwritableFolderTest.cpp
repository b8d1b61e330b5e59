// Data folders the game may read but not write, or whose lock file is unusable: a game plays from
// what is saved without writing and says so, an export still reads the progress, an import says
// why it cannot and changes nothing. And what the progress commands print is their own lines.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "AutoplayChild.h"
#include "GameHarness.h"
#include "game/playerdata/ProgressCode.h"

namespace {

namespace fs = std::filesystem;

struct CommandRun {
    int exitCode = -1;
    std::vector<std::string> lines;  // standard output and error
    bool Says(const std::string& text) const {
        for (const std::string& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    std::string All() const {
        std::string out;
        for (const std::string& l : lines) out += l + "\n";
        return out;
    }
};

CommandRun Spindle(const std::vector<std::string>& args, const std::vector<std::string>& runUnder = {}) {
    AutoplayChild child;
    CommandRun r;
    if (!child.Start(args, runUnder, true)) {
        ADD_FAILURE() << child.Error();
        return r;
    }
    r.exitCode = child.Wait(120.0);
    r.lines = child.Lines();
    return r;
}

// The exit code of `argv` run under `runUnder`, its output dropped.
int Command(std::vector<std::string> argv, const std::vector<std::string>& runUnder) {
    argv.insert(argv.begin(), runUnder.begin(), runUnder.end());
    std::string line;
    for (const std::string& a : argv) {
        std::string quoted = "'";
        for (char c : a) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        line += quoted + "' ";
    }
    const int status = std::system((line + ">/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::map<std::string, std::string> Files(const fs::path& dir) {
    std::map<std::string, std::string> out;
    for (const char* name : {"save.db", "save.copy", "analytics.db", "spindle.log"}) {
        std::ifstream in(dir / name, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        out[name] = ss.str();
    }
    return out;
}

void ChownAll(const fs::path& dir, uid_t uid, gid_t gid) {
    ASSERT_EQ(::chown(dir.c_str(), uid, gid), 0);
    for (auto& e : fs::directory_iterator(dir)) ASSERT_EQ(::lchown(e.path().c_str(), uid, gid), 0);
}

constexpr uid_t kNobody = 65534;
// Root writes a folder of mode 555 anyway: the game runs as nobody on a folder nobody owns.
const std::vector<std::string> kAsNobody{"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
// A private mount namespace in which the folder is bound onto itself read-only, then the game.
const std::vector<std::string> kOnReadOnlyMount{
    "unshare", "-rm", "sh", "-c", "mount --bind \"$0\" \"$0\" && mount -o remount,bind,ro \"$0\" \"$0\" && exec \"$@\""};

struct Folder {
    const char* what;
    // Makes the folder so; returns the command the game runs under.
    std::function<std::vector<std::string>(const fs::path&)> make;
    const char* holds;  // a shell test, run like the game with the folder as $1, that is true when it is so
    bool saves;
};

const Folder kFolders[] = {
    {"the lock file is a directory",
     [](const fs::path& d) {
         fs::remove(d / "spindle.lock");
         fs::create_directory(d / "spindle.lock");
         return std::vector<std::string>{};
     },
     "test -d \"$1/spindle.lock\"", false},
    {"a read-only mount",
     [](const fs::path& d) {
         std::vector<std::string> under = kOnReadOnlyMount;
         under.push_back(d.string());
         return under;
     },
     "! touch \"$1/probe\"", false},
    {"a folder of mode 555",
     [](const fs::path& d) {
         if (::geteuid() == 0) ChownAll(d, kNobody, kNobody);
         fs::permissions(d, fs::perms(0555));
         return ::geteuid() == 0 ? kAsNobody : std::vector<std::string>{};
     },
     "! touch \"$1/probe\"", false},
    {"a lock file that is only readable",
     [](const fs::path& d) {
         if (::geteuid() == 0) ChownAll(d, kNobody, kNobody);
         fs::permissions(d / "spindle.lock", fs::perms(0444));
         return ::geteuid() == 0 ? kAsNobody : std::vector<std::string>{};
     },
     "test -w \"$1\" && ! test -w \"$1/spindle.lock\"", true},
};

void PrintTo(const Folder& f, std::ostream* os) { *os << f.what; }

class UnwritableFolder : public ::testing::TestWithParam<Folder> {
protected:
    // One played folder, its code exported while it could be written.
    static void SetUpTestSuite() {
        played_ = new fs::path(GameHarness::FreshDir());
        ASSERT_EQ(Spindle({"--headless", "--autoplay", "2", "--data-dir", played_->string()}).exitCode, 0);
        const CommandRun exported = Spindle({"--export-progress", "--data-dir", played_->string()});
        ASSERT_EQ(exported.exitCode, 0) << exported.All();
        ASSERT_EQ(exported.lines.size(), 1u) << exported.All();
        code_ = new std::string(exported.lines[0]);
    }
    static void TearDownTestSuite() {
        fs::remove_all(*played_);
        delete played_;
        delete code_;
    }
    void SetUp() override {
        ASSERT_FALSE(code_->empty());
        // A name SQLite would misread as a URI's query or fragment if it were not escaped.
        parent_ = GameHarness::FreshDir();
        dir_ = parent_ / "saves #1 ?x=%20";
        fs::copy(*played_, dir_);
        // Nobody (the player the game runs as) must reach the folder through its parents.
        fs::permissions(parent_, fs::perms(0755));
        fs::permissions(dir_, fs::perms(0755));
    }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(dir_, fs::perms(0755), ec);
        fs::remove_all(parent_, ec);
    }

    static fs::path* played_;
    static std::string* code_;
    fs::path parent_, dir_;
};

fs::path* UnwritableFolder::played_ = nullptr;
std::string* UnwritableFolder::code_ = nullptr;

}  // namespace

TEST_P(UnwritableFolder, PlaysWithoutSavingExportsAndRefusesAnImport) {
    const Folder& f = GetParam();
    const std::vector<std::string> under = f.make(dir_);
    if (Command({"sh", "-c", f.holds, "sh", dir_.string()}, under) != 0)
        GTEST_SKIP() << "cannot make " << f.what << " here (needs unshare, setpriv or a non-root user)";
    const auto before = Files(dir_);

    const CommandRun game = Spindle({"--headless", "--autoplay", "1", "--data-dir", dir_.string()}, under);
    EXPECT_EQ(game.exitCode, 0) << game.All();
    EXPECT_TRUE(game.Says("level 3: won")) << "the level after the two played\n" << game.All();
    EXPECT_TRUE(game.Says("autoplay: 1 of 1 levels won")) << game.All();
    EXPECT_EQ(game.Says("so it plays without saving"), !f.saves) << game.All();
    if (f.saves) {
        EXPECT_NE(Files(dir_)["save.db"], before.at("save.db"));
        return;
    }
    EXPECT_EQ(Files(dir_), before) << "nothing written";

    const CommandRun exported = Spindle({"--export-progress", "--data-dir", dir_.string()}, under);
    EXPECT_EQ(exported.exitCode, 0) << exported.All();
    EXPECT_TRUE(exported.Says(*code_)) << exported.All();

    const CommandRun imported = Spindle({"--import-progress", *code_, "--data-dir", dir_.string()}, under);
    EXPECT_EQ(imported.exitCode, 1) << imported.All();
    EXPECT_TRUE(imported.Says("the progress cannot be imported into " + dir_.string())) << imported.All();
    EXPECT_TRUE(imported.Says("nothing was changed")) << imported.All();
    EXPECT_EQ(Files(dir_), before);
}

INSTANTIATE_TEST_SUITE_P(Folders, UnwritableFolder, ::testing::ValuesIn(kFolders),
                         [](const ::testing::TestParamInfo<Folder>& i) {
                             std::string name;
                             for (const char* c = i.param.what; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name;
                         });

// A string field that is not UTF-8 makes protobuf log while the code is read: that line is one of
// the game's log entries, not the library's raw output, and the refusal follows.
TEST(ProgressCommandOutput, ProtobufsOwnMessagesArriveAsLogEntries) {
    const fs::path dir = GameHarness::FreshDir();
    Msg::PlayerData record;
    record.mutable_normaldata()->set_currlevelid(7);
    const std::string code =
        ProgressCode::Frame(ProgressCode::kVersion, record.SerializeAsString() + std::string("\x12\x03\xff\xfe\xfd", 5));
    const CommandRun imported = Spindle({"--import-progress", code, "--data-dir", dir.string()});
    EXPECT_EQ(imported.exitCode, 2) << imported.All();
    EXPECT_TRUE(imported.Says("protobuf: ")) << imported.All();
    for (const std::string& line : imported.lines) {
        SCOPED_TRACE(line);
        const bool entry = line.size() > 2 && std::string("IWE").find(line[0]) != std::string::npos && line[1] == ' ';
        EXPECT_TRUE(entry || line.rfind("spindle: ", 0) == 0);
    }
    EXPECT_TRUE(imported.Says("spindle: progress code refused")) << imported.All();
    fs::remove_all(dir);
}
