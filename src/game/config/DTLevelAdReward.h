// The amounts the playing screen's ad-reward button can offer, by reward type.
#pragma once

#include "PbDataTable.pb.h"
#include "config/OrderedDic.h"

class DTLevelAdReward {
public:
    // Set when a build has indexed every row; null before the first build.
    static DTLevelAdReward* Instance;

    // Indexes every LevelAdReward row in file order; a repeated type throws DataTableError.
    explicit DTLevelAdReward(const ConfigPB::Table& table);
    ~DTLevelAdReward();
    DTLevelAdReward(const DTLevelAdReward&) = delete;
    DTLevelAdReward& operator=(const DTLevelAdReward&) = delete;

    // The row for the type; a type the table lacks throws DataTableError.
    const ConfigPB::LevelAdReward& GetLevelAdRewardByRewardType(ConfigPB::AdRewardType id) const;

    OrderedDic<ConfigPB::AdRewardType, ConfigPB::LevelAdReward> dicLevelAdRewards;
};
