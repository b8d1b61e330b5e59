// The checks a loaded record passes before play: values that parse but cannot be played are mended.
#pragma once

#include <cstdint>
#include <string>

#include "game/playerdata/PlayerData.pb.h"

class DTSkin;
class DTTheme;

class NormalDataCheck {
public:
    // Level numbers stay far enough below INT32_MAX that "the next level" never overflows.
    static constexpr int32_t kMaxLevelId = 1'000'000'000;
    // The most gems, chest or theme fragments and props a record holds: gains stop there.
    static constexpr int32_t kMaxCount = 1'000'000'000;
    static constexpr int32_t kDefaultBackGroundId = 11;
    static constexpr int32_t kDefaultNutId = 6;

    // Mends every field that cannot be played and logs a warning per field naming the stored and
    // the new value: unknown background or skin ids (selected ones fall back to the defaults,
    // unlocked ones are dropped), level numbers outside 1..kMaxLevelId, gems, props and fragment
    // counts outside 0..kMaxCount, a day of the month outside 0..31. Without a table (null) its ids are not
    // checked. Returns how many fields were changed.
    static int Apply(Msg::NormalData& data, const DTTheme* themes, const DTSkin* skins);

    // The first value outside what Apply allows, as "field value"; "" when every value is in range.
    static std::string FirstOutOfRange(const Msg::NormalData& data);

    // `value` + `delta` held within [0, max], computed without overflow.
    static int32_t SaturatedAdd(int32_t value, int64_t delta, int32_t max = kMaxCount);
    // The level after `levelId`, no further than kMaxLevelId.
    static int32_t NextLevelId(int32_t levelId) { return SaturatedAdd(levelId, 1, kMaxLevelId); }
};
