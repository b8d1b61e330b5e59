// The single publisher every game event is posted from and every screen listens to.
#pragma once

#include <cstdint>

#include "game/framework/IEventHandle.h"

class GpEventMgr : public IEventHandle {
public:
    // The current runtime's game's, made on first use and kept as long as that game: every screen
    // has cleared up against it by then.
    static GpEventMgr* Instance();
    GpEventMgr() = default;

    int32_t EventHandlerIndex() const override { return eventHandlerIndex; }
    void SetEventHandlerIndex(int32_t v) override { eventHandlerIndex = v; }

private:
    int32_t eventHandlerIndex = 0;
};
