// The special-level offer: play the special level, or skip to the next normal level.
#pragma once

#include <cstdint>

#include "engine/core/Object.h"
#include "game/framework/IEventHandle.h"
#include "game/ui/UIBase.h"

namespace engine {
class Button;
}

class UISpecialLevelTip : public UIBase, public IEventHandle {
public:
    engine::Ref<engine::Button> btnPlay;
    engine::Ref<engine::Button> btnSkip;

    int32_t EventHandlerIndex() const override { return eventHandlerIndex; }
    void SetEventHandlerIndex(int32_t v) override { eventHandlerIndex = v; }

    void OnInit() override;
    void OnClose(bool bRecycle) override;
    void OnClickPlay();
    void OnClickSkip();
    void Load(engine::PropReader& props) override;

private:
    int32_t eventHandlerIndex = 0;
};
