// The engine's run flags: whole numbers in range, no empty folders, the flags that need a window, and
// the same flags from a web page's query string.
#include <gtest/gtest.h>

#include "engine/platform/AppOptions.h"

using engine::AppOptions;
using engine::Flag;

namespace {

// Runs both stages in order: ParseAll fills o through the flags it hands out, then Check judges
// the values together. The && skips Check when parsing fails, so error keeps the parser's own
// message.
bool Parse(std::vector<std::string> args, AppOptions& o, std::string& error) {
    return Flag::ParseAll(o.Flags(), args, error) && o.Check(error);
}

}  // namespace

TEST(AppOptions, NumbersAreWholeAndInRange) {
    AppOptions o;
    std::string error;
    // These values sit on the edges of what is accepted: 4294967295 is the largest 32-bit unsigned
    // number, and 64 and 16384 are each one step from a size refused further down.
    ASSERT_TRUE(Parse({"--headless", "--frames", "0", "--seed", "4294967295", "--width", "64", "--height", "16384",
                       "--data-dir", "d"},
                      o, error))
        << error;
    EXPECT_EQ(o.frames, 0);
    EXPECT_EQ(o.seed, 4294967295u);
    EXPECT_EQ(o.width, 64);
    EXPECT_EQ(o.height, 16384);
    // The assignment o = {} yields o itself, so one expression clears the earlier results and
    // passes the same object on to be filled.
    ASSERT_TRUE(Parse({"--screenshot", "a.png", "--at-ms", "1500"}, o = {}, error)) << error;
    EXPECT_EQ(o.screenshotAtMs, 1500);

    // Each text would slip past a lenient parser in its own way: one that skips leading spaces
    // takes " 5", one that stops at the first odd character takes "5 " and "2.7", and the last has
    // too many digits for 64 bits.
    const char* bad[] = {"nan", "inf", "1e300", "2.7", "0x10", "", " 5", "5 ", "+5", "-1", "99999999999999999999"};
    for (const char* flag : {"--frames", "--seed", "--width", "--height", "--at-ms"}) {
        for (const char* value : bad) {
            SCOPED_TRACE(std::string(flag) + " " + value);
            o = {};
            EXPECT_FALSE(Parse({flag, value}, o, error));
            // rfind with position 0 can match only at the start, so this is a prefix test: the
            // message must open with the flag's name.
            EXPECT_EQ(error.rfind(std::string(flag) + " needs ", 0), 0u) << error;
        }
    }
    // Each flag's own range.
    for (auto args : std::vector<std::vector<std::string>>{{"--seed", "4294967296"}, {"--width", "63"}, {"--height", "16385"}}) {
        SCOPED_TRACE(args[0] + " " + args[1]);
        EXPECT_FALSE(Parse(args, o = {}, error));
        EXPECT_NE(error.find("a whole number from"), std::string::npos) << error;
    }
}

TEST(AppOptions, RefusedTextsAndCombinations) {
    AppOptions o;
    std::string error;
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    const Case cases[] = {
        {{"--data-dir", ""}, "--data-dir needs a folder (a value that is not empty)"},
        {{"--data-dir"}, "--data-dir needs a folder"},
        {{"--headless", "--screenshot", "x.png"}, "--screenshot needs a window"},
        {{"--fast"}, "unknown option \"--fast\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_FALSE(Parse(c.args, o = {}, error));
        // Only the start of the message is compared, so a case may leave out the end of a longer
        // text.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

TEST(AppOptionsQuery, QueryStringsBecomeFlags) {
    struct Case {
        const char* query;
        std::vector<std::string> args;
    };
    // An empty piece or one without a name ("&&", "=x") yields nothing, and an empty value leaves
    // the bare flag. In values %2D becomes "-", "+" a space and %2f a slash, so hex digits work in
    // either case.
    const Case cases[] = {
        {"", {}},
        {"?", {}},
        {"?autoplay=2&seed=1&language=ja", {"--autoplay", "2", "--seed", "1", "--language", "ja"}},
        {"headless&frames=60", {"--headless", "--frames", "60"}},
        {"?language=zh%2DTW&&=x&ad-seconds=", {"--language", "zh-TW", "--ad-seconds"}},
        {"?data-dir=my+saves%2f1", {"--data-dir", "my saves/1"}},
        {"?seed=%zz1%4", {"--seed", "%zz1%4"}},  // broken escapes are left as written
    };
    for (const Case& c : cases) EXPECT_EQ(AppOptions::ArgsFromQuery(c.query), c.args) << c.query;
}
