// Sound effects by sound id.
#include "config/DTSound.h"

#include "config/DataTableError.h"

// Indexes the sounds by their string id; a repeated or unknown id throws a DataTableError that
// quotes it.
DTSound* DTSound::Instance = nullptr;

DTSound::DTSound(const ConfigPB::Table& table) {
    dicSounds.reserve(table.sound_size());
    for (const ConfigPB::Sound& row : table.sound())
        if (!dicSounds.Add(row.id(), row)) throw DataTableError("Sound: duplicate Id \"" + row.id() + "\"");
    // Reached only once each row is in, so a failed build never replaces the table in use.
    Instance = this;
}

DTSound::~DTSound() {
    if (Instance == this) Instance = nullptr;
}

const ConfigPB::Sound& DTSound::GetSoundById(const std::string& id) const {
    if (const ConfigPB::Sound* row = dicSounds.Find(id)) return *row;
    throw DataTableError("Sound: no row with Id \"" + id + "\"");
}
