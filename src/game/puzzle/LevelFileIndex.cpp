// The shipped level index and the wrap-around for players who are past the last file.
#include "game/puzzle/LevelFileIndex.h"

#include "engine/assets/AssetSystem.h"
#include "levels/LevelReader.h"
#include "levels/LevelStages.h"

const char* LevelFileIndex::Folder(Set set) {
    switch (set) {
        case Set::Hard: return "levelhard";
        case Set::Special: return "speciallevel";
        case Set::Normal: break;
    }
    return "level";
}

LevelFileIndex LevelFileIndex::Parse(const std::string& text) {
    LevelFileIndex index;
    for (const levels::LevelIndexRow& row : levels::ReadLevelIndex(text))
        for (Set set : {Set::Normal, Set::Hard, Set::Special})
            if (row.folder == Folder(set)) index.last_[size_t(set)] = row.last;
    return index;
}

LevelFileIndex LevelFileIndex::FromAssets(engine::AssetSystem& assets) {
    engine::AssetHandle h = assets.Load<engine::TextAsset>(kAddress);
    LevelFileIndex index;
    if (auto* text = h.As<engine::TextAsset>().get()) index = Parse(text->text);
    assets.Release(h);
    return index;
}

int32_t LevelFileIndex::FileFor(Set set, int32_t levelId) const {
    int32_t last = Last(set);
    if (last <= 0 || levelId <= last || levelId < 1) return levelId;
    if (set == Set::Special) return 1 + (levelId - 1) % last;
    // Normal and hard sets replay from the first level with a hard stage: the ones before it are
    // the tutorial ones.
    const int32_t first = levels::kFirstHardLevel;
    if (last < first) return levelId;
    return first + (levelId - first) % (last - first + 1);
}
