// How many level files each set ships, and which file a level number beyond the last one plays.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {
class AssetSystem;
}

class LevelFileIndex {
public:
    enum class Set { Normal, Hard, Special };
    static constexpr const char* kAddress = "Assets/GamePlay/DataTable/LevelIndex.txt";

    // The set's folder under DataTable/, as the index and the par table name it.
    static const char* Folder(Set set);
    // Lines "<folder> <first> <last>"; '#' starts a comment. Unknown folders are ignored.
    static LevelFileIndex Parse(const std::string& text);
    // The shipped index; an index that is missing knows no set and maps every number to itself.
    static LevelFileIndex FromAssets(engine::AssetSystem& assets);

    bool Knows(Set set) const { return Last(set) > 0; }
    int32_t Last(Set set) const { return last_[size_t(set)]; }
    // The file number that level `levelId` of `set` is played from.
    int32_t FileFor(Set set, int32_t levelId) const;

private:
    int32_t last_[3] = {0, 0, 0};
};
