// Counting a level's moves against its par.
#include "game/puzzle/LevelScore.h"

#include <string>

#include "engine/assets/AssetSystem.h"
#include "engine/platform/Log.h"

// Adds up a level's moves and par over its stages. BeginLevel clears the totals, BeginStage in the
// header sets a stage's par, and StageWon adds that par to the level and uses it up.
levels::LevelParTable LevelScore::ReadParTable(engine::AssetSystem& assets) {
    levels::LevelParTable table;
    engine::AssetHandle h = assets.Load<engine::TextAsset>(kParAddress);
    auto* text = h.As<engine::TextAsset>().get();
    std::string error;
    if (!text)
        engine::Log::Warning(std::string("LevelScore: no par table at ") + kParAddress);
    else if (!table.Parse(text->text, &error))
        engine::Log::Error(std::string("LevelScore: ") + kParAddress + ": " + error);
    assets.Release(h);
    return table;
}

void LevelScore::BeginLevel() { *this = LevelScore{}; }

void LevelScore::StageWon(int32_t moves, bool bSkip) {
    ++stagesWon_;
    if (bSkip) skipped_ = true;
    moves_ += moves;
    // One stage without a par leaves the whole level's par unknown, whatever the other stages
    // have.
    if (stagePar_ <= 0) parUnknown_ = true;
    par_ += stagePar_;
    stagePar_ = 0;
}
