// The screens' component table.
#include "game/screens/ScreenComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "game/screens/AdClosedNotice.h"
#include "game/screens/ThemeItem.h"
#include "game/screens/UIGuide.h"
#include "game/screens/UIKeys.h"
#include "game/screens/UILevelComplete.h"
#include "game/screens/UILevelPlaying.h"
#include "game/screens/UIMain.h"
#include "game/screens/UIPause.h"
#include "game/screens/UIShop.h"
#include "game/screens/UISpecialLevelTip.h"
#include "game/screens/UIStore.h"
#include "game/screens/UITopDiamond.h"

// Enters the screens, the shop's entry widget and the ad notice in the component registry, each
// under a fixed name. Templates refer to these classes by that name, so renaming a string here
// means changing the templates that use it. A new screen needs its own entry before a template can
// name it.
void RegisterScreenComponents(engine::ComponentRegistry& registry) {
    registry.Add<UIMain>("UIMain");
    registry.Add<UISpecialLevelTip>("UISpecialLevelTip");
    registry.Add<UITopDiamond>("UITopDiamond");
    registry.Add<UILevelPlaying>("UILevelPlaying");
    registry.Add<UIPause>("UIPause");
    registry.Add<UIKeys>("UIKeys");
    registry.Add<UIGuide>("UIGuide");
    registry.Add<UILevelComplete>("UILevelComplete");
    registry.Add<UIStore>("UIStore");
    registry.Add<UIShop>("UIShop");
    registry.Add<ThemeItem>("ThemeItem");
    registry.Add<AdClosedNotice>("AdClosedNotice");
}
