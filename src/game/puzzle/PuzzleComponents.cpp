// The board's component table.
#include "puzzle/PuzzleComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "puzzle/LevelPlayMgr.h"
#include "puzzle/NutBev.h"
#include "puzzle/StickBev.h"
#include "services/GAMgr.h"
#include "ui/SoundMgr.h"

void RegisterPuzzleComponents() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<LevelPlayMgr>("LevelPlayMgr");
    ComponentRegistry::Register<StickBev>("StickBev");
    ComponentRegistry::Register<NutBev>("NutBev");
    ComponentRegistry::Register<SoundMgr>("SoundMgr");
    ComponentRegistry::Register<GAMgr>("GAMgr");
}
