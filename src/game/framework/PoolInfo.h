// One object pool: the template loaded from one address and the objects given back to it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/TemplateAsset.h"
#include "game/framework/GameObjectPoolTag.h"
#include "game/framework/ResLoader.h"

class PoolInfo {
public:
    // Loads the template at once; a template that does not load is logged and leaves the pool empty-handed.
    PoolInfo(std::string path, GameObjectPoolTag tag);

    // An object given back earlier, switched on again, or else a new one built from the template;
    // null when there is no template.
    engine::GameObject* GetGameObject();
    void RecycleGameObject(engine::GameObject* go);
    // Destroys the objects waiting in the pool and releases the template.
    void Release();

    const std::string path;
    const GameObjectPoolTag tag;
    std::shared_ptr<engine::TemplateAsset> prefab;
    std::vector<engine::Ref<engine::GameObject>> pool;

private:
    std::unique_ptr<ResLoader> resLoader;
};
