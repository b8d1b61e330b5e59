// Screen list.
#include "game/ui/UIGlobalCfg.h"

#include "engine/core/PropReader.h"
#include "engine/platform/Log.h"

// Turns the authored screen list into a lookup by name. Load appends entries to listSortInfo, Init
// copies them into dicUIName2Cfg, and GetUIBaseCfg reads only that map, so a lookup finds nothing
// until Init has run after Load. Init stops at a repeated name: a list A, B, A, C leaves A and B
// findable but not C.
void UIGlobalCfg::Init() {
    dicUIName2Cfg.clear();
    for (const auto& cfg : listSortInfo) {
        if (dicUIName2Cfg.count(cfg.uiName)) {
            engine::Log::Error("UIGlobalCfg: the screen " + cfg.uiName + " is listed twice");
            return;
        }
        dicUIName2Cfg[cfg.uiName] = cfg;
    }
}

const UIBaseCfg* UIGlobalCfg::GetUIBaseCfg(const std::string& uiName) const {
    auto it = dicUIName2Cfg.find(uiName);
    if (it == dicUIName2Cfg.end()) {
        engine::Log::Error("UIGlobalCfg: no screen entry for " + uiName);
        return nullptr;
    }
    // Points into the map, so it holds only until the next Init clears it.
    return &it->second;
}

void UIGlobalCfg::Load(engine::PropReader& p) {
    p.String("uiPrefabRootPath", uiPrefabRootPath);
    p.String("uiCodeRootPath", uiCodeRootPath);
    p.ObjectList("listSortInfo", [this](engine::PropReader& e) {
        UIBaseCfg cfg;
        e.String("uiName", cfg.uiName);
        e.String("prefabPath", cfg.prefabPath);
        std::string layer = "Default";
        e.String("sortLayer", layer);
        if (layer == "Default") cfg.sortLayer = UIBaseCfg::SortLayer::Default;
        else if (layer == "Middle") cfg.sortLayer = UIBaseCfg::SortLayer::Middle;
        else if (layer == "Top") cfg.sortLayer = UIBaseCfg::SortLayer::Top;
        else e.Fail("sortLayer", "expected Default, Middle or Top");
        // The name becomes the map key, and OpenUI loads the template from the path.
        if (cfg.uiName.empty() || cfg.prefabPath.empty()) e.Fail("", "a screen entry needs uiName and prefabPath");
        listSortInfo.push_back(cfg);
    });
}
