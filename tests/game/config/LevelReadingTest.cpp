// Level files read by address: the height rule, the JSON mapping the files rely on, and what is refused.
#include <gtest/gtest.h>
#include <google/protobuf/util/json_util.h>

#include "TableFixture.h"
#include "config/LevelDataReader.h"

namespace {

class LevelReading : public TableFixture {
protected:
    bool Read(const std::string& json) {
        WriteFile("Assets/GamePlay/DataTable/level/Lv_1.txt", json);
        return LevelDataReader::ReadLevel(LevelDataReader::NormalLevelAddress(1), &level, &height);
    }
    ConfigPB::LevelData level;
    int height = -1;
};

TEST_F(LevelReading, AddressesByKind) {
    EXPECT_EQ(LevelDataReader::NormalLevelAddress(12), "Assets/GamePlay/DataTable/level/Lv_12.txt");
    EXPECT_EQ(LevelDataReader::HardLevelAddress(5), "Assets/GamePlay/DataTable/levelhard/Lv_5.txt");
    EXPECT_EQ(LevelDataReader::SpecialLevelAddress(1), "Assets/GamePlay/DataTable/speciallevel/Lv_1.txt");
}

TEST_F(LevelReading, HeightIsTheLongestStickZerosIncluded) {
    ASSERT_TRUE(Read(R"({"typeLevel":"Normal","data":[{"stick":[1,2,1,2]},{"stick":[2,1,2,1]},)"
                     R"({"stick":[1,2,0,0]},{"stick":[0,0,0,0]},{"stick":[]}]})"));
    EXPECT_EQ(height, 4);
    ASSERT_EQ(level.data_size(), 5);
    EXPECT_EQ(level.data(2).stick_size(), 4);
    EXPECT_EQ(level.data(2).stick(1), 2);
    EXPECT_EQ(level.data(4).stick_size(), 0);

    ASSERT_TRUE(Read("{}"));
    EXPECT_EQ(height, 0);
    EXPECT_EQ(level.typelevel(), ConfigPB::Normal);
}

TEST_F(LevelReading, TypeByNameOrNumberAndNumbersAsStrings) {
    ASSERT_TRUE(Read(R"({"typeLevel":"Mask","data":[{"stick":[1,1]}]})"));
    std::string byName = level.SerializeAsString();
    ASSERT_TRUE(Read(R"({"typeLevel":1,"data":[{"stick":["1",1]}]})"));
    EXPECT_EQ(level.SerializeAsString(), byName);
    EXPECT_EQ(level.typelevel(), ConfigPB::Mask);
}

TEST_F(LevelReading, EachReadLevelIsLoggedAsOneLineOfItsJson) {
    engine::LogCapture log;
    ASSERT_TRUE(Read(R"({"no": 4, "typeLevel": "Mask",
                        "data": [{"stick": [1, 2, 0]}, {"stick": [2, 1, 0]}, {"stick": [0, 0, 0]}]})"));
    const auto lines = log.Texts(engine::LogLevel::Info);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].find('\n'), std::string::npos);
    ConfigPB::LevelData back;
    ASSERT_TRUE(google::protobuf::util::JsonStringToMessage(lines[0], &back).ok()) << lines[0];
    EXPECT_EQ(back.SerializeAsString(), level.SerializeAsString());
}

TEST_F(LevelReading, RefusedFilesLeaveTheLevelAloneAndSayWhy) {
    ASSERT_TRUE(Read(R"({"no":3,"data":[{"stick":[1]}]})"));
    const std::string good = level.SerializeAsString();
    struct Case {
        const char* json;
        const char* why;
    };
    const Case cases[] = {{R"({"data":[],"colour":1})", "colour"}, {"{\"data\":[", "Lv_1.txt"},
                          {R"({"typeLevel":"Hidden"})", "Lv_1.txt"}};
    for (const Case& c : cases) {
        engine::LogCapture log;
        EXPECT_FALSE(Read(c.json)) << c.json;
        EXPECT_EQ(level.SerializeAsString(), good);
        EXPECT_EQ(height, 1);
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
    rt->SetAssetRoot((SourceDir() / "assets").string());
    ASSERT_TRUE(LevelDataReader::ReadLevel(LevelDataReader::NormalLevelAddress(1), &level, &height));
    EXPECT_GT(height, 0);
    EXPECT_GT(level.data_size(), 1);
}

}  // namespace
