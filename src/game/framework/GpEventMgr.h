// The single publisher every game event is posted from and every screen listens to.
#pragma once

#include <cstdint>

#include "game/framework/IEventHandle.h"

class GpEventMgr : public IEventHandle {
public:
    // Created on first use and kept for the life of the process.
    static GpEventMgr* Instance();

    int32_t EventHandlerIndex() const override { return eventHandlerIndex; }
    void SetEventHandlerIndex(int32_t v) override { eventHandlerIndex = v; }

private:
    GpEventMgr() = default;
    int32_t eventHandlerIndex = 0;
};
