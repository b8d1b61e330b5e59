// The gem store: the day's ladder of rewarded ads, each slot paying its configured gems; shared with
// the main screen's free-gem button.
#pragma once

#include <cstdint>

#include "engine/core/Object.h"
#include "game/framework/IEventHandle.h"
#include "game/ui/UIBase.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine
class UITopDiamond;

class UIStore : public UIBase, public IEventHandle {
public:
    engine::Ref<engine::Button> btnClose2;
    engine::Ref<UITopDiamond> topDiamondUI;
    engine::Ref<engine::Button> btnClose;
    engine::Ref<engine::GameObject> tfContent;
    engine::Ref<engine::Button> btnWatch;

    int32_t EventHandlerIndex() const override { return eventHandlerIndex; }
    void SetEventHandlerIndex(int32_t v) override { eventHandlerIndex = v; }

    void OnInit() override;
    void OnClose(bool bRecycle) override;
    void Load(engine::PropReader& props) override;

    void RefreshState();
    void OnClickWatch();

private:
    int32_t eventHandlerIndex = 0;
};
