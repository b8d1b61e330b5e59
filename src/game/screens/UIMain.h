// The main screen between levels: start, the day's puzzle, the shop, and free gems for a rewarded ad.
#pragma once

#include <cstdint>

#include "engine/core/Object.h"
#include "game/framework/IEventHandle.h"
#include "game/ui/UIBase.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine
class UITopDiamond;

class UIMain : public UIBase, public IEventHandle {
public:
    engine::Ref<engine::Button> btnTapToStart;
    engine::Ref<engine::Button> btnRemoveADs;
    engine::Ref<engine::Button> btnFreeGem;
    engine::Ref<engine::Button> btnCustomize;
    engine::Ref<engine::Text> tFreeGem;
    engine::Ref<UITopDiamond> topDiamondUI;  // the balance, where every other screen shows it
    engine::Ref<engine::Button> btnDaily;
    engine::Ref<engine::Text> tDailyStreak;      // days won in a row, on the daily button's badge
    engine::Ref<engine::GameObject> goDailyDone; // today's puzzle is won

    int32_t EventHandlerIndex() const override { return eventHandlerIndex; }
    void SetEventHandlerIndex(int32_t v) override { eventHandlerIndex = v; }

    void OnInit() override;
    void OnClose(bool bRecycle) override;
    void RefreshFreeGem();
    void RefreshDaily();
    void Load(engine::PropReader& props) override;

private:
    int32_t eventHandlerIndex = 0;
};
