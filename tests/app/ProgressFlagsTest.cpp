// The progress-code flags: each alone is taken, together or without a code they are refused.
#include <gtest/gtest.h>

#include "app/AppFlags.h"

// Runs a table of argument lists through AppFlags::Parse to check the flags that export or import
// progress. An empty code counts as a missing one, and asking for both commands fails even when a
// code is given.
TEST(ProgressFlags, TakeOneCommandAndRefuseAMissingCodeOrBoth) {
    const struct {
        std::vector<std::string> args;
        bool ok;
        bool exportProgress;
        std::string code;
    } cases[] = {
        {{"--export-progress", "--data-dir", "d"}, true, true, ""},
        {{"--import-progress", "04D1-8401", "--data-dir", "d"}, true, false, "04D1-8401"},
        {{"--import-progress"}, false, false, ""},
        {{"--import-progress", ""}, false, false, ""},
        {{"--export-progress", "--import-progress", "04D1"}, false, true, "04D1"},
    };
    for (const auto& c : cases) {
        AppFlags o;
        std::string error;
        EXPECT_EQ(AppFlags::Parse(c.args, o, error), c.ok) << c.args[0] << " " << error;
        // Refused rows need only an error message; their exportProgress and code columns are not
        // compared.
        if (!c.ok) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(o.exportProgress, c.exportProgress);
        EXPECT_EQ(o.importProgress, c.code);
        EXPECT_EQ(o.run.dataDir, "d");
    }
}
