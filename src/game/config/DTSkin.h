// The nut skins of the shop, by skin id, in file order.
#pragma once

#include <cstdint>
#include <string>

#include "PbDataTable.pb.h"
#include "config/OrderedDic.h"

class DTSkin {
public:
    // Set when a build has indexed every row; null before the first build.
    static DTSkin* Instance;

    // Indexes every Skin row in file order; a repeated key throws DataTableError.
    explicit DTSkin(const ConfigPB::Table& table);
    ~DTSkin();
    DTSkin(const DTSkin&) = delete;
    DTSkin& operator=(const DTSkin&) = delete;

    // The row under the key; a key the table lacks throws DataTableError.
    const ConfigPB::Skin& GetSkinByID(int32_t id) const;

    OrderedDic<int32_t, ConfigPB::Skin> dicSkins;
};
