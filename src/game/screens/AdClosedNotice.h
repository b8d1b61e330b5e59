// A short line over every screen after a rewarded ad was closed before its end: no reward came.
#pragma once

#include <cstdint>

#include "game/framework/IEventHandle.h"
#include "game/ui/NoticeStrip.h"

class AdClosedNotice : public NoticeStrip, public IEventHandle {
public:
    static constexpr double kShowSeconds = 2.5;

    int32_t EventHandlerIndex() const override { return eventHandlerIndex; }
    void SetEventHandlerIndex(int32_t v) override { eventHandlerIndex = v; }

    void Awake() override;
    void OnDestroy() override;

private:
    int32_t eventHandlerIndex = 0;
};
