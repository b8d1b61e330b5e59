// The log file rotates instead of growing without end, and protobuf's own messages join the log.
#include <gtest/gtest.h>

#include <google/protobuf/struct.pb.h>
#include <google/protobuf/text_format.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "engine/platform/Log.h"
#include "support/LogCapture.h"

using namespace engine;
namespace fs = std::filesystem;

// Writes through Log to files in a temporary directory and reads them back, checking rotation, the
// cut of overlong lines and the routing of protobuf's messages. SetFile starts the writing, and a
// second call ends it before the files are read. LogCapture sees the same entries in memory, so
// the text kept there can be compared with the line on disk.
TEST(Log, FileRotatesPastItsLimitKeepingOneOldFileAndEveryLineOnce) {
    Log::SetStderr(false);
    fs::path dir = fs::temp_directory_path() / ("log-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "spindle.log";
    std::ofstream(file.string() + ".1") << "I the oldest file\n";
    ASSERT_TRUE(Log::SetFile(file.string()));
    const std::string pad(1000, 'x');
    // Each line is a little over 1000 bytes, so this many passes the limit once but not twice. One
    // old file and the current one then hold them all.
    const int lines = int(Log::kMaxFileBytes / 1000) * 3 / 2;  // one and a half files
    for (int i = 0; i < lines; ++i) Log::Info(std::to_string(i) + " " + pad);
    Log::SetFile("");

    EXPECT_LE(fs::file_size(file.string() + ".1"), size_t(Log::kMaxFileBytes + 2000));
    EXPECT_LT(fs::file_size(file), size_t(Log::kMaxFileBytes));
    // A multiset keeps repeats, so a line written to both files would show as a count of 2.
    std::multiset<int> seen;
    for (const fs::path& p : {fs::path(file.string() + ".1"), file}) {
        std::ifstream in(p);
        for (std::string line; std::getline(in, line);) {
            ASSERT_EQ(line.rfind("I ", 0), 0u) << line;
            EXPECT_EQ(line.find("oldest"), std::string::npos) << "the older file is replaced";
            // Skips the "I " prefix; stoi then stops at the space before the padding.
            seen.insert(std::stoi(line.substr(2)));
        }
    }
    ASSERT_EQ(seen.size(), size_t(lines));
    for (int i = 0; i < lines; ++i) ASSERT_EQ(seen.count(i), 1u) << i;
    fs::remove_all(dir);
}

TEST(Log, ALineIsCutAtItsLimitSoTheFileLimitHolds) {
    Log::SetStderr(false);
    fs::path dir = fs::temp_directory_path() / ("log-line-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "spindle.log";
    ASSERT_TRUE(Log::SetFile(file.string()));
    LogCapture log;
    // 'é' is two bytes: the cut falls inside one of them and must not split it.
    std::string huge = "x";
    while (huge.size() < 3 * Log::kMaxFileBytes) huge += "\xc3\xa9";
    // The leading "x" makes each two-byte character start at an odd offset and end at an even one.
    Log::Warning(huge);
    Log::Info("after");
    Log::SetFile("");

    ASSERT_EQ(log.Entries().size(), 2u);
    const std::string& kept = log.Entries()[0].text;
    // Byte kMaxLineBytes is the second of an 'é': the cut goes one byte earlier.
    const size_t keep = Log::kMaxLineBytes - 1;
    const std::string tail = "... (" + std::to_string(huge.size() - keep) + " more bytes)";
    // Compared as a bool, so a failure doesn't print the huge text.
    EXPECT_TRUE(kept.compare(0, keep, huge, 0, keep) == 0);
    EXPECT_EQ(kept.substr(keep), tail);
    // The message alone is three times the file limit, so this holds only if the cut comes before
    // the write.
    EXPECT_LT(fs::file_size(file), size_t(Log::kMaxFileBytes));
    std::ifstream in(file);
    std::string first, second;
    std::getline(in, first);
    std::getline(in, second);
    EXPECT_TRUE(first == "W " + kept) << first.size();
    EXPECT_EQ(second, "I after");
    fs::remove_all(dir);
}

TEST(Log, ProtobufMessagesAreLogEntries) {
    Log::SetStderr(false);
    // Must come before the parse below, whose error would otherwise not reach the log.
    Log::RouteProtobufLog();
    LogCapture log;
    google::protobuf::Struct s;
    // Struct has no such field, so the parser returns false and reports one error.
    EXPECT_FALSE(google::protobuf::TextFormat::ParseFromString("no_such_field: 1", &s));
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(log.Texts(LogLevel::Error)[0].rfind("protobuf: ", 0), 0u);
    EXPECT_TRUE(log.ContainsText("no_such_field"));
}
