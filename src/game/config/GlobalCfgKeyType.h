// Names of the global settings: a row's Key is the member's name spelled exactly.
#pragma once

#include <cstdint>
#include <string>

namespace ConfigPB {

// Members 1 to 4 are read by count (the n-th free-gem ad of the day reads member n), so they
// must keep the values 1 to 4.
enum class GlobalCfgKeyType : int32_t {
    None = 0,
    StoreAd1GoldCount = 1,
    StoreAd2GoldCount = 2,
    StoreAd3GoldCount = 3,
    StoreAd4GoldCount = 4,
    CompleteLevelGoldCount = 5,
    BoxGoldCount = 6,
    CompleteLevelAdGoldCount = 7,
};

// The member's name; a value outside the enumeration gives its number as text.
std::string GlobalCfgKeyTypeName(GlobalCfgKeyType keyType);

}  // namespace ConfigPB
