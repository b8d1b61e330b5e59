// Named numeric settings, looked up by the name of a GlobalCfgKeyType member.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/config/DTKeyedTable.h"
#include "game/config/GlobalCfgKeyType.h"
#include "game/config/PbDataTable.pb.h"

class DTGlobalCfg : public DTKeyedTable<DTGlobalCfg, std::string, ConfigPB::GlobalCfg> {
public:
    explicit DTGlobalCfg(const ConfigPB::Table& table)
        : DTKeyedTable(table.globalcfg(), [](const ConfigPB::GlobalCfg& r) { return r.key(); }, "GlobalCfg",
                       [](const std::string& key) { return "Key \"" + key + "\""; }) {}

    // Each reads one value field of the row whose Key is the member's name; a key the table
    // lacks throws DataTableError.
    int32_t GetIntByKey(ConfigPB::GlobalCfgKeyType keyType) const { return Row(keyType).intvalue(); }
    // A fresh copy: the caller may change it without touching the table.
    std::vector<int32_t> GetIntListByKey(ConfigPB::GlobalCfgKeyType keyType) const {
        const auto& list = Row(keyType).intarrvalue();
        return std::vector<int32_t>(list.begin(), list.end());
    }
    float GetFloatByKey(ConfigPB::GlobalCfgKeyType keyType) const { return Row(keyType).floatvalue(); }
    int64_t GetLongByKey(ConfigPB::GlobalCfgKeyType keyType) const { return Row(keyType).longvalue(); }

    Dic& dicGlobalCfgs = rows;

private:
    const ConfigPB::GlobalCfg& Row(ConfigPB::GlobalCfgKeyType keyType) const {
        return Get(ConfigPB::GlobalCfgKeyTypeName(keyType));
    }
};
