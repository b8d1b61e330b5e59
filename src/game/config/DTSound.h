// Sound effects by sound id.
#pragma once

#include <string>

#include "game/config/DTKeyedTable.h"
#include "game/config/PbDataTable.pb.h"

// Hands the keyed-table base the sound rows, a way to read their ids and a wording for errors,
// then exposes the base's look-up and map under sound names.
class DTSound : public DTKeyedTable<DTSound, std::string, ConfigPB::Sound> {
public:
    explicit DTSound(const ConfigPB::Table& table)
        : DTKeyedTable(table.sound(), [](const ConfigPB::Sound& r) { return r.id(); }, "Sound",
                       [](const std::string& id) { return "Id \"" + id + "\""; }) {}

    const ConfigPB::Sound& GetSoundById(const std::string& id) const { return Get(id); }

    Dic& dicSounds = rows;
};
