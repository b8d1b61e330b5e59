// The board's component table.
#include "game/puzzle/PuzzleComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "game/puzzle/LevelPlayMgr.h"
#include "game/puzzle/NutBev.h"
#include "game/puzzle/StickBev.h"

// Registers the board manager, stick and nut classes with the component registry, each under its
// own class name as the key.
void RegisterPuzzleComponents() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<LevelPlayMgr>("LevelPlayMgr");
    ComponentRegistry::Register<StickBev>("StickBev");
    ComponentRegistry::Register<NutBev>("NutBev");
}
