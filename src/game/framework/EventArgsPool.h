// Recycles event payloads: one object per payload type serves every post of that type.
#pragma once

#include <memory>
#include <typeindex>
#include <unordered_map>

#include "game/framework/EventArgsBase.h"

// Ownership: the pool owns the one object it keeps per type. An object that Get hands out while
// the pool has none of that type belongs to the caller until it is passed to Release (PostEvent
// always does so); Release then either keeps it as the type's object or deletes it.
class EventArgsPool {
public:
    template <class T>
    static T* Get() {
        auto it = pool().find(std::type_index(typeid(T)));
        if (it != pool().end()) return static_cast<T*>(it->second.get());
        return new T();
    }

    // Clears the payload and keeps it (or frees it when its type already has an object).
    static void Release(EventArgsBase* evtArgs);

private:
    static std::unordered_map<std::type_index, std::unique_ptr<EventArgsBase>>& pool();
};
