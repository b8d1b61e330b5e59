// Backgrounds by theme id, in file order: board texture, shop and reward icons.
#pragma once

#include <cstdint>
#include <string>

#include "game/config/DTKeyedTable.h"
#include "game/config/PbDataTable.pb.h"

class DTTheme : public DTKeyedTable<DTTheme, int32_t, ConfigPB::Theme> {
public:
    explicit DTTheme(const ConfigPB::Table& table)
        : DTKeyedTable(table.theme(), [](const ConfigPB::Theme& r) { return r.id(); }, "Theme",
                       [](const int32_t& id) { return "ID " + std::to_string(id); }) {}

    const ConfigPB::Theme& GetThemeByID(int32_t id) const { return Get(id); }

    Dic& dicThemes = rows;
};
