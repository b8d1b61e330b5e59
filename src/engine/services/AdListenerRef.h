// A listener kept by an ad service until it answers; reads null once a listening component is destroyed.
#pragma once

#include <memory>

#include "engine/core/Object.h"

namespace engine {

// A listener that is not an engine object is the caller's to keep alive until it is answered.
template <class L>
class AdListenerRef {
public:
    AdListenerRef() = default;
    AdListenerRef(L* listener) : ptr_(listener) {
        if (auto* object = dynamic_cast<Object*>(listener)) {
            life_ = object->LifeToken();
            tracked_ = true;
        }
    }
    L* Get() const {
        if (!tracked_) return ptr_;
        auto life = life_.lock();
        return life && life->alive ? ptr_ : nullptr;
    }

private:
    L* ptr_ = nullptr;
    std::weak_ptr<Life> life_;
    bool tracked_ = false;
};

}  // namespace engine
