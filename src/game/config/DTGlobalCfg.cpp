// Named numeric settings.
#include "config/DTGlobalCfg.h"

#include "config/DataTableError.h"

// Indexes the GlobalCfg rows by key string and answers typed look-ups by enum member. Each getter
// goes through Row, which turns the member into its name and finds the row, then reads one value
// field from it.
DTGlobalCfg* DTGlobalCfg::Instance = nullptr;

DTGlobalCfg::DTGlobalCfg(const ConfigPB::Table& table) {
    dicGlobalCfgs.reserve(table.globalcfg_size());
    for (const ConfigPB::GlobalCfg& row : table.globalcfg())
        if (!dicGlobalCfgs.Add(row.key(), row)) throw DataTableError("GlobalCfg: duplicate Key \"" + row.key() + "\"");
    // Set last, so a duplicate key throws before a half-filled table can be reached through
    // Instance.
    Instance = this;
}

DTGlobalCfg::~DTGlobalCfg() {
    if (Instance == this) Instance = nullptr;
}

const ConfigPB::GlobalCfg& DTGlobalCfg::Row(ConfigPB::GlobalCfgKeyType keyType) const {
    // The member's name is the key, so a renamed member stops matching its row and the look-up
    // throws.
    std::string key = ConfigPB::GlobalCfgKeyTypeName(keyType);
    if (const ConfigPB::GlobalCfg* row = dicGlobalCfgs.Find(key)) return *row;
    throw DataTableError("GlobalCfg: no row with Key \"" + key + "\"");
}

int32_t DTGlobalCfg::GetIntByKey(ConfigPB::GlobalCfgKeyType keyType) const { return Row(keyType).intvalue(); }

std::vector<int32_t> DTGlobalCfg::GetIntListByKey(ConfigPB::GlobalCfgKeyType keyType) const {
    const auto& list = Row(keyType).intarrvalue();
    return std::vector<int32_t>(list.begin(), list.end());
}

float DTGlobalCfg::GetFloatByKey(ConfigPB::GlobalCfgKeyType keyType) const { return Row(keyType).floatvalue(); }

int64_t DTGlobalCfg::GetLongByKey(ConfigPB::GlobalCfgKeyType keyType) const { return Row(keyType).longvalue(); }
