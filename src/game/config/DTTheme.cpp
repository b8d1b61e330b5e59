// Backgrounds by theme id.
#include "config/DTTheme.h"

#include "config/DataTableError.h"

// Indexes the themes by numeric id, throwing a DataTableError on a repeated id or on a look-up
// that finds none.
DTTheme* DTTheme::Instance = nullptr;

DTTheme::DTTheme(const ConfigPB::Table& table) {
    dicThemes.reserve(table.theme_size());
    for (const ConfigPB::Theme& row : table.theme())
        if (!dicThemes.Add(row.id(), row))
            throw DataTableError("Theme: duplicate ID " + std::to_string(row.id()));
    Instance = this;
}

DTTheme::~DTTheme() {
    // A table that is no longer the current one must not null the pointer its successor has set.
    if (Instance == this) Instance = nullptr;
}

const ConfigPB::Theme& DTTheme::GetThemeByID(int32_t id) const {
    if (const ConfigPB::Theme* row = dicThemes.Find(id)) return *row;
    throw DataTableError("Theme: no row with ID " + std::to_string(id));
}
