// Anything that publishes or subscribes on the event bus: it only stores the number the bus gives it.
#pragma once

#include <cstdint>

class IEventHandle {
public:
    virtual ~IEventHandle() = default;
    // 0 until the bus first sees the object, and again after it is cleared up.
    virtual int32_t EventHandlerIndex() const = 0;
    virtual void SetEventHandlerIndex(int32_t v) = 0;
};
