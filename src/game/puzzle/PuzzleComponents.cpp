// The board's component table.
#include "puzzle/PuzzleComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "puzzle/LevelPlayMgr.h"
#include "puzzle/NutBev.h"
#include "puzzle/StickBev.h"

void RegisterPuzzleComponents() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<LevelPlayMgr>("LevelPlayMgr");
    ComponentRegistry::Register<StickBev>("StickBev");
    ComponentRegistry::Register<NutBev>("NutBev");
}
