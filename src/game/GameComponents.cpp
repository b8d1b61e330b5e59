// The game's component table: each subsystem registers its classes.
#include "GameComponents.h"

#include "config/ConfigComponents.h"
#include "framework/FrameworkComponents.h"
#include "playerdata/PlayerDataComponents.h"
#include "puzzle/PuzzleComponents.h"
#include "screens/ScreenComponents.h"
#include "services/ServiceComponents.h"
#include "startup/StartupComponents.h"
#include "ui/UIComponents.h"

void RegisterGameComponents() {
    RegisterFrameworkComponents();
    RegisterConfigComponents();
    RegisterPlayerDataComponents();
    RegisterPuzzleComponents();
    RegisterServiceComponents();
    RegisterUIComponents();
    RegisterStartupComponents();
    RegisterScreenComponents();
}
