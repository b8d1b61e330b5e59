// The screen framework's and the sound manager's component table.
#include "game/ui/UIComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "game/ui/LocalizedText.h"
#include "game/ui/OtherTabNotice.h"
#include "game/ui/SaveErrorNotice.h"
#include "game/ui/SoundMgr.h"
#include "game/ui/SpokenName.h"
#include "game/ui/UIMgr.h"

// Enters six component classes in the registry it is given, each under a string equal to its class
// name; the order of the calls carries no data from one to the next.
void RegisterUIComponents(engine::ComponentRegistry& registry) {
    registry.Add<UIMgr>("UIMgr");
    registry.Add<SoundMgr>("SoundMgr");
    registry.Add<SaveErrorNotice>("SaveErrorNotice");
    registry.Add<OtherTabNotice>("OtherTabNotice");
    registry.Add<LocalizedText>("LocalizedText");
    registry.Add<SpokenName>("SpokenName");
}
