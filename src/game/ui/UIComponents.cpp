// Screen framework, start-up and screen components by template name.
#include "ui/UIComponents.h"

#include "engine/core/ComponentRegistry.h"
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
#include "startup/ProcedureGamePlay.h"
#include "startup/ProcedureLaunch.h"
#include "startup/ProcedureLoadDataTable.h"
#include "startup/ProcedureLoadPlayerData.h"
#include "startup/ProcedureLoadScene.h"
#include "startup/Splash.h"
#include "ui/UIMgr.h"

void RegisterUIComponents() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<UIMgr>("UIMgr");
    ComponentRegistry::Register<Splash>("Splash");
    ComponentRegistry::Register<ProcedureLaunch>("ProcedureLaunch");
    ComponentRegistry::Register<ProcedureLoadDataTable>("ProcedureLoadDataTable");
    ComponentRegistry::Register<ProcedureLoadPlayerData>("ProcedureLoadPlayerData");
    ComponentRegistry::Register<ProcedureLoadScene>("ProcedureLoadScene");
    ComponentRegistry::Register<ProcedureGamePlay>("ProcedureGamePlay");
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
}
