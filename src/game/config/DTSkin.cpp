// Nut skins by id.
#include "config/DTSkin.h"

#include "config/DataTableError.h"

// Indexes the nut skins by id, refusing a repeated id while building and an unknown id on look-up.
DTSkin* DTSkin::Instance = nullptr;

DTSkin::DTSkin(const ConfigPB::Table& table) {
    dicSkins.reserve(table.skin_size());
    for (const ConfigPB::Skin& row : table.skin())
        if (!dicSkins.Add(row.id(), row))
            throw DataTableError("Skin: duplicate ID " + std::to_string(row.id()));
    Instance = this;
}

DTSkin::~DTSkin() {
    // Clears the pointer only if it is still this table's, so destroying an older table leaves a
    // newer one reachable.
    if (Instance == this) Instance = nullptr;
}

const ConfigPB::Skin& DTSkin::GetSkinByID(int32_t id) const {
    if (const ConfigPB::Skin* row = dicSkins.Find(id)) return *row;
    throw DataTableError("Skin: no row with ID " + std::to_string(id));
}
