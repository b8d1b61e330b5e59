// Named numeric settings, looked up by the name of a GlobalCfgKeyType member.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "PbDataTable.pb.h"
#include "config/GlobalCfgKeyType.h"
#include "config/OrderedDic.h"

class DTGlobalCfg {
public:
    // Set when a build has indexed every row; null before the first build.
    static DTGlobalCfg* Instance;

    // Indexes every GlobalCfg row in file order; a repeated Key throws DataTableError.
    explicit DTGlobalCfg(const ConfigPB::Table& table);
    ~DTGlobalCfg();
    DTGlobalCfg(const DTGlobalCfg&) = delete;
    DTGlobalCfg& operator=(const DTGlobalCfg&) = delete;

    // Each reads one value field of the row whose Key is the member's name; a key the table
    // lacks throws DataTableError.
    int32_t GetIntByKey(ConfigPB::GlobalCfgKeyType keyType) const;
    // A fresh copy: the caller may change it without touching the table.
    std::vector<int32_t> GetIntListByKey(ConfigPB::GlobalCfgKeyType keyType) const;
    float GetFloatByKey(ConfigPB::GlobalCfgKeyType keyType) const;
    int64_t GetLongByKey(ConfigPB::GlobalCfgKeyType keyType) const;

    OrderedDic<std::string, ConfigPB::GlobalCfg> dicGlobalCfgs;

private:
    const ConfigPB::GlobalCfg& Row(ConfigPB::GlobalCfgKeyType keyType) const;
};
