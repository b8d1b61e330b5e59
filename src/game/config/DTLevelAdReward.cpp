// Ad-reward offers by reward type.
#include "config/DTLevelAdReward.h"

#include <string>

#include "config/DataTableError.h"

// Indexes the ad-reward rows by reward type and publishes the finished table through Instance. A
// repeated type stops the build and an absent one stops the look-up, both with a DataTableError.
DTLevelAdReward* DTLevelAdReward::Instance = nullptr;

namespace {
std::string TypeName(ConfigPB::AdRewardType type) {
    const std::string& name = ConfigPB::AdRewardType_Name(type);
    // The name is empty for a value the schema does not list, so an unlisted 7 would read
    // "RewardType 7" in the error.
    return name.empty() ? std::to_string(static_cast<int>(type)) : name;
}
}  // namespace

DTLevelAdReward::DTLevelAdReward(const ConfigPB::Table& table) {
    dicLevelAdRewards.reserve(table.leveladreward_size());
    for (const ConfigPB::LevelAdReward& row : table.leveladreward())
        if (!dicLevelAdRewards.Add(row.rewardtype(), row))
            throw DataTableError("LevelAdReward: duplicate RewardType " + TypeName(row.rewardtype()));
    Instance = this;
}

DTLevelAdReward::~DTLevelAdReward() {
    if (Instance == this) Instance = nullptr;
}

const ConfigPB::LevelAdReward& DTLevelAdReward::GetLevelAdRewardByRewardType(ConfigPB::AdRewardType id) const {
    if (const ConfigPB::LevelAdReward* row = dicLevelAdRewards.Find(id)) return *row;
    throw DataTableError("LevelAdReward: no row for RewardType " + TypeName(id));
}
