// The screen framework's and the sound manager's component table.
#include "game/ui/UIComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "game/ui/LocalizedText.h"
#include "game/ui/OtherTabNotice.h"
#include "game/ui/SaveErrorNotice.h"
#include "game/ui/SoundMgr.h"
#include "game/ui/UIMgr.h"

// Enters five component classes in the engine's registry, each under a string equal to its class
// name; that string is the key templates use, so changing one breaks the templates that name it.
void RegisterUIComponents() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<UIMgr>("UIMgr");
    ComponentRegistry::Register<SoundMgr>("SoundMgr");
    ComponentRegistry::Register<SaveErrorNotice>("SaveErrorNotice");
    ComponentRegistry::Register<OtherTabNotice>("OtherTabNotice");
    ComponentRegistry::Register<LocalizedText>("LocalizedText");
}
