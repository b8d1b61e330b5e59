// The game's component table: each subsystem registers its classes.
#include "game/GameComponents.h"

#include "game/config/ConfigComponents.h"
#include "game/framework/FrameworkComponents.h"
#include "game/playerdata/PlayerDataComponents.h"
#include "game/puzzle/PuzzleComponents.h"
#include "game/screens/ScreenComponents.h"
#include "game/services/ServiceComponents.h"
#include "game/startup/StartupComponents.h"
#include "game/ui/UIComponents.h"

// Fills the registry by passing it to each subsystem in turn; a new subsystem's classes become
// known through a call added here. Game::Boot runs this before it loads the launch scene, so the
// names are registered by then.
void RegisterGameComponents(engine::ComponentRegistry& registry) {
    RegisterFrameworkComponents(registry);
    RegisterConfigComponents(registry);
    RegisterPlayerDataComponents(registry);
    RegisterPuzzleComponents(registry);
    RegisterServiceComponents(registry);
    RegisterUIComponents(registry);
    RegisterStartupComponents(registry);
    RegisterScreenComponents(registry);
}
