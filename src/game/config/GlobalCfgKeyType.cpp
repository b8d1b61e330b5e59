// Member names of the global settings enumeration.
#include "game/config/GlobalCfgKeyType.h"

namespace ConfigPB {

// Maps each settings enumerator to the exact text a table row's Key has to match. The spelling is
// data rather than display text, so an enumerator and its string have to change together with the
// table.
std::string GlobalCfgKeyTypeName(GlobalCfgKeyType keyType) {
    switch (keyType) {
        case GlobalCfgKeyType::None: return "None";
        case GlobalCfgKeyType::StoreAd1GoldCount: return "StoreAd1GoldCount";
        case GlobalCfgKeyType::StoreAd2GoldCount: return "StoreAd2GoldCount";
        case GlobalCfgKeyType::StoreAd3GoldCount: return "StoreAd3GoldCount";
        case GlobalCfgKeyType::StoreAd4GoldCount: return "StoreAd4GoldCount";
        case GlobalCfgKeyType::CompleteLevelGoldCount: return "CompleteLevelGoldCount";
        case GlobalCfgKeyType::BoxGoldCount: return "BoxGoldCount";
        case GlobalCfgKeyType::CompleteLevelAdGoldCount: return "CompleteLevelAdGoldCount";
    }
    // The switch has no default, so a number without a case lands here: 9 comes back as "9".
    return std::to_string(static_cast<int32_t>(keyType));
}

}  // namespace ConfigPB
