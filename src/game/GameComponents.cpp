// The game's component table: each subsystem adds its classes here.
#include "GameComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "config/ConfigComponents.h"
#include "framework/FrameworkComponents.h"
#include "playerdata/PlayerDataComponents.h"
#include "puzzle/PuzzleComponents.h"
#include "services/ServiceComponents.h"

void RegisterGameComponents() {
    using engine::ComponentRegistry;
    (void)sizeof(ComponentRegistry);
    RegisterFrameworkComponents();
    RegisterConfigComponents();
    RegisterPlayerDataComponents();
    RegisterPuzzleComponents();
    RegisterServiceComponents();
}
