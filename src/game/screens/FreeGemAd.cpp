// The free-gem ladder: GlobalCfg keys 1 to 4 are the day's four ads' amounts.
#include "game/screens/FreeGemAd.h"

#include "game/config/DTGlobalCfg.h"
#include "game/playerdata/NormalDataHandler.h"

namespace FreeGemAd {

int NextAmount() {
    const int watched = NormalDataHandler::Instance()->StoreAdWatchCount();
    if (watched > 3) return 0;
    return DTGlobalCfg::Instance()->GetIntByKey(ConfigPB::GlobalCfgKeyType(watched + 1));
}

int Grant() {
    NormalDataHandler* data = NormalDataHandler::Instance();
    const int n = data->StoreAdWatchCount();
    if (n > 3) return 0;
    const int amount = DTGlobalCfg::Instance()->GetIntByKey(ConfigPB::GlobalCfgKeyType(n + 1));
    data->AddGoldCount(amount);
    // Read again: a day change in between starts the ladder from 0.
    data->SetStoreAdWatchCount(data->StoreAdWatchCount() + 1);
    return amount;
}

}  // namespace FreeGemAd
