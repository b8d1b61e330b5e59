// Screen manager.
#include "game/ui/UIMgr.h"

#include "engine/core/GameObject.h"
#include "engine/core/PropReader.h"
#include "engine/core/Runtime.h"
#include "engine/core/TemplateAsset.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "game/ui/Announcer.h"

// Keeps the built screens in two shared tables: dicUI finds a screen by name, and
// dicLayer2UIBaseBev stacks the screens of a display layer, newest last. OpenUI wakes or builds a
// screen, runs its callbacks, then enters it in both; CloseUI takes it out and destroys it. Awake
// builds the configuration map from the list read by Load, so Load has to come first. The tables
// hold references that can go null when a screen is destroyed elsewhere, so a lookup has to expect
// null.
void UIMgr::Load(engine::PropReader& p) {
    p.Object("globalCfg", [this](engine::PropReader& g) { globalCfg.Load(g); });
    p.ComponentRef("uiCamera", uiCamera);
}

void UIMgr::Awake() {
    Game::Of(runtime()).SetManager(this);
    globalCfg.Init();
    dicUI.clear();
    dicLayer2UIBaseBev.clear();
    for (auto layer : {UIBaseCfg::SortLayer::Default, UIBaseCfg::SortLayer::Middle, UIBaseCfg::SortLayer::Top})
        dicLayer2UIBaseBev[layer] = {};
    engine::Ref<UIMgr> self(this);
    // The hook captures a reference rather than a bare pointer and checks it on each run;
    // OnDestroy needs the id kept here to remove it.
    keysHook_ = runtime().AddHook(engine::FramePhase::UiDispatch, [self] {
        if (UIMgr* m = self.Get()) m->UpdateKeys();
    });
}

void UIMgr::OnDestroy() {
    runtime().RemoveHook(keysHook_);
    Game::Of(runtime()).ClearManager(this);
}

UIBase* UIMgr::OpenUI(const std::string& name, const void* userData) {
    auto existing = dicUI.find(name);
    UIBase* ui = existing != dicUI.end() ? existing->second.Get() : nullptr;
    if (ui && ui->gameObject()->ActiveSelf()) {
        engine::Log::Error("UI:" + name + "已开启");
        return nullptr;
    }
    const UIBaseCfg* cfg = globalCfg.GetUIBaseCfg(name);
    if (!cfg) return nullptr;
    // A screen found at this point is built but switched off, so it goes straight to OnOpen;
    // OnInit runs only for a new one.
    if (ui) {
        ui->gameObject()->SetActive(true);
    } else {
        auto loader = std::make_unique<ResLoader>();
        auto tpl = loader->LoadAsset<engine::TemplateAsset>(cfg->prefabPath);
        engine::GameObject* go = tpl ? engine::Runtime::Current().Instantiate(*tpl, gameObject()) : nullptr;
        ui = go ? go->GetComponent<UIBase>() : nullptr;
        if (!ui) {
            engine::Log::Error("UIMgr: the template " + cfg->prefabPath + " of " + name + " does not make a screen");
            if (go) engine::GameObject::Destroy(go);
            return nullptr;
        }
        ui->resLoader = std::move(loader);
        ui->OnInit();
    }
    ui->OnOpen(userData);

    // Fetched after OnOpen, so a screen that OnOpen itself opened in this layer is already stacked
    // below this one.
    auto& layer = dicLayer2UIBaseBev[cfg->sortLayer];
    // Screens destroyed behind the manager's back leave no gap in the stack.
    std::erase_if(layer, [](const engine::Ref<UIBase>& r) { return !r; });
    int order = int(cfg->sortLayer);
    // Ten above the layer's newest screen: the first in an empty Middle layer gets 100, the next
    // 110.
    if (!layer.empty())
        if (auto* c = layer.back()->canvas.Get()) order = c->sortingOrder + 10;
    if (auto* c = ui->canvas.Get()) {
        c->worldCamera = uiCamera;
        c->planeDistance = 1.0f;
        c->SetSortingOrder(order);
    }
    if (!dicUI.count(name) || !dicUI[name]) dicUI[name] = engine::Ref<UIBase>(ui);
    layer.push_back(engine::Ref<UIBase>(ui));
    Announcer::ScreenOpened(name);
    return ui;
}

// The recycle flag is ignored: the screen is destroyed either way, and OnClose is told false.
void UIMgr::CloseUI(const std::string& name, bool) {
    auto it = dicUI.find(name);
    if (it == dicUI.end() || !it->second) {
        if (it != dicUI.end()) dicUI.erase(it);
        engine::Log::Error("未找到该UI:" + name);
        return;
    }
    UIBase* ui = it->second.Get();
    const UIBaseCfg* cfg = globalCfg.GetUIBaseCfg(name);
    ui->OnClose(false);
    if (cfg) {
        auto& layer = dicLayer2UIBaseBev[cfg->sortLayer];
        std::erase_if(layer, [ui](const engine::Ref<UIBase>& r) { return r.Get() == ui || !r; });
    }
    engine::GameObject::Destroy(ui->gameObject());
    dicUI.erase(it);
}

// Also returns a screen that is switched off; IsShow adds the check that it is active.
UIBase* UIMgr::FindUI(const std::string& name) const {
    auto it = dicUI.find(name);
    return it == dicUI.end() ? nullptr : it->second.Get();
}

bool UIMgr::IsShow(const std::string& uiName) const {
    UIBase* ui = FindUI(uiName);
    return ui && ui->gameObject()->ActiveSelf();
}

int UIMgr::SortingOrderOf(const std::string& name) const {
    UIBase* ui = FindUI(name);
    engine::Canvas* c = ui ? ui->canvas.Get() : nullptr;
    return c ? c->sortingOrder : -1;
}
