// The screens' component table.
#include "screens/ScreenComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "screens/AdClosedNotice.h"
#include "screens/ThemeItem.h"
#include "screens/UIGuide.h"
#include "screens/UILevelComplete.h"
#include "screens/UILevelPlaying.h"
#include "screens/UIMain.h"
#include "screens/UIPause.h"
#include "screens/UIShop.h"
#include "screens/UISpecialLevelTip.h"
#include "screens/UIStore.h"
#include "screens/UITopDiamond.h"

void RegisterScreenComponents() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<UIMain>("UIMain");
    ComponentRegistry::Register<UISpecialLevelTip>("UISpecialLevelTip");
    ComponentRegistry::Register<UITopDiamond>("UITopDiamond");
    ComponentRegistry::Register<UILevelPlaying>("UILevelPlaying");
    ComponentRegistry::Register<UIPause>("UIPause");
    ComponentRegistry::Register<UIGuide>("UIGuide");
    ComponentRegistry::Register<UILevelComplete>("UILevelComplete");
    ComponentRegistry::Register<UIStore>("UIStore");
    ComponentRegistry::Register<UIShop>("UIShop");
    ComponentRegistry::Register<ThemeItem>("ThemeItem");
    ComponentRegistry::Register<AdClosedNotice>("AdClosedNotice");
}
