// The screen list the screen manager works from, keyed by screen class name.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "game/ui/UIBaseCfg.h"

namespace engine {
class PropReader;
}

class UIGlobalCfg {
public:
    std::string uiPrefabRootPath;  // authoring data
    std::string uiCodeRootPath;    // authoring data
    std::vector<UIBaseCfg> listSortInfo;
    std::map<std::string, UIBaseCfg> dicUIName2Cfg;

    // Builds the map; a name listed twice is a configuration error that stops the build there.
    void Init();
    // The entry of a screen, or null after logging a configuration error.
    const UIBaseCfg* GetUIBaseCfg(const std::string& uiName) const;
    void Load(engine::PropReader& props);
};
