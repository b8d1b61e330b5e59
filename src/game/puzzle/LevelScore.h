// The player's moves over a level's stages against the par of those stages, for the level-complete screen.
#pragma once

#include <cstdint>

#include "levels/LevelParTable.h"

namespace engine {
class AssetSystem;
}

class LevelScore {
public:
    // The par table beside the level index.
    static constexpr const char* kParAddress = "Assets/GamePlay/DataTable/LevelPar.txt";
    // The shipped table; a missing or unreadable one is logged and knows no par.
    static levels::LevelParTable ReadParTable(engine::AssetSystem& assets);

    // A new level: nothing counted yet.
    void BeginLevel();
    // The stage now on the board, with its par (0 when the table has none).
    void BeginStage(int32_t par) { stagePar_ = par; }
    int32_t StagePar() const { return stagePar_; }
    // The stage on the board was won with `moves` kept on the board (undone moves are not), or skipped.
    void StageWon(int32_t moves, bool bSkip);

    // A score to show: every stage won so far was played, none was skipped, and each has a par.
    bool HasScore() const { return stagesWon_ > 0 && !skipped_ && !parUnknown_; }
    int32_t Moves() const { return moves_; }
    // The stages' par added; 0 when some stage has none.
    int32_t Par() const { return parUnknown_ ? 0 : par_; }
    bool Perfect() const { return HasScore() && moves_ <= par_; }

private:
    int32_t stagePar_ = 0;
    int32_t moves_ = 0;
    int32_t par_ = 0;
    int32_t stagesWon_ = 0;
    bool skipped_ = false;
    bool parUnknown_ = false;
};
