// Hands out objects built from templates, one pool per template address, and takes them back for reuse.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/framework/Game.h"
#include "game/framework/GameObjectPoolTag.h"
#include "game/framework/PoolInfo.h"

class GameObjectPool : public engine::Component {
public:
    using PoolInfo = ::PoolInfo;

    // The one of the current runtime's game; null while there is none.
    static GameObjectPool* Instance() { return Game::Slot<GameObjectPool>(); }

    void Awake() override;
    void OnDestroy() override;

    // A pool keeps the tag of its first request. Null when the template did not load.
    engine::GameObject* GetGameObject(const std::string& path, GameObjectPoolTag tag = GameObjectPoolTag::None);
    // Parks an object this pool handed out; anything else is destroyed.
    void Recycle(engine::GameObject* go);
    void ReleasePool(const std::string& path);
    // Releases every pool of the tag, the last created first.
    void ReleasePool(GameObjectPoolTag tag);

private:
    friend struct GameObjectPoolProbe;  // the tests' view of the pools

    void Release(const std::shared_ptr<PoolInfo>& info);

    std::unordered_map<std::string, std::shared_ptr<PoolInfo>> dicPath2Info;
    std::map<GameObjectPoolTag, std::vector<std::shared_ptr<PoolInfo>>> dicTag2ListPool;
    // Objects handed out and not yet given back, by instance id.
    std::unordered_map<uint32_t, std::shared_ptr<PoolInfo>> dicId2Pool;
};
