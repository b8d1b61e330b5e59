// The screens' component table.
#include "game/screens/ScreenComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "game/screens/AdClosedNotice.h"
#include "game/screens/ThemeItem.h"
#include "game/screens/UIGuide.h"
#include "game/screens/UILevelComplete.h"
#include "game/screens/UILevelPlaying.h"
#include "game/screens/UIMain.h"
#include "game/screens/UIPause.h"
#include "game/screens/UIShop.h"
#include "game/screens/UISpecialLevelTip.h"
#include "game/screens/UIStore.h"
#include "game/screens/UITopDiamond.h"

// Ties name strings to component classes, so that the engine can create a screen or widget from
// the name a template gives. It holds no state of its own and must run before a template that uses
// one of these names is loaded.
void RegisterScreenComponents() {
    using engine::ComponentRegistry;
    // The string is the key and has to match the template's spelling exactly; renaming the class
    // alone does not change it.
    ComponentRegistry::Register<UIMain>("UIMain");
    ComponentRegistry::Register<UISpecialLevelTip>("UISpecialLevelTip");
    ComponentRegistry::Register<UITopDiamond>("UITopDiamond");
    ComponentRegistry::Register<UILevelPlaying>("UILevelPlaying");
    ComponentRegistry::Register<UIPause>("UIPause");
    ComponentRegistry::Register<UIGuide>("UIGuide");
    ComponentRegistry::Register<UILevelComplete>("UILevelComplete");
    ComponentRegistry::Register<UIStore>("UIStore");
    ComponentRegistry::Register<UIShop>("UIShop");
    // Widgets that sit inside or over screens go through the same table as the screens.
    ComponentRegistry::Register<ThemeItem>("ThemeItem");
    ComponentRegistry::Register<AdClosedNotice>("AdClosedNotice");
}
