// Backgrounds by theme id, in file order: board texture, shop and reward icons.
#pragma once

#include <cstdint>
#include <string>

#include "PbDataTable.pb.h"
#include "config/OrderedDic.h"

class DTTheme {
public:
    // Set when a build has indexed every row; null before the first build.
    static DTTheme* Instance;

    // Indexes every Theme row in file order; a repeated key throws DataTableError.
    explicit DTTheme(const ConfigPB::Table& table);
    ~DTTheme();
    DTTheme(const DTTheme&) = delete;
    DTTheme& operator=(const DTTheme&) = delete;

    // The row under the key; a key the table lacks throws DataTableError.
    const ConfigPB::Theme& GetThemeByID(int32_t id) const;

    OrderedDic<int32_t, ConfigPB::Theme> dicThemes;
};
