// Level files read by address: the height rule, the JSON mapping the files rely on, and what is refused.
#include <gtest/gtest.h>
#include <google/protobuf/util/json_util.h>

#include "TableFixture.h"
#include "game/config/LevelDataReader.h"
#include "levels/LevelBoard.h"
#include "support/LogCapture.h"

namespace {

// Runs LevelDataReader against real files: each test hands Read a JSON text, which goes to level
// 1's normal address below the fixture's temporary asset root and is read back from there into
// level and height. Both members keep their values from one Read to the next within a test, so a
// refused read can be compared with the accepted one before it. Where messages matter, a
// LogCapture is opened before the read and its texts are checked afterwards.
class LevelReading : public TableFixture {
protected:
    // The path written must equal NormalLevelAddress(1), or the reader would look for another
    // file. Each call overwrites the last text.
    bool Read(const std::string& json) {
        WriteFile("Assets/GamePlay/DataTable/level/Lv_1.txt", json);
        return LevelDataReader::ReadLevel(LevelDataReader::NormalLevelAddress(1), &level, &height);
    }
    ConfigPB::LevelData level;
    // No level has this height, so a read that failed to set it would show.
    int height = -1;
};

TEST_F(LevelReading, AddressesByKind) {
    EXPECT_EQ(LevelDataReader::NormalLevelAddress(12), "Assets/GamePlay/DataTable/level/Lv_12.txt");
    EXPECT_EQ(LevelDataReader::HardLevelAddress(5), "Assets/GamePlay/DataTable/levelhard/Lv_5.txt");
    EXPECT_EQ(LevelDataReader::SpecialLevelAddress(1), "Assets/GamePlay/DataTable/speciallevel/Lv_1.txt");
}

TEST_F(LevelReading, HeightIsTheLongestStickZerosIncluded) {
    // Colours 1 and 2 occur eight times each, a multiple of the height 4, so the level passes the
    // colour check; zeros, short sticks and the empty stick do not upset it.
    ASSERT_TRUE(Read(R"({"typeLevel":"Normal","data":[{"stick":[1,2,1,2]},{"stick":[2,1,2,1]},)"
                     R"({"stick":[1,2,0,0]},{"stick":[0,0,0,0]},{"stick":[]},{"stick":[2,1]},{"stick":[1,2,1,2]}]})"));
    EXPECT_EQ(height, 4);
    ASSERT_EQ(level.data_size(), 7);
    // Zeros stay in the stick as entries.
    EXPECT_EQ(level.data(2).stick_size(), 4);
    EXPECT_EQ(level.data(2).stick(1), 2);
    EXPECT_EQ(level.data(4).stick_size(), 0);
    EXPECT_EQ(level.typelevel(), ConfigPB::Normal);
}

// Sticks of three nuts in turning colour order: every colour a multiple of the height.
std::string Sticks(int n, int height = 3) {
    std::string json = R"({"data":[)";
    for (int i = 0; i < n; ++i) {
        json += i ? ",{\"stick\":[" : "{\"stick\":[";
        // With height 3, stick 0 is 1,2,3 and stick 1 is 2,3,1. Each stick holds every colour
        // once, so a colour occurs n times in all, which is a multiple of the height only when n
        // is.
        for (int j = 0; j < height; ++j) json += (j ? "," : "") + std::to_string((i + j) % height + 1);
        json += "]}";
    }
    return json + "]}";
}

TEST_F(LevelReading, TheBoardsLimitsAreTheLargestLevelRead) {
    EXPECT_TRUE(Read(Sticks(levels::kMaxBoardSticks)));
    // The height limit: colours 1 to 10 occur ten times each.
    EXPECT_TRUE(Read(Sticks(10, 10)));
}

TEST_F(LevelReading, TypeByNameOrNumberAndNumbersAsStrings) {
    ASSERT_TRUE(Read(R"({"typeLevel":"Mask","data":[{"stick":[1,2]},{"stick":[2,1]}]})"));
    std::string byName = level.SerializeAsString();
    ASSERT_TRUE(Read(R"({"typeLevel":1,"data":[{"stick":["1",2]},{"stick":[2,"1"]}]})"));
    EXPECT_EQ(level.SerializeAsString(), byName);
    EXPECT_EQ(level.typelevel(), ConfigPB::Mask);
}

TEST_F(LevelReading, EachReadLevelIsLoggedAsOneLineOfItsJson) {
    engine::LogCapture log;
    // The text itself spans two lines, so logging the file as it stands would fail the newline
    // check below.
    ASSERT_TRUE(Read(R"({"no": 4, "typeLevel": "Mask",
                        "data": [{"stick": [1, 2, 1]}, {"stick": [2, 1, 2]}, {"stick": [0, 0, 0]}]})"));
    const auto lines = log.Texts(engine::LogLevel::Info);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].find('\n'), std::string::npos);
    ConfigPB::LevelData back;
    ASSERT_TRUE(google::protobuf::util::JsonStringToMessage(lines[0], &back).ok()) << lines[0];
    EXPECT_EQ(back.SerializeAsString(), level.SerializeAsString());
}

TEST_F(LevelReading, RefusedFilesLeaveTheLevelAloneAndSayWhy) {
    // A good level of height 2 comes first, so that any change made by a refused file is visible.
    ASSERT_TRUE(Read(R"({"no":3,"data":[{"stick":[1,2]},{"stick":[2,1]}]})"));
    const std::string good = level.SerializeAsString();
    // In why stands a part of the expected error. The level with three nuts of each colour fails
    // because 3 is not a multiple of 2; the one with colour 13 is balanced, so only the colour
    // number is at fault.
    struct Case {
        std::string json;
        const char* why;
    };
    // Files that parse but cannot be played are refused as firmly as ones that do not parse.
    const Case cases[] = {{R"({"data":[],"colour":1})", "colour"},
                          {"{\"data\":[", "Lv_1.txt"},
                          {R"({"typeLevel":"Hidden"})", "Lv_1.txt"},
                          {"{}", "no sticks"},
                          {R"({"data":[{"stick":[1,2]},{"stick":[1,2]},{"stick":[2,1]}]})", "not a multiple of the height 2"},
                          {R"({"data":[{"stick":[13,1]},{"stick":[1,13]}]})", "colour 13"},
                          {Sticks(levels::kMaxBoardSticks + 1), "16 sticks, at most 15"},
                          {Sticks(2, 11), "height 11, at most 10"}};
    for (const Case& c : cases) {
        // A new capture for each case keeps the count of one error exact.
        engine::LogCapture log;
        EXPECT_FALSE(Read(c.json)) << c.json;
        EXPECT_EQ(level.SerializeAsString(), good);
        EXPECT_EQ(height, 2);
        auto errors = log.Texts(engine::LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u) << c.json;
        EXPECT_NE(errors[0].find("Assets/GamePlay/DataTable/level/Lv_1.txt"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.why), std::string::npos) << errors[0];
    }
    engine::LogCapture log;
    EXPECT_FALSE(LevelDataReader::ReadLevel(LevelDataReader::SpecialLevelAddress(404), &level, &height));
    EXPECT_TRUE(log.ContainsText("speciallevel/Lv_404.txt: missing"));
}

TEST_F(LevelReading, ShippedFirstLevelReads) {
    // Moves the runtime from the temporary root to the checkout, so the real level 1 is read.
    rt->SetAssetRoot((SourceDir() / "assets").string());
    ASSERT_TRUE(LevelDataReader::ReadLevel(LevelDataReader::NormalLevelAddress(1), &level, &height));
    EXPECT_GT(height, 0);
    EXPECT_GT(level.data_size(), 1);
}

}  // namespace
