// Pools of template-built objects, grouped by tag.
#include "game/framework/GameObjectPool.h"

#include <algorithm>


// Hands out objects through one PoolInfo per template path and finds the way back by instance id.
// Three maps share the same PoolInfo: by path for the next request, by tag for a group release, by
// id for objects now out. GetGameObject fills them, Recycle takes the id entry out again, and
// Release strips a pool from all three.
void GameObjectPool::Awake() { Instance = engine::Ref<GameObjectPool>(this); }

void GameObjectPool::OnDestroy() {
    // The pools' templates would otherwise stay loaded after the pool component is gone.
    for (auto& [path, info] : dicPath2Info) info->Release();
    dicPath2Info.clear();
    dicTag2ListPool.clear();
    dicId2Pool.clear();
}

engine::GameObject* GameObjectPool::GetGameObject(const std::string& path, GameObjectPoolTag tag) {
    auto it = dicPath2Info.find(path);
    if (it == dicPath2Info.end()) {
        auto info = std::make_shared<PoolInfo>(path, tag);
        it = dicPath2Info.emplace(path, info).first;
        dicTag2ListPool[tag].push_back(info);
    }
    std::shared_ptr<PoolInfo> info = it->second;
    engine::GameObject* obj = info->GetGameObject();
    // The new pool stays in the maps even when it gives no object, so the next request for this
    // path asks the same PoolInfo again.
    if (!obj) return nullptr;
    obj->SetParent(gameObject(), true);
    dicId2Pool[obj->InstanceId()] = info;
    return obj;
}

void GameObjectPool::Recycle(engine::GameObject* go) {
    if (!go) return;
    auto it = dicId2Pool.find(go->InstanceId());
    if (it == dicId2Pool.end()) {
        engine::GameObject::Destroy(go);
        return;
    }
    go->SetParent(gameObject(), true);
    it->second->RecycleGameObject(go);
    dicId2Pool.erase(it);
}

void GameObjectPool::ReleasePool(const std::string& path) {
    auto it = dicPath2Info.find(path);
    if (it != dicPath2Info.end()) Release(it->second);
}

void GameObjectPool::ReleasePool(GameObjectPoolTag tag) {
    auto it = dicTag2ListPool.find(tag);
    if (it == dicTag2ListPool.end()) return;
    // Release takes each pool out of the very list being walked, so the walk goes over a copy.
    std::vector<std::shared_ptr<PoolInfo>> copy = it->second;
    for (auto info = copy.rbegin(); info != copy.rend(); ++info) Release(*info);
    // Release empties the list but leaves its key behind.
    dicTag2ListPool.erase(tag);
}

void GameObjectPool::Release(const std::shared_ptr<PoolInfo>& info) {
    std::shared_ptr<PoolInfo> keep = info;  // the maps below may hold the last other reference
    keep->Release();
    dicPath2Info.erase(keep->path);
    if (auto list = dicTag2ListPool.find(keep->tag); list != dicTag2ListPool.end()) {
        auto& pools = list->second;
        pools.erase(std::remove(pools.begin(), pools.end(), keep), pools.end());
    }
    // Objects still out belong to no pool any more: giving one back destroys it.
    for (auto id = dicId2Pool.begin(); id != dicId2Pool.end();)
        id = id->second == keep ? dicId2Pool.erase(id) : std::next(id);
}
