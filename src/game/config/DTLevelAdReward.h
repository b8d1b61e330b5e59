// The amounts the playing screen's ad-reward button can offer, by reward type.
#pragma once

#include <string>

#include "game/config/DTKeyedTable.h"
#include "game/config/PbDataTable.pb.h"

class DTLevelAdReward : public DTKeyedTable<DTLevelAdReward, ConfigPB::AdRewardType, ConfigPB::LevelAdReward> {
public:
    explicit DTLevelAdReward(const ConfigPB::Table& table)
        : DTKeyedTable(table.leveladreward(), [](const ConfigPB::LevelAdReward& r) { return r.rewardtype(); },
                       "LevelAdReward", &DescribeType) {}

    const ConfigPB::LevelAdReward& GetLevelAdRewardByRewardType(ConfigPB::AdRewardType id) const { return Get(id); }

    Dic& dicLevelAdRewards = rows;

private:
    // A type the schema does not name (a newer table) still shows as its number.
    static std::string DescribeType(const ConfigPB::AdRewardType& type) {
        const std::string& name = ConfigPB::AdRewardType_Name(type);
        return "RewardType " + (name.empty() ? std::to_string(static_cast<int>(type)) : name);
    }
};
