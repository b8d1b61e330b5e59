// The payload pool's storage and hand-back.
#include "game/framework/EventArgsPool.h"

#include "game/framework/Game.h"

std::unordered_map<std::type_index, std::unique_ptr<EventArgsBase>>& EventArgsPool::pool() {
    return Game::Current().Get<std::unordered_map<std::type_index, std::unique_ptr<EventArgsBase>>>();
}

void EventArgsPool::Release(EventArgsBase* evtArgs) {
    if (!evtArgs) return;
    evtArgs->Clear();
    auto& map = pool();
    std::type_index type(typeid(*evtArgs));
    auto it = map.find(type);
    if (it == map.end()) {
        map.emplace(type, std::unique_ptr<EventArgsBase>(evtArgs));
    } else if (it->second.get() != evtArgs) {
        // A second object of a type already pooled came from a Get before the first post: the
        // pool keeps only one, so this one has no other owner left.
        delete evtArgs;
    }
}
