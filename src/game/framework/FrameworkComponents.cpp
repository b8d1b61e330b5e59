// The framework's component table.
#include "framework/FrameworkComponents.h"

#include "engine/assets/AssetSystem.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/TemplateAsset.h"
#include "engine/platform/Log.h"
#include "framework/FrameWorkRoot.h"
#include "framework/GameObjectPool.h"
#include "framework/GameSpeedMgr.h"
#include "framework/ProcedureMgr.h"
#include "framework/UpdateFrame.h"

void RegisterFrameworkComponents() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<ProcedureMgr>("ProcedureMgr");
    ComponentRegistry::Register<FrameWorkRoot>("FrameWorkRoot");
    ComponentRegistry::Register<GameSpeedMgr>("GameSpeedMgr");
    ComponentRegistry::Register<UpdateFrame>("UpdateFrame");
    ComponentRegistry::Register<GameObjectPool>("GameObjectPool");

    // Templates through counted handles, so that loaders (screens, pools) own them like any asset.
    engine::AssetSystem::RegisterLoader<engine::TemplateAsset>(
        [](const std::string& path, const std::string& address) -> std::shared_ptr<void> {
            std::string text;
            if (!engine::ReadFile(path, text)) return nullptr;
            std::string error;
            auto tpl = engine::TemplateAsset::Parse(text, address, error);
            if (!tpl) engine::Log::Error(error);
            return tpl;
        });
}
