// The game's own flags beside the engine's: whole numbers and shares in range, and the same flags
// from a web page's query string.
#include <gtest/gtest.h>

#include "app/AppFlags.h"

// Feeds argument lists to AppFlags::Parse and checks both the values it stores and the errors it
// reports. The first test mixes the game's flags with the engine's, which land in the nested run
// member, then goes through refused values. The second turns query strings into arguments with
// ArgsFromQuery and passes them to the same parser.
TEST(AppFlags, GameFlagsAreCheckedAndTheEnginesStillRead) {
    AppFlags o;
    std::string error;
    ASSERT_TRUE(AppFlags::Parse({"--headless", "--autoplay", "3", "--ad-seconds", "0", "--ad-fail", "0.25",
                                 "--seed", "9", "--language", "ja"},
                                o, error))
        << error;
    EXPECT_EQ(o.autoplay, 3);
    EXPECT_EQ(o.adSeconds, 0);
    // 0.25 is a power of two and has an exact binary form, so plain equality is enough.
    EXPECT_EQ(o.adFail, 0.25);
    EXPECT_TRUE(o.run.headless);
    EXPECT_EQ(o.run.seed, 9u);
    EXPECT_EQ(o.run.language, "ja");

    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    // Several rows sit just past a limit, such as 0 against a minimum of 1 and 3601 against a
    // maximum of 3600. The value 1e-1 equals 0.1 and is in range, so that row pins down that
    // exponent notation is refused.
    const Case cases[] = {
        {{"--autoplay", "0"}, "--autoplay needs a level count (a whole number from 1 to 1000000)"},
        {{"--autoplay", "2.5"}, "--autoplay needs a level count (a whole number)"},
        {{"--ad-seconds", "3601"}, "--ad-seconds needs seconds (a whole number from 0 to 3600)"},
        {{"--ad-seconds", "-1"}, "--ad-seconds needs seconds (a whole number from 0 to 3600)"},
        {{"--ad-fail", "nan"}, "--ad-fail needs a failure rate (a number from 0 to 1)"},
        {{"--ad-fail", "1e-1"}, "--ad-fail needs a failure rate (a number from 0 to 1)"},
        {{"--ad-fail", "1.5"}, "--ad-fail needs a failure rate (a number from 0 to 1)"},
        {{"--headless", "--screenshot", "x.png"}, "--screenshot needs a window"},
        {{"--fast"}, "unknown option \"--fast\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        // Starts each row from default flags, so nothing parsed for an earlier row carries over.
        o = {};
        EXPECT_FALSE(AppFlags::Parse(c.args, o, error));
        // A result of 0 from rfind with start 0 means the message begins with the expected text;
        // more may follow it.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

TEST(AppFlags, QueryFlagsAreCheckedLikeCommandLineFlags) {
    AppFlags o;
    std::string error;
    ASSERT_TRUE(AppFlags::Parse(engine::AppOptions::ArgsFromQuery("?autoplay=3&seed=7&external-taps"), o, error)) << error;
    EXPECT_EQ(o.autoplay, 3);
    EXPECT_EQ(o.run.seed, 7u);
    EXPECT_TRUE(o.externalTaps);

    // Only the refusal and some message are required here, not its wording.
    for (const char* bad : {"?autoplay=many", "?autoplay", "?wipe=1", "?seed=-1"}) {
        AppFlags rejected;
        EXPECT_FALSE(AppFlags::Parse(engine::AppOptions::ArgsFromQuery(bad), rejected, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}
