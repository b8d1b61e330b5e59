// Building, parking and releasing the objects of one template.
#include "game/framework/PoolInfo.h"

#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"

// The template is loaded once, at construction, and objects then cycle between callers and the
// pool: a request takes the most recently parked one or builds another, and giving one back
// switches it off and parks it. After Release the template is gone too, so a request on the
// emptied pool returns null.
PoolInfo::PoolInfo(std::string path_, GameObjectPoolTag tag_)
    : path(std::move(path_)), tag(tag_), resLoader(std::make_unique<ResLoader>()) {
    prefab = resLoader->LoadAsset<engine::TemplateAsset>(path);
    if (!prefab) engine::Log::Error("加载预制体失败:" + path);
}

engine::GameObject* PoolInfo::GetGameObject() {
    while (!pool.empty()) {
        engine::GameObject* go = pool.back().Get();
        pool.pop_back();
        // Something else may have destroyed a parked object; skip it.
        if (go && !go->IsDestroying()) {
            go->SetActive(true);
            return go;
        }
    }
    if (!prefab) return nullptr;
    return engine::Runtime::Current().Instantiate(*prefab);
}

void PoolInfo::RecycleGameObject(engine::GameObject* go) {
    go->SetActive(false);
    pool.emplace_back(go);
}

// Objects still handed out are not touched.
void PoolInfo::Release() {
    for (auto& ref : pool)
        if (engine::GameObject* go = ref.Get()) engine::GameObject::Destroy(go);
    pool.clear();
    if (resLoader) {
        resLoader->Dispose();
        resLoader.reset();
    }
    prefab.reset();
}
