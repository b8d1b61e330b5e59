// The board's component table.
#include "game/puzzle/PuzzleComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "game/puzzle/LevelPlayMgr.h"
#include "game/puzzle/NutBev.h"
#include "game/puzzle/StickBev.h"

// Ties the names used in templates to the board's three component classes, so a changed string no
// longer matches its templates.
void RegisterPuzzleComponents(engine::ComponentRegistry& registry) {
    registry.Add<LevelPlayMgr>("LevelPlayMgr");
    registry.Add<StickBev>("StickBev");
    registry.Add<NutBev>("NutBev");
}
