// The screen framework's and the sound manager's component table.
#include "ui/UIComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "ui/LocalizedText.h"
#include "ui/SaveErrorNotice.h"
#include "ui/SoundMgr.h"
#include "ui/UIMgr.h"

void RegisterUIComponents() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<UIMgr>("UIMgr");
    ComponentRegistry::Register<SoundMgr>("SoundMgr");
    ComponentRegistry::Register<SaveErrorNotice>("SaveErrorNotice");
    ComponentRegistry::Register<LocalizedText>("LocalizedText");
}
