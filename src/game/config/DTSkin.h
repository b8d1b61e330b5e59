// The nut skins of the shop, by skin id, in file order.
#pragma once

#include <cstdint>
#include <string>

#include "game/config/DTKeyedTable.h"
#include "game/config/PbDataTable.pb.h"

class DTSkin : public DTKeyedTable<DTSkin, int32_t, ConfigPB::Skin> {
public:
    explicit DTSkin(const ConfigPB::Table& table)
        : DTKeyedTable(table.skin(), [](const ConfigPB::Skin& r) { return r.id(); }, "Skin",
                       [](const int32_t& id) { return "ID " + std::to_string(id); }) {}

    const ConfigPB::Skin& GetSkinByID(int32_t id) const { return Get(id); }

    Dic& dicSkins = rows;
};
