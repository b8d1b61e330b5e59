// Sound effects by sound id.
#pragma once

#include <cstdint>
#include <string>

#include "PbDataTable.pb.h"
#include "config/OrderedDic.h"

class DTSound {
public:
    // Set when a build has indexed every row; null before the first build.
    static DTSound* Instance;

    // Indexes every Sound row in file order; a repeated key throws DataTableError.
    explicit DTSound(const ConfigPB::Table& table);
    ~DTSound();
    DTSound(const DTSound&) = delete;
    DTSound& operator=(const DTSound&) = delete;

    // The row under the key; a key the table lacks throws DataTableError.
    const ConfigPB::Sound& GetSoundById(const std::string& id) const;

    OrderedDic<std::string, ConfigPB::Sound> dicSounds;
};
