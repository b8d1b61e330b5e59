// Level file reading: proto3 JSON, unknown keys refused, the height rule.
#include <gtest/gtest.h>

#include "levels/LevelReader.h"
#include "levels/LevelWriter.h"

using namespace levels;

namespace {

// The fourth stick holds only zeros yet still lists four entries, so it counts like the full ones.
// Height starts at -1, so the 4 can only come from the reader.
TEST(LevelReader, HeightIsTheLongestStickListZerosIncluded) {
  ConfigPB::LevelData level;
  int height = -1;
  std::string error;
  ASSERT_TRUE(ReadLevelText(R"({"data":[{"stick":[1,2,3,4]},{"stick":[4,3,2,1]},{"stick":[1,1,2,2]},
                                {"stick":[0,0,0,0]}]})",
                            &level, &height, &error))
      << error;
  EXPECT_EQ(height, 4);
  EXPECT_EQ(level.data_size(), 4);
}

// No stick here has more than two nuts; the height of 4 comes from the first list, 1,2,0,0, whose
// zeros are counted as places.
TEST(LevelReader, TrailingZerosStateTheHeight) {
  ConfigPB::LevelData level;
  int height = 0;
  ASSERT_TRUE(ReadLevelText(R"({"data":[{"stick":[1,2,0,0]},{"stick":[1]}]})", &level, &height, nullptr));
  EXPECT_EQ(height, 4);
  // With no sticks at all there is no list to measure, and the height is 0.
  EXPECT_EQ(LevelHeight(ConfigPB::LevelData()), 0);
}

TEST(LevelReader, TypeLevelByNameOrNumberReadsTheSame) {
  ConfigPB::LevelData byName, byNumber;
  ASSERT_TRUE(ReadLevelText(R"({"typeLevel":"Mask","data":[{"stick":[1]}]})", &byName, nullptr, nullptr));
  ASSERT_TRUE(ReadLevelText(R"({"typeLevel":1,"data":[{"stick":[1]}]})", &byNumber, nullptr, nullptr));
  EXPECT_EQ(byName.typelevel(), ConfigPB::Mask);
  // Comparing the serialized bytes covers the whole message, so a difference outside the type
  // would show too.
  EXPECT_EQ(byName.SerializeAsString(), byNumber.SerializeAsString());
}

// Proto3 JSON lets an integer be quoted, and one list may mix both forms, as "3" and 1 do here.
TEST(LevelReader, NumbersMayBeDecimalStrings) {
  ConfigPB::LevelData level;
  ASSERT_TRUE(ReadLevelText(R"({"no":"7","data":[{"stick":["3",1]}]})", &level, nullptr, nullptr));
  EXPECT_EQ(level.no(), 7);
  EXPECT_EQ(level.data(0).stick(0), 3);
}

TEST(LevelReader, RejectsWhatIsNotALevelAndNamesTheReason) {
  const struct {
    const char* text;
    const char* part;  // a piece of the error text
  } cases[] = {
      {R"({"data":[{"stick":[1]}],"colours":3})", "colours"},
      {R"({"data":[{"stik":[1]}]})", "stik"},
      {R"({"data":[{"stick":[1,]})", ""},
      {R"({"typeLevel":"Hidden"})", ""},
      {"", ""},
      {"[]", ""},
  };
  for (const auto& c : cases) {
    ConfigPB::LevelData level;
    std::string error;
    EXPECT_FALSE(ReadLevelText(c.text, &level, nullptr, &error)) << c.text;
    EXPECT_NE(error.find("not a valid LevelData"), std::string::npos) << error;
    // An empty part is found in any string, so those rows check only the shared prefix above; the
    // first two must also name the unknown key.
    EXPECT_NE(error.find(c.part), std::string::npos) << error;
  }
}

// A negative number and sortStick entries that match no stick are accepted on reading.
TEST(LevelReader, NoAndSortStickMayHoldAnything) {
  ConfigPB::LevelData level;
  ASSERT_TRUE(ReadLevelText(R"({"no":-5,"sortStick":[9,-1,100],"data":[{"stick":[2,2]}]})", &level,
                            nullptr, nullptr));
  EXPECT_EQ(level.sortstick_size(), 3);
}

// Both outputs are null, so the failed open must be reported without writing through them.
TEST(LevelReader, MissingFileIsAnError) {
  std::string error;
  EXPECT_FALSE(ReadLevelFile("/nonexistent/Lv_1.txt", nullptr, nullptr, &error));
  EXPECT_EQ(error, "cannot open file");
}

TEST(LevelWriter, WritesWhatTheReaderReadsBackWithTheHeight) {
  ConfigPB::LevelData level;
  level.set_no(12);
  level.set_typelevel(ConfigPB::Mask);
  for (auto nuts : {std::vector<int>{1, 2}, std::vector<int>{2, 1, 1}, std::vector<int>{}}) {
    auto* s = level.add_data()->mutable_stick();
    for (int c : nuts) s->Add(c);
  }
  // The longest stick has three nuts, so a height of 5 survives the round trip only if the writer
  // pads with zeros.
  const std::string text = WriteLevelText(level, 5);
  EXPECT_NE(text.find("\"typeLevel\": \"Mask\""), std::string::npos);
  ConfigPB::LevelData back;
  int height = 0;
  std::string error;
  ASSERT_TRUE(ReadLevelText(text, &back, &height, &error)) << error << "\n" << text;
  EXPECT_EQ(height, 5);
  EXPECT_EQ(back.no(), 12);
  EXPECT_EQ(back.typelevel(), ConfigPB::Mask);
  // Stops the test here on a wrong count, since the lines below index sticks 1 and 2.
  ASSERT_EQ(back.data_size(), 3);
  EXPECT_EQ(back.data(1).stick_size(), 5);
  EXPECT_EQ(back.data(1).stick(2), 1);
  // Stick 1 comes back as 2,1,1,0,0: index 2 is its last nut and index 3 the first padding zero.
  EXPECT_EQ(back.data(1).stick(3), 0);
  EXPECT_EQ(back.data(2).stick_size(), 5);
}

}  // namespace
